#pragma once

// The editor factory: what an editor pane shows for a project item in each of its view modes (0 text,
// 1 outline, anything else storyboard). The pane does not know the kinds of items; it asks the project
// document, which decides the kind of editor here and has it made by the maker that the editor's layer
// registers for that kind; a sheet without such a maker is shown by its plug-in's page controller. A kind without a maker (its editor is not part of the program yet), or a maker
// that gives nothing, shows the unsupported-item controller. Also the item look-ups that panes, outlines
// and editors share: an item by URI, the root and trash containers. Main thread only.

#include "QuorvelApp/model/document/EditorMakers.h"
#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFResource.h"
#include "platform/foundation/Object.h"

#include <QString>

class QuorvelDocument;
class QXHistoryViewController;
class QXViewController;

class ProjectEditors final : public QuorvelDocumentComponent {
public:
    using Maker = EditorMakers::Maker;

    explicit ProjectEditors(QuorvelDocument& document)
        : m_document(document) { }
    // The document's editor factory, added to it the first time anyone asks.
    static ProjectEditors& of(QuorvelDocument& document);

    // Whether the document's services have a maker for the kind (their own, set with
    // `DocumentServices::setEditorMaker`, or the program's).
    bool hasMaker(QXEditorKind kind) const;

    // No only for an item whose file should lie inside the working copy and is missing there.
    bool canCreateViewController(const RDFResource& resource) const;
    // The kind of editor the item gets in the mode.
    QXEditorKind editorKindForResource(const RDFResource& resource, qint64 mode) const;
    // The editor, never null: the unsupported-item controller when nothing else shows the item (with the
    // reason when the item's text cannot be read).
    qv::Ref<QXViewController> viewControllerWithResource(RDFResource& resource, qint64 mode, QXHistoryViewController* pane = nullptr);

    // Item look-ups.
    qv::RefPtr<RDFResource> resourceForIdentifier(const QString& uri) const;
    qv::RefPtr<RDFResource> projectContainer() const;
    // The trash, titled "Project Trash" when it has no title.
    qv::RefPtr<RDFResource> trashContainer() const;

    // A text whose file is smaller is read whole at once rather than its start first (TextStartPreview);
    // tests show the start of shorter texts.
    static constexpr qint64 DefaultTextStartMinimumFileSize = 512 << 10;
    qint64 textStartMinimumFileSize() const { return m_textStartMinimumFileSize; }
    void setTextStartMinimumFileSize(qint64 bytes) { m_textStartMinimumFileSize = bytes; }

private:
    // A sheet editor without a maker of its own: the item's plug-in's controller for its sheet URL.
    qv::RefPtr<QXViewController> sheetControllerForRequest(const QXEditorRequest& request);

    QuorvelDocument& m_document;
    qint64 m_textStartMinimumFileSize { DefaultTextStartMinimumFileSize };
};
