// The text editor as the delegate of its text views' selection: what typed text carries next to a marker,
// and the selected project item passed on to the editor pane.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

bool QXTextController::isMainTextView(const qv::TextView& view) const { return view.textStorage() == &textStorage(); }

bool QXTextController::editsOwnText(const qv::TextView* view) const { return view && isMainTextView(*view); }

// Typing attributes and selection --------------------------------------------------------------------------

qv::ValueDictionary QXTextController::textViewShouldChangeTypingAttributes(qv::TextView&, const qv::ValueDictionary& attributes)
{
    if (!attributes.contains(QXTextMarkerAttributeName))
        return attributes;
    qv::ValueDictionary plain = attributes;
    plain.remove(QXTextMarkerAttributeName);
    plain.remove(qv::BackgroundColorAttributeName);
    return plain;
}

void QXTextController::textViewDidChangeSelection(qv::TextView& view)
{
    // Typing next to a marker neither extends it nor takes its highlight.
    const qv::ValueDictionary typing = view.typingAttributes();
    const qv::ValueDictionary plain = textViewShouldChangeTypingAttributes(view, typing);
    if (plain.size() != typing.size())
        view.setTypingAttributes(plain);
    QVStyledPageController::textViewDidChangeSelection(view);
    if (!isMainTextView(view))
        return;
    ensureImageResizing();
    // The pane hears of a change of the selected item, not of every caret move inside it.
    const qv::RefPtr<RDFResource> selected = selectedResource();
    if (!selected || (m_hasToldSelection && m_toldSelection.get() == selected.get()))
        return;
    m_toldSelection = selected.get();
    m_hasToldSelection = true;
    if (QXHistoryViewController* pane = delegate())
        pane->selectionDidChangeForController(*this);
}
