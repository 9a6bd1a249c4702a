/*
 * Maps each kind of editor to the function that makes it and offers that table through one shared
 * object. install hands the object to DocumentServices as the standard makers; editorMaker then
 * answers lookups from a table built on first use.
 */
#include "QuorvelApp/shell/app/ProgramEditorMakers.h"

#include "QuorvelApp/model/document/DocumentServices.h"
#include "QuorvelApp/editors/folderview/QXFolderViewMakers.h"
#include "QuorvelApp/editors/imageviewer/QXImageViewerMakers.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineEditorMaker.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditorMaker.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardMakers.h"
#include "QuorvelApp/editors/texteditor/QXTextEditorMakers.h"

#include "QVAppKit/views/workspace/QXViewController.h"

#include <QHash>

// Answers null for a kind without an entry, so callers must check. Otherwise the pointer leads
// into the static table: it stays valid because the table is never changed, and the caller must
// not delete it.
const EditorMakers::Maker* ProgramEditorMakers::editorMaker(QXEditorKind kind) const
{
    // A table of plain functions nobody changes; a kind missing here has no editor in the program yet.
    static const QHash<int, Maker> makers {
        { int(QXEditorKind::TextEditor), &QXTextEditorMakers::makeTextEditor },
        { int(QXEditorKind::ImageViewer), &QXImageViewerMakers::makeImageViewer },
        { int(QXEditorKind::OutlineEditor), &QXOutlineEditorMaker::makeOutlineEditor },
        { int(QXEditorKind::FolderView), &QXFolderViewMakers::makeFolderView },
        { int(QXEditorKind::Storyboard), &QXStoryboardMakers::makeStoryboard },
        { int(QXEditorKind::TextStoryboard), &QXStoryboardMakers::makeTextStoryboard },
        { int(QXEditorKind::ResourceStoryboard), &QXStoryboardMakers::makeResourceStoryboard },
        { int(QXEditorKind::PDFEditionEditor), &QXPDFEditionEditorMaker::makePDFEditionEditor },
    };
    // constFind gives access to the stored entry itself; value() would return a copy, whose
    // address could not be handed out.
    const auto found = makers.constFind(int(kind));
    return found != makers.cend() ? &*found : nullptr;
}

std::shared_ptr<const EditorMakers> ProgramEditorMakers::shared()
{
    // The static pointer holds a reference of its own, so the object survives when other holders
    // let go.
    static const auto makers = std::make_shared<const ProgramEditorMakers>();
    return makers;
}

// Calling it again hands over the same object.
void ProgramEditorMakers::install()
{
    DocumentServices::setStandardEditorMakers(shared());
}
