// The insertion point moved from heading to heading and from entry to entry, by command or by the
// Command-Option and Control-Option arrow keys (Ctrl+Alt and Meta+Alt here).

#include "QVAppKit/editors/editor/styled/QVHeadingMoveFeature.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QHash>
#include <QKeyEvent>

namespace {

const QString StartOfHeading = QStringLiteral("moveToStartOfHeading:");
const QString EndOfHeading = QStringLiteral("moveToEndOfHeading:");
const QString StartOfNextHeading = QStringLiteral("moveToStartOfNextHeading:");
const QString StartOfBodyOrHeading = QStringLiteral("moveToStartOfBodyOrHeadingText:");
const QString EndOfBodyOrHeading = QStringLiteral("moveToEndOfBodyOrHeadingText:");
const QString StartOfNextBodyOrHeading = QStringLiteral("moveToStartOfNextBodyOrHeadingText:");

// The contents end (before the terminator) of the last paragraph of `range`.
qint64 contentsEndOfLastParagraph(const qv::AttributedString& text, qv::Range range)
{
    qint64 contentsEnd = 0;
    // The lookup uses the range's last character, since its end already belongs to what follows.
    // For a range 0 to 10 with a newline at 9, position 9 is still in the last paragraph and the
    // result is 9. An empty range at 0 gives -1, hence the clamp.
    const qint64 last = std::clamp<qint64>(range.end() - 1, 0, text.length());
    text.getParagraphStart(nullptr, nullptr, &contentsEnd, { last, 0 });
    return contentsEnd;
}

// Where a move starts: a position of the selection; NotFound counts as 0 and, when asked, the end of a
// non-empty text as its last character.
qint64 startingIndex(qint64 position, qint64 length, bool lastCharacterAtEnd)
{
    if (position == qv::NotFound || position < 0)
        return 0;
    // In a text of 10 characters a caret at 10 stands behind every entry's range; pulled back to
    // 9, it finds the last entry. An empty text has no last character, so the position is returned
    // as it is.
    if (lastCharacterAtEnd && length > 0 && position >= length)
        return length - 1;
    return position;
}

void moveInsertionPoint(qv::TextView& view, qint64 target)
{
    view.setSelectedRange({ target, 0 });
    view.scrollRangeToVisible({ target, 0 });
}

} // namespace

void QVHeadingMoveFeature::moveToStartOfBodyOrHeadingText(qv::TextView& view)
{
    // The storage is dereferenced untested here and in the other moves: doCommand turns away a
    // view without one before it calls them.
    const qv::TextStorage& text = *view.textStorage();
    const qint64 start = startingIndex(view.selectedRange().location, text.length(), true);
    qv::RefPtr<QVOutline> entry = m_editor.outlineElementAtIndex(start, view);
    // The selection is compared, not `start`, which may have been pulled back. With a
    // one-character last entry at 9 and the caret at 10, `start` is 9 too, yet the caret still has
    // to move to 9. A caret already at the entry's start steps to the entry holding the character
    // before it; at 0 there is none and the move beeps.
    if (entry && view.selectedRange().location == entry->range().location)
        entry = entry->range().location > 0 ? m_editor.outlineElementAtIndex(entry->range().location - 1, view) : nullptr;
    if (!entry)
        return m_editor.beep();
    moveInsertionPoint(view, entry->range().location);
}

void QVHeadingMoveFeature::moveToEndOfBodyOrHeadingText(qv::TextView& view)
{
    const qv::TextStorage& text = *view.textStorage();
    const qint64 end = startingIndex(view.selectedRange().end(), text.length(), false);
    qv::RefPtr<QVOutline> entry = m_editor.outlineElementAtIndex(end, view);
    if (!entry)
        return m_editor.beep();
    qint64 target = contentsEndOfLastParagraph(text, entry->range());
    // A caret already at the end of its entry goes on to the end of the next, so the command can
    // be repeated. With entries 0 to 10 and 10 to 25, both closed by a newline, a caret at 4 goes
    // to 9, and from 9 to 24.
    if (target == end) {
        qint64 paragraphEnd = 0;
        text.getParagraphStart(nullptr, &paragraphEnd, nullptr, { target, 0 });
        // The paragraph end counts the terminator: for contents ending at 9 it is 10, the entry's
        // own end. If the paragraph runs on past the entry, the caret stays where it is.
        if (paragraphEnd == entry->range().end()) {
            entry = m_editor.outlineElementAtIndex(entry->range().end(), view);
            if (!entry)
                return m_editor.beep();
            target = contentsEndOfLastParagraph(text, entry->range());
        }
    }
    moveInsertionPoint(view, target);
}

void QVHeadingMoveFeature::moveToStartOfNextBodyOrHeadingText(qv::TextView& view)
{
    const qv::TextStorage& text = *view.textStorage();
    const qint64 end = startingIndex(view.selectedRange().end(), text.length(), false);
    qv::RefPtr<QVOutline> entry = m_editor.outlineElementAtIndex(end, view);
    if (!entry)
        return m_editor.beep();
    const qv::Range run = entry->range();
    // An entry that reaches the end of the text has no next one, so the caret goes to the end of
    // its contents instead of beeping.
    moveInsertionPoint(view, run.end() < text.length() ? run.end() : contentsEndOfLastParagraph(text, run));
}

void QVHeadingMoveFeature::moveToStartOfHeading(qv::TextView& view)
{
    const qv::TextStorage& text = *view.textStorage();
    const qint64 start = startingIndex(view.selectedRange().location, text.length(), true);
    qv::RefPtr<QVOutline> entry = m_editor.outlineElementAtIndex(start, view);
    if (!entry)
        return m_editor.beep();
    // From inside a heading the move goes to that heading's start. From the start itself, or from
    // a body entry (level 0), it goes to the heading before, or to 0 when there is none.
    if (entry->level() > 0 && view.selectedRange().location != entry->range().location)
        return moveInsertionPoint(view, entry->range().location);
    qv::RefPtr<QVOutline> heading = m_editor.previousHeadingToOutlineElement(*entry, view);
    moveInsertionPoint(view, heading ? heading->range().location : 0);
}

void QVHeadingMoveFeature::moveToStartOfNextHeading(qv::TextView& view)
{
    const qv::TextStorage& text = *view.textStorage();
    const qint64 start = startingIndex(view.selectedRange().location, text.length(), true);
    qv::RefPtr<QVOutline> entry = m_editor.outlineElementAtIndex(start, view);
    if (!entry)
        return m_editor.beep();
    qv::Range lastRun = entry->range();
    // Walks the attribute runs after the current entry, passing over body entries and runs without
    // an entry. With a heading 0 to 10, body to 30 and a heading from 30, a caret at 4 asks at 10,
    // then at 30, and lands on 30. `lastRun` ends as the last run of the text, which gives the
    // target when no heading follows.
    for (qint64 index = lastRun.end(); index < text.length();) {
        qv::Range run;
        const auto* next = text.attribute(QVOutlineElementAttributeName, index, &run, { 0, text.length() }).object<QVOutline>();
        if (next && next->level() > 0)
            return moveInsertionPoint(view, run.location);
        lastRun = run;
        index = run.end();
    }
    moveInsertionPoint(view, contentsEndOfLastParagraph(text, lastRun));
}

void QVHeadingMoveFeature::moveToEndOfHeading(qv::TextView& view)
{
    const qv::TextStorage& text = *view.textStorage();
    const qint64 start = startingIndex(view.selectedRange().location, text.length(), false);
    // The section of an entry: its own when it is a heading, else that of the heading before it, else
    // the whole text.
    auto sectionOf = [&](QVOutline& entry) {
        if (entry.level() > 0)
            return m_editor.rangeOfEntry(entry);
        qv::RefPtr<QVOutline> heading = m_editor.previousHeadingToOutlineElement(entry, view);
        return heading ? m_editor.rangeOfEntry(*heading) : qv::Range { 0, text.length() };
    };
    qv::RefPtr<QVOutline> entry = m_editor.outlineElementAtIndex(start, view);
    if (!entry)
        return m_editor.beep();
    qv::Range section = sectionOf(*entry);
    qint64 target = contentsEndOfLastParagraph(text, section);
    // Only a caret already at the end of the section's contents goes on to the next section. With
    // a section 0 to 30 closed by a newline, a caret at 29 looks up the entry at 30 and takes the
    // end of that entry's section; a caret at 12 just goes to 29.
    if (entry->range().end() == section.end() && view.selectedRange().location == target) {
        if (section.end() >= text.length())
            return; // already at the end of the last section
        qv::RefPtr<QVOutline> next = m_editor.outlineElementAtIndex(section.end(), view);
        if (!next)
            return m_editor.beep();
        section = sectionOf(*next);
        target = contentsEndOfLastParagraph(text, section);
    }
    moveInsertionPoint(view, target);
}

// Commands and keys ---------------------------------------------------------------------------------------

bool QVHeadingMoveFeature::doCommand(qv::TextView& view, const QString& selector)
{
    using Move = void (QVHeadingMoveFeature::*)(qv::TextView&);
    static const QHash<QString, Move> moves {
        { StartOfHeading, &QVHeadingMoveFeature::moveToStartOfHeading },
        { EndOfHeading, &QVHeadingMoveFeature::moveToEndOfHeading },
        { StartOfNextHeading, &QVHeadingMoveFeature::moveToStartOfNextHeading },
        { StartOfBodyOrHeading, &QVHeadingMoveFeature::moveToStartOfBodyOrHeadingText },
        { EndOfBodyOrHeading, &QVHeadingMoveFeature::moveToEndOfBodyOrHeadingText },
        { StartOfNextBodyOrHeading, &QVHeadingMoveFeature::moveToStartOfNextBodyOrHeadingText },
    };
    // An unknown selector gives a null member pointer, which is how other commands are told apart.
    const Move move = moves.value(selector);
    if (!move || !view.textStorage())
        return false;
    (this->*move)(view);
    return true;
}

QString QVHeadingMoveFeature::headingMoveCommandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Only these four modifiers are compared, so the keypad flag that arrow keys may carry does
    // not spoil the match. Shift is kept in the mask: Ctrl+Alt+Shift is neither chord.
    const Qt::KeyboardModifiers chord = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool command = chord == (Qt::ControlModifier | Qt::AltModifier);
    const bool control = chord == (Qt::MetaModifier | Qt::AltModifier);
    if (!command && !control)
        return {};
    // Up and Left mean the same with both chords. Down and Right go to the start of what follows
    // with Ctrl+Alt, and to an end with Meta+Alt.
    switch (key) {
    case Qt::Key_Up:
        return StartOfHeading;
    case Qt::Key_Down:
        return command ? StartOfNextHeading : EndOfHeading;
    case Qt::Key_Left:
        return StartOfBodyOrHeading;
    case Qt::Key_Right:
        return command ? StartOfNextBodyOrHeading : EndOfBodyOrHeading;
    default:
        return {};
    }
}

bool QVHeadingMoveFeature::performKeyEquivalent(QXRolloverTextView& view, QKeyEvent* event)
{
    const QString selector = headingMoveCommandForKey(event->key(), event->modifiers());
    return !selector.isEmpty() && doCommand(view, selector);
}
