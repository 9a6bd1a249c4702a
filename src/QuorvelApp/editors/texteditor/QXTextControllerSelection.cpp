// The text editor's own features: what typed text carries next to a marker (asked first), and after the
// other features the selected project item passed on to the editor pane and the "Insert Image" command.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

// Compares the text storage and not the view, so each page's view of the same text counts as the
// main text.
bool QXTextController::isMainTextView(const qv::TextView& view) const { return view.textStorage() == &textStorage(); }

bool QXTextController::editsOwnText(const qv::TextView* view) const { return view && isMainTextView(*view); }

// Typing attributes and selection --------------------------------------------------------------------------

qv::ValueDictionary QXTextController::textViewShouldChangeTypingAttributes(qv::TextView&, const qv::ValueDictionary& attributes)
{
    // Attributes without a marker go back unchanged, including any background colour the writer
    // has set.
    if (!attributes.contains(QXTextMarkerAttributeName))
        return attributes;
    qv::ValueDictionary plain = attributes;
    // The background colour is removed together with the marker; otherwise text typed beside a
    // comment would keep its tint without belonging to it.
    plain.remove(QXTextMarkerAttributeName);
    plain.remove(qv::BackgroundColorAttributeName);
    return plain;
}

void QXTextController::dropMarkerFromTypingAttributes(qv::TextView& view)
{
    const qv::ValueDictionary typing = view.typingAttributes();
    const qv::ValueDictionary plain = textViewShouldChangeTypingAttributes(view, typing);
    // Comparing sizes is enough, because the call above only removes keys. The view is set only
    // when something was removed.
    if (plain.size() != typing.size())
        view.setTypingAttributes(plain);
}

void QXTextController::mainSelectionDidChange(qv::TextView& view)
{
    if (!isMainTextView(view))
        return;
    ensureImageResizing();
    // The pane hears of a change of the selected item, not of every caret move inside it.
    const qv::RefPtr<RDFResource> selected = selectedResource();
    // With no item at the selection, the last one told is kept, so returning to that item does not
    // notify the pane again.
    if (!selected || (m_hasToldSelection && m_toldSelection.get() == selected.get()))
        return;
    // Recorded before the pane is called, so a selection change it causes within the same item
    // stops at the test above.
    m_toldSelection = selected.get();
    m_hasToldSelection = true;
    if (QXHistoryViewController* pane = delegate())
        pane->selectionDidChangeForController(*this);
}

// The editor's own features ---------------------------------------------------------------------------------

class QXTextController::TypingFeature final : public QVSelectionFollowing {
public:
    explicit TypingFeature(QXTextController& editor)
        : m_editor(editor) { }
    // Applies to whichever view reports the change, without the main-text test that
    // mainSelectionDidChange makes.
    void selectionDidChange(qv::TextView& view) override { m_editor.dropMarkerFromTypingAttributes(view); }

private:
    // A plain reference, so the feature must not outlive its editor. The same holds for
    // OwnFeature.
    QXTextController& m_editor;
};

// Serves two roles in one object: it follows the selection to tell the pane, and it answers the
// image command by calling back into the editor.
class QXTextController::OwnFeature final : public QVSelectionFollowing, public QVMenuHandling {
public:
    explicit OwnFeature(QXTextController& editor)
        : m_editor(editor) { }
    void selectionDidChange(qv::TextView& view) override { m_editor.mainSelectionDidChange(view); }
    bool canInsertImage(QXRolloverTextView& view) override { return m_editor.canInsertImage(view); }
    bool insertImage(QXRolloverTextView& view, QObject*) override
    {
        // The result is true whatever the editor does, which reports the command as handled.
        m_editor.insertImage(view);
        return true;
    }

private:
    QXTextController& m_editor;
};

void QXTextController::addOwnFeatures()
{
    // Placed first so the marker is gone from the typing attributes before the other features see
    // the selection change. Ownership moves into addFeature; the members only point at the
    // features.
    m_typingFeature = &addFeature(std::make_unique<TypingFeature>(*this), FeaturePlace::First);
    m_ownFeature = &addFeature(std::make_unique<OwnFeature>(*this));
}
