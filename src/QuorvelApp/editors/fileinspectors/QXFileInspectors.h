#pragma once

// Which file inspector the inspector panel shows for what a content controller shows (its subject), in
// one place for every controller that supplies one (outline, folder view, image viewer, the placeholder
// of sheets, the text editor):
//
// - a text file: the window's one text file inspector (kept by the panel), pointed at the text;
// - an image: an image file inspector of its file (the item's "icon" file, else its own);
// - the project's root container: the project inspector;
// - another folder: the folder inspector;
// - anything else (story sheets, headings of texts): the sheet file inspector.
//
// The caller keeps the inspector alive in `kept`; one of the right kind for the same item is used
// again rather than made anew. Files are only read inside the project's working copy. Main thread only.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/Object.h"

#include <QUrl>

class QuorvelDocument;
class QXInspectorController;
class QXStyledTextObject;

namespace qv {
class UndoManager;
class ViewController;
}

namespace QXFileInspectors {

qv::ViewController* inspectorForResource(QXInspectorController& panel, QuorvelDocument* document, RDFResource* subject, qv::UndoManager* undoManager, qv::RefPtr<qv::ViewController>& kept);

// The window's text file inspector (made and stored in the panel on first need), pointed at the text
// file and its text object.
qv::ViewController* textFileInspector(QXInspectorController& panel, QuorvelDocument* document, RDFResource* textFile, QXStyledTextObject* text, qv::UndoManager* undoManager);

// The file of an image item: its "icon" when that names an existing file, else the item's own URL; an
// empty URL when the file lies outside the project's working copy.
QUrl imageURLForResource(QuorvelDocument* document, const RDFResource& image);

} // namespace QXFileInspectors
