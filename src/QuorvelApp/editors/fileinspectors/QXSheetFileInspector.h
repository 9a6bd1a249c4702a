#pragma once

// The file inspector of a project item that is not a text file of its own: a story sheet, a folder or a
// heading inside a text. It shows the item's icon (32 × 32) and the name of its kind, and below them the
// item's title, which the user may edit (one undo step on the inspector's undo manager), its creation
// and modification dates and, for a container, how many items it holds. Main thread only.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"
#include "platform/ui/window/ViewController.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

class QFormLayout;
class QuorvelDocument;

namespace qv {
class UndoManager;
}

class QXSheetFileInspector : public qv::ViewController {
public:
    QXSheetFileInspector();
    ~QXSheetFileInspector() override;

    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource);
    QuorvelDocument* document() const;
    void setDocument(QuorvelDocument* document);
    qv::UndoManager* undoManager() const { return m_undoManager.get(); }
    void setUndoManager(qv::UndoManager* undoManager);

    // The document's icon of the item, 32 × 32; null without a document or item.
    QIcon resourceImage() const;
    // The localized name of the item's kind (see kindNameForResource).
    QString resourceType() const;
    // "Folder", "Text File", the five sheet kinds, "Section" for a piece of a text, else "Story Sheet".
    static QString kindNameForResource(const RDFResource& resource, bool isTextFragment);

    // Sets the item's title through the document's undoable edits; an empty title is refused.
    void setResourceTitle(const QString& title);

    // The controls, for tests.
    QLabel* kindLabel() const { return m_kind; }
    QLabel* imageLabel() const { return m_image; }
    QLineEdit* titleField() const { return m_title; }
    QLabel* createdLabel() const { return m_created; }
    QLabel* modifiedLabel() const { return m_modified; }
    QLabel* countLabel() const { return m_count; }

    QString className() const override { return QStringLiteral("QXSheetFileInspector"); }

protected:
    void loadView() override;

private:
    void refresh();

    qv::RefPtr<RDFResource> m_resource;
    qv::WeakPtr<QuorvelDocument> m_document;
    qv::RefPtr<qv::UndoManager> m_undoManager;
    qv::KeyValueObservation m_titleObservation;
    QPointer<QLabel> m_image;
    QPointer<QLabel> m_kind;
    QPointer<QLineEdit> m_title;
    QPointer<QLabel> m_created;
    QPointer<QLabel> m_modified;
    QPointer<QLabel> m_count;
    QPointer<QFormLayout> m_form;
};
