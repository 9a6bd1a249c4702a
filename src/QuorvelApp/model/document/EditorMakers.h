#pragma once

// Who makes which editor for a project item. The document only names the kinds of editor and asks for
// makers; the editors live above it, and the shell hands their makers to the document's services
// (shell/ProgramEditorMakers.h). Main thread only.

#include "platform/foundation/Object.h"

#include "QVRDF/RDFResource.h"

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

class EditorMakers {
public:
    using Maker = std::function<qv::RefPtr<QXViewController>(const QXEditorRequest& request)>;

    virtual ~EditorMakers() = default;
    // The maker of the kind, or null when nothing makes it.
    virtual const Maker* editorMaker(QXEditorKind kind) const = 0;
};
