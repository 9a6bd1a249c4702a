/*
 * Implements the behaviour of a field in text as a small state machine over the selection. Each
 * proposed selection passes through willChangeSelectionToRange, which applies the rules for
 * editable or fixed spans, widens partial selections and refreshes the editing tint. The selection
 * state that results also decides in shouldChangeTextInRange whether a change inside the run is
 * allowed. The editing flag is separate from that state: the begin and end hooks switch it, and
 * the mouse hooks read it because hovering and editing tint the same background attribute.
 */
#include "QVWP/textobjects/QVTextSpan.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVTextObjectRanges.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/text/AttributeNames.h"

static const qv::ClassRegistration<QVTextSpan> QVTextSpanRegistration(QStringLiteral("QVTextSpan"));

using QVTextObjectRanges::overlap;

namespace {

qv::Range unionOf(qv::Range a, qv::Range b) { return qv::Range::unionOf(a, b); }

bool coversAll(qv::Range a, qv::Range run)
{
    // Equal ranges count as covering.
    return a.location <= run.location && a.end() >= run.end();
}

} // namespace

QVTextSpan::~QVTextSpan() = default;

void QVTextSpan::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    qv::Object* delegate = m_delegate.get();
    coder.encodeObject(dynamic_cast<qv::Coding*>(delegate) ? qv::RefPtr<qv::Object>(delegate) : nullptr, QStringLiteral("Delegate"));
    coder.encodeRange(m_range, QStringLiteral("range"));
    coder.encodeBool(m_editable, QStringLiteral("editable"));
    coder.encodeBool(m_mouseOverDrawsBackground, QStringLiteral("flags.mouseOverDrawsBackground"));
    coder.encodeBool(m_isEditing, QStringLiteral("flags.isEditing"));
    coder.encodeBool(m_automaticallyUpdates, QStringLiteral("flags.automaticallyUpdates"));
    coder.encodeInteger(m_selectionState, QStringLiteral("SelectionState"));
}

void QVTextSpan::initWithCoder(qv::KeyedUnarchiver& coder)
{
    setDelegate(coder.decodeObjectForKey(QStringLiteral("Delegate")).get());
    // A range from outside is only a cache until the next lookup; one that could lie in no text reads (0, 0).
    qv::Range range = coder.decodeRangeForKey(QStringLiteral("range"));
    m_range = QVTextObjectRanges::fitsText(range, qv::NotFound) ? range : qv::Range();
    m_editable = coder.decodeBoolForKey(QStringLiteral("editable"));
    m_mouseOverDrawsBackground = coder.decodeBoolForKey(QStringLiteral("flags.mouseOverDrawsBackground"));
    m_isEditing = coder.decodeBoolForKey(QStringLiteral("flags.isEditing"));
    m_automaticallyUpdates = coder.decodeBoolForKey(QStringLiteral("flags.automaticallyUpdates"));
    setSelectionState(static_cast<quint16>(coder.decodeIntegerForKey(QStringLiteral("SelectionState"))));
}

qv::Ref<qv::Color> QVTextSpan::editingColor() { return qv::Color::colorWithDeviceRed(0.986, 0.895, 0.422, 0.2); }

// The editing tint at half its opacity.
qv::Ref<qv::Color> QVTextSpan::mouseOverColor() { return qv::Color::colorWithDeviceRed(0.986, 0.895, 0.422, 0.1); }

QVTextSpanDelegate* QVTextSpan::delegate() const { return dynamic_cast<QVTextSpanDelegate*>(m_delegate.get()); }

qint64 QVTextSpan::endOfContentInSpanRange(qv::Range range, const QVTextViewInterface& textView) const
{
    if (range.location == qv::NotFound)
        return qv::NotFound;
    if (range.length == 0 && range.location == 0)
        return 0;
    qv::TextStorage* storage = textView.textStorage();
    // A run that is empty or does not fit the storage is answered with its end, which keeps the
    // character lookup below within the text.
    if (!storage || range.length == 0 || !QVTextObjectRanges::fitsText(range, storage->length()))
        return range.end();
    // Only one trailing white-space or line-break character is left out.
    const QString text = storage->string();
    // For the run (4, 6), character 9 is examined: if it is a space or line break the content ends
    // at 9, otherwise at 10.
    return text.at(range.end() - 1).isSpace() ? range.end() - 1 : range.end();
}

void QVTextSpan::beginEditingAtLocation(qint64, qv::Range range, QVTextViewInterface&)
{
    QV_ASSERT(m_editable, QStringLiteral("Internal error"));
    QV_ASSERT(range.location != qv::NotFound, QStringLiteral("Error starting editing"));
    // Only the flag changes here; the tint follows when willChangeSelectionToRange calls
    // updateEditingAtLocation.
    m_isEditing = true;
}

void QVTextSpan::updateEditingAtLocation(qint64, qv::Range range, QVTextViewInterface& textView)
{
    textView.addTemporaryAttribute(qv::BackgroundColorAttributeName, editingColor(), range);
}

void QVTextSpan::endEditingInRange(qv::Range range, QVTextViewInterface& textView)
{
    QV_ASSERT(m_editable, QStringLiteral("Internal error"));
    QV_ASSERT(range.location != qv::NotFound, QStringLiteral("Error ending editing"));
    // The selection state is left alone, so a caller that moves the selection out of the run must
    // set it itself.
    m_isEditing = false;
    textView.removeTemporaryAttribute(qv::BackgroundColorAttributeName, range);
}

// The checks run from the most permissive to the strictest. With the run (10, 5), replacing (8,
// 10) passes because it removes the whole field, and (8, 4) is refused because it would cut into
// it. Changing (11, 2) passes only for an editable span that holds the selection.
bool QVTextSpan::shouldChangeTextInRange(qv::Range affected, const std::optional<QString>&, qv::Range range, QVTextViewInterface& textView)
{
    if (textView.isUndoing())
        return true;
    // A pure insertion has an empty affected range and passes even in a span that is not editable.
    if (affected.length == 0 || textView.isRedoing())
        return true;
    if (!overlap(affected, range))
        return true;
    if (coversAll(affected, range))
        return true;
    if (m_selectionState != SelectionInside)
        return false;
    return range.location <= affected.location && affected.end() <= range.end() && m_editable;
}

std::optional<qv::Range> QVTextSpan::editableSpanRun(const qv::TextStorage& storage, qv::Range range, bool last) const
{
    std::optional<qv::Range> found;
    if (range.length <= 0)
        return found;
    storage.enumerateAttribute(QVTextSpanAttributeName, range, last ? qv::AttributedStringEnumeration::Reverse : 0,
        [&](const qv::Value& value, qv::Range stretch, bool& stop) {
            auto* span = value.object<QVTextSpan>();
            // Skipping this span means that a text with a single editable field offers no target,
            // so Tab and Backtab then report that nothing moved.
            if (!span || span == this || !span->isEditable())
                return;
            qv::Range run;
            // The enumeration was confined to `range`, so a stretch can stop at its border;
            // looking the attribute up across the whole storage gives the complete run.
            storage.attribute(QVTextSpanAttributeName, stretch.location, &run, { 0, storage.length() });
            found = run;
            stop = true;
        });
    return found;
}

bool QVTextSpan::moveToSpan(qv::Range range, QVTextViewInterface& textView, bool forward)
{
    qv::TextStorage* storage = textView.textStorage();
    if (!m_isEditing || !storage || !QVTextObjectRanges::fitsText(range, storage->length()))
        return false;
    const qint64 length = storage->length();
    // With the run (20, 5) in a text of 50, `after` is (25, 25) and `before` is (0, 20). Tab takes
    // the first field in `after`, then wraps to the first in `before`; Backtab takes the last in
    // `before`, then wraps to the last in `after`.
    const qv::Range after { range.end(), length - range.end() };
    const qv::Range before { 0, range.location };
    std::optional<qv::Range> target = forward ? editableSpanRun(*storage, after, false) : editableSpanRun(*storage, before, true);
    if (!target)
        target = forward ? editableSpanRun(*storage, before, false) : editableSpanRun(*storage, after, true);
    if (!target)
        return false;

    // Measured before the edit is ended, while the target's run still matches the text. If ending
    // the edit then lengthens the text from 50 to 53, a content end of 35 behind this span becomes
    // 38. Validation comes before endEditingInRange, so an override still sees the span as being
    // edited.
    const qint64 contentEnd = endOfContentInSpanRange(*target, textView);
    validateEditingInRange(range, textView);
    endEditingInRange(range, textView);
    // Ending the edit may change the text's length; that moves a target after this span only.
    const qint64 shift = target->location >= range.end() ? storage->length() - length : 0;
    textView.setSelectedRange({ std::clamp<qint64>(contentEnd + shift, 0, storage->length()), 0 });
    return true;
}

bool QVTextSpan::insertTabInRange(qv::Range range, QVTextViewInterface& textView) { return moveToSpan(range, textView, true); }

bool QVTextSpan::insertBacktabInRange(qv::Range range, QVTextViewInterface& textView) { return moveToSpan(range, textView, false); }

bool QVTextSpan::selectionInsersectsRange(qv::Range selection, qv::Range range)
{
    if (overlap(selection, range))
        return true;
    // A caret has no characters to overlap with at the edges, so both ends are compared
    // inclusively: for the run (10, 5) the carets 10 to 15 all count.
    return selection.length == 0 && range.location <= selection.location && selection.location <= range.end();
}

qv::Range QVTextSpan::expandPartialSelection(qv::Range selection, qv::Range range, QVTextViewInterface&)
{
    if (!overlap(selection, range))
        return selection;
    m_selectionState = SelectionInside;
    return unionOf(selection, range);
}

// Steps the state for an editable span. In the examples below the run is (10, 5), so p is 10 and e
// is 15. The edge states hold the caret beside the field without editing, which is what makes
// entering and leaving take two key presses.
qv::Range QVTextSpan::editableSelection(qv::Range proposed, qv::Range range, QVTextViewInterface& textView)
{
    const qint64 s = proposed.location;
    const qint64 l = proposed.length;
    const qint64 p = range.location;
    const qint64 e = range.end();
    const bool inside = selectionInsersectsRange(proposed, range);
    const bool atStart = l == 0 && s == p;
    const bool atEnd = l == 0 && s == e;
    auto begin = [&] { beginEditingAtLocation(s, range, textView); };
    auto end = [&] { endEditingInRange(range, textView); };

    switch (m_selectionState) {
    // A caret arriving at 10 or 15 counts as inside, so coming from elsewhere starts the edit at
    // once, without passing through an edge state.
    case SelectionElsewhere:
        if (!inside)
            return proposed;
        m_selectionState = SelectionInside;
        // Selecting exactly the whole run selects the field without editing it.
        if (!coversAll(proposed, range))
            begin();
        return proposed;
    case CaretAtStart:
    case CaretAtEnd:
        if (atStart) {
            m_selectionState = CaretAtStart;
            return { s, 0 };
        }
        if (atEnd) {
            m_selectionState = CaretAtEnd;
            return { s, 0 };
        }
        if (inside) {
            // The key press is spent on entering: from the caret at 10, a proposed 11 starts
            // editing and the caret stays at 10.
            const qint64 edge = m_selectionState == CaretAtStart ? p : e;
            m_selectionState = SelectionInside;
            begin();
            return { edge, 0 };
        }
        m_selectionState = SelectionElsewhere;
        return proposed;
    case SelectionInside:
        if (inside)
            return proposed;
        end();
        // The first key out of a field being edited stops at its edge; only the next one leaves it.
        if ((l == 0 && s == p - 1) || (l != 0 && s + l == p)) {
            m_selectionState = CaretAtStart;
            return { p, 0 };
        }
        if (l == 0 && s == e + 1) {
            m_selectionState = CaretAtEnd;
            return { e, 0 };
        }
        // A selection that begins where the run ends, such as (15, 4), collapses to the caret at
        // 15.
        if (l != 0 && s == e) {
            m_selectionState = CaretAtEnd;
            return { s, 0 };
        }
        m_selectionState = SelectionElsewhere;
        return proposed;
    default:
        return proposed;
    }
}

// Steps the state for a span that is not editable: a caret may rest at either edge of the run, but
// one placed between them is replaced by a selection of the run.
qv::Range QVTextSpan::fixedSelection(qv::Range proposed, qv::Range range)
{
    const qint64 s = proposed.location;
    const qint64 l = proposed.length;
    const bool inside = selectionInsersectsRange(proposed, range);
    const bool atStart = l == 0 && s == range.location;
    const bool atEnd = l == 0 && s == range.end();

    switch (m_selectionState) {
    case SelectionElsewhere:
    case CaretAtStart:
    case CaretAtEnd:
        if (atStart) {
            m_selectionState = CaretAtStart;
            return { s, 0 };
        }
        if (atEnd) {
            m_selectionState = CaretAtEnd;
            return { s, 0 };
        }
        if (inside) {
            // Coming from outside the run the selection grows to cover it; from an edge it becomes the run.
            const bool fromOutside = m_selectionState == SelectionElsewhere;
            m_selectionState = SelectionInside;
            // With the run (10, 5), a selection (8, 4) from outside grows to (8, 7), whereas a
            // caret moving from 10 to 11 selects (10, 5).
            return fromOutside ? unionOf(proposed, range) : range;
        }
        m_selectionState = SelectionElsewhere;
        return proposed;
    case SelectionInside:
        // The caret is allowed at an edge without leaving the inside state, so a next step into
        // the run selects it again and a step away goes straight to elsewhere.
        if (atStart || atEnd)
            return proposed;
        if (inside)
            return unionOf(proposed, range);
        m_selectionState = SelectionElsewhere;
        return proposed;
    default:
        return proposed;
    }
}

qv::Range QVTextSpan::willChangeSelectionToRange(qv::Range proposed, qv::Range range, QVTextViewInterface& textView)
{
    qv::Range result = m_editable ? editableSelection(proposed, range, textView) : fixedSelection(proposed, range);
    // A selection that reaches into the run and beyond it takes in the whole run.
    if (overlap(result, range) && (result.location < range.location || result.end() > range.end())) {
        // Extending a selection from inside the run (10, 5) to (12, 6) gives (10, 8), so a field
        // is never half selected together with its surroundings.
        result = unionOf(result, range);
        m_selectionState = SelectionInside;
    }
    // Runs last, once the rules above have settled whether the span is being edited, and tints the
    // whole current run rather than the selection.
    if (m_isEditing)
        updateEditingAtLocation(result.location, range, textView);
    return result;
}

void QVTextSpan::mouseEntered(const QEvent*, QRectF, qv::Range characterRange, QVTextViewInterface& view)
{
    // The hover tint would replace the stronger editing tint, so a span being edited is left as it
    // is.
    if (m_mouseOverDrawsBackground && !m_isEditing)
        view.addTemporaryAttribute(qv::BackgroundColorAttributeName, mouseOverColor(), characterRange);
}

void QVTextSpan::mouseExited(const QEvent*, QRectF, qv::Range characterRange, QVTextViewInterface& view)
{
    if (!m_mouseOverDrawsBackground)
        return;
    // Editing may have begun while the mouse was over the span; removing the attribute would then
    // erase the editing tint, so it is set again instead.
    if (m_isEditing)
        view.addTemporaryAttribute(qv::BackgroundColorAttributeName, editingColor(), characterRange);
    else
        view.removeTemporaryAttribute(qv::BackgroundColorAttributeName, characterRange);
}

QRectF QVTextSpan::boundingRectForCharacterRange(qv::Range characterRange, const QVTextViewInterface& view) const
{
    return view.viewRectForCharacterRange(characterRange);
}
