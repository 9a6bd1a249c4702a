#pragma once

// The editor factory: what an editor pane shows for a project item in each of its view modes (0 text,
// 1 outline, anything else storyboard). The pane does not know the kinds of items; it asks the project
// document, which decides the kind of editor here and has it made by the maker that the editor's layer
// registers for that kind. A kind without a maker (its editor is not part of the program yet), or a maker
// that gives nothing, shows the unsupported-item controller. Also the item look-ups that panes, outlines
// and editors share: an item by URI, the root and trash containers. Main thread only.

#include "QuorvelApp/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFResource.h"
#include "platform/foundation/Object.h"

#include <QString>
#include <QUrl>

#include <functional>

class QuorvelDocument;
class QVPlugin;
class QXHistoryViewController;
class QXStyledTextObject;
class QXViewController;

enum class QXEditorKind {
    TextEditor, // a text file or heading, or another item kept in a file: its text
    FolderView, // a container in text mode
    PDFEditionEditor, // a PDF book
    ImageViewer, // an image
    SheetEditor, // the sheet of an item's plug-in
    OutlineEditor, // every item in outline mode
    ResourceStoryboard, // a leaf and its related items
    TextStoryboard, // the headings of a text
    Storyboard, // the items of a container
    Unsupported, // nothing shows the item in this mode
};

// What a maker gets to make and set up an editor.
struct QXEditorRequest {
    QuorvelDocument& document;
    qv::Ref<RDFResource> resource;
    qint64 mode { 0 };
    QXEditorKind kind { QXEditorKind::Unsupported };
    // The text object of the item's URL (text editors and text storyboards), else null.
    qv::RefPtr<QXStyledTextObject> textObject;
    // The item's plug-in and the URL of its sheet (sheet editors), else null.
    qv::RefPtr<QVPlugin> plugin;
    QUrl sheetURL;
    // The pane that will show the editor (its delegate), or null.
    QXHistoryViewController* pane { nullptr };
};

class ProjectEditors final : public QuorvelDocumentComponent {
public:
    using Maker = std::function<qv::RefPtr<QXViewController>(const QXEditorRequest& request)>;

    explicit ProjectEditors(QuorvelDocument& document)
        : m_document(document) { }
    static ProjectEditors& of(QuorvelDocument& document);

    // Whether the document's services have a maker for the kind (their own or the program's; set them
    // with `ApplicationServices::setEditorMaker`).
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

private:
    QuorvelDocument& m_document;
};
