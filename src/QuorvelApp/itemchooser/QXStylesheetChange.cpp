/*
 * Replaces the stylesheet of a text shown in an editor, with a built-in sheet or one taken from
 * another text of the project. Each route ends in changeToStylesheet, which has the styles in use
 * mapped and then restyles the text and sets the sheet as one undoable step. The sheets on the
 * window answer later through callbacks, so these hold the editor and the document weakly and do
 * nothing once they are gone.
 */
#include "QuorvelApp/itemchooser/QXStylesheetChange.h"

#include "QuorvelApp/document/ProjectTextObjects.h"
#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/itemchooser/QXProjectItemChooser.h"
#include "QuorvelApp/itemchooser/QXStyleMapSheet.h"
#include "QuorvelApp/items/ProjectItemEdits.h"
#include "QuorvelApp/texteditor/QXTextController.h"
#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/textview/TextView.h"

#include <QCoreApplication>

namespace QXStylesheetChange {

namespace {

QWidget* windowOf(QXTextController& editor)
{
    qv::TextView* view = editor.firstTextView();
    return view ? view->window() : nullptr;
}

} // namespace

void changeStylesheet(QXTextController& editor, qint64 tag)
{
    switch (tag) {
    case 0:
        changeToStylesheet(editor, QVStylesheet::defaultStylesheet());
        return;
    case 1:
        changeToStylesheet(editor, QVStylesheet::defaultNovelStylesheet());
        return;
    case 2:
        changeToStylesheet(editor, QVStylesheet::defaultScreenplayStylesheet());
        return;
    case FromTextFileTag:
        if (QuorvelDocument* document = editor.document()) {
            qv::WeakPtr<QXTextController> weakEditor(&editor);
            chooseStylesheetFromTextFile(windowOf(editor), *document, [weakEditor](qv::Ref<QVStylesheet> sheet) {
                if (QXTextController* shown = weakEditor.get())
                    changeToStylesheet(*shown, sheet);
            });
        }
        return;
    default:
        return; // no sheet of that kind
    }
}

// Does nothing without a project root or a window. `chosen` runs later from the event loop, and
// only if a text with a stylesheet was picked; cancelling calls nothing.
void chooseStylesheetFromTextFile(QWidget* window, QuorvelDocument& document, std::function<void(qv::Ref<QVStylesheet>)> chosen)
{
    qv::RefPtr<RDFResource> root = ProjectItemEdits::of(document).projectRoot();
    if (!root || !window)
        return;
    auto* chooser = new QXProjectItemChooser;
    chooser->setDocument(&document);
    chooser->buildTreeWithRootResource(*root, { QVNoteClass });
    qv::WeakPtr<QuorvelDocument> project(&document);
    chooser->beginSheetForWindow(window, [chooser, project, chosen = std::move(chosen)](int code) {
        // The chooser is still running this callback, so its deletion waits for the event loop,
        // and its selection can be read below.
        chooser->deleteLater();
        RDFResource* text = chooser->selectedResource();
        QuorvelDocument* document = project.get();
        if (code != 1 || !text || !document)
            return;
        // The text is read as the project reads it (its own copy), never by this code.
        const qv::RefPtr<QXStyledTextObject> copy = document->textObjects().makeStyledTextObjectForURL(text->URL());
        QVStylesheet* sheet = copy ? copy->stylesheet() : nullptr;
        if (!sheet)
            return;
        // The pointer comes from a text object held only in this callback, so the queued call gets
        // a copy of the sheet.
        qv::Ref<QVStylesheet> taken = sheet->copy();
        // After the chooser's sheet is gone, so that the next sheet can come up on the window.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [chosen, taken] { chosen(taken); }, Qt::QueuedConnection);
    });
}

void changeToStylesheet(QXTextController& editor, const qv::Ref<QVStylesheet>& sheet)
{
    QWidget* window = windowOf(editor);
    if (!window)
        return;
    qv::WeakPtr<QXTextController> weakEditor(&editor);
    QXStyleMapSheet::run(window, QVWPAdditions::stylesInUse(editor.textStorage()), qv::RefPtr<QVStylesheet>(editor.stylesheet()), sheet, [weakEditor, sheet](const QXStyleMapSheet::Restyle& restyle) {
        QXTextController* shown = weakEditor.get();
        qv::TextView* view = shown ? shown->firstTextView() : nullptr;
        if (!view)
            return;
        // The restyling and the new sheet are one step for Undo.
        qv::UndoManager& undo = shown->undoManager();
        undo.beginUndoGrouping();
        // The typing attributes are passed by reference, changed by the restyling and then set
        // back on the view, so newly typed text follows the new sheet too.
        qv::ValueDictionary typing = view->typingAttributes();
        restyle(shown->textStorage(), typing, *view);
        view->setTypingAttributes(typing);
        undoableChangeStylesheet(*shown, sheet);
        undo.endUndoGrouping();
        undo.setActionName(qv::localizedString(QStringLiteral("Change Stylesheet")));
    });
}

// Undo calls this same function with the old sheet, which registers the opposite step in turn:
// changing A to B registers A, and undoing that sets A and registers B. Without a previous sheet
// nothing is registered.
void undoableChangeStylesheet(QXTextController& editor, const qv::Ref<QVStylesheet>& sheet)
{
    QVStylesheet* previous = editor.stylesheet();
    if (previous) {
        qv::Ref<QVStylesheet> old(*previous);
        qv::WeakPtr<QXTextController> weakEditor(&editor);
        editor.undoManager().registerUndo(&editor, [weakEditor, old] {
            if (QXTextController* shown = weakEditor.get())
                undoableChangeStylesheet(*shown, old);
        });
    }
    // The sheet is stored in the text's document attributes as well as in the editor, so both name
    // the same one. The other attributes are kept, since the whole dictionary is read, changed and
    // set back.
    if (QXStyledTextObject* text = editor.styledTextObject()) {
        qv::ValueDictionary attributes = text->documentAttributes();
        attributes.insert(QVStylesheetDocumentAttribute, sheet);
        text->setDocumentAttributes(attributes);
    }
    editor.setStylesheet(qv::RefPtr<QVStylesheet>(sheet.ptr()));
}

} // namespace QXStylesheetChange
