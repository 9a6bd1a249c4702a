#pragma once

// The project document's side of its editor panes: what a pane asks of its delegate, answered from the
// document's editor factory and item types. The window that makes a project's panes keeps one of these
// and sets it as each pane's delegate; it answers nothing once the document is gone.

#include "QVAppKit/views/workspace/QXHistoryViewControllerDelegate.h"

#include "platform/foundation/Object.h"

class QuorvelDocument;

class ProjectPaneDelegate final : public qv::Object, public QXHistoryViewControllerDelegate {
public:
    explicit ProjectPaneDelegate(QuorvelDocument& document);

    bool canCreateViewControllerWithResource(RDFResource& resource, QXHistoryViewController& pane) override;
    qv::Ref<QXViewController> viewControllerWithResource(RDFResource& resource, QXHistoryViewController& pane) override;
    qv::RefPtr<RDFResource> resourceForIdentifier(const QString& uri) override;
    bool hasEditorForResourceInMode(const RDFResource& resource, quint64 mode) override;
    bool resourceIsStyledTextFragment(const RDFResource* resource) override;
    bool resourceIsStyledTextObject(const RDFResource* resource) override;
    QIcon imageForResource(const RDFResource& resource) override;
    qv::RefPtr<RDFResource> projectContainer() override;
    qv::RefPtr<RDFResource> trashContainer() override;
    QString temporaryDirectory() override;

    QString className() const override { return QStringLiteral("ProjectPaneDelegate"); }

private:
    qv::WeakPtr<QuorvelDocument> m_document;
};
