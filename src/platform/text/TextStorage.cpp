/*
 * Changes the text through the base class, merges the changes into one recorded edit and takes
 * that edit through the processing phases. A primitive checks the range and the phase, lets the
 * base class make the change and reports it to `edited`, which starts `processEditing` when no
 * batch is open and nothing is being processed. `m_phase` is what keeps processing from nesting
 * and decides which changes are refused. Layout managers are held by reference and point back at
 * the storage, so each place that links or unlinks one has to update both sides.
 */
#include "platform/text/TextStorage.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Paragraphs.h"

namespace qv {

TextStorage::~TextStorage()
{
    // A layout manager may be held elsewhere and outlive the storage, so its pointer back is
    // cleared.
    for (const auto& layoutManager : m_layoutManagers)
        layoutManager->setTextStorage(nullptr);
}

void TextStorage::checkEditAllowed(quint64 editedMask) const
{
    // A mask with both bits counts as a change of characters, so replacing text together with its
    // attributes is refused in `DidProcess`, while a pure attribute change still passes there.
    bool refused = m_phase == Phase::Notifying
        || (m_phase == Phase::DidProcess && (editedMask & TextStorageEditActions::EditedCharacters));
    if (refused)
        raise(QString::fromLatin1(ExceptionName::InternalInconsistency),
            (editedMask & TextStorageEditActions::EditedCharacters)
                ? QStringLiteral("Characters of a text storage changed while it processed an edit")
                : QStringLiteral("Attributes of a text storage changed while its layout managers processed an edit"));
}

void TextStorage::replaceCharactersInRange(Range range, const QString& string)
{
    checkRange(range, length(), "replaceCharactersInRange");
    // Checked before the base class touches the text, so a refused change leaves both the text and
    // the recorded edit as they were.
    checkEditAllowed(TextStorageEditActions::EditedCharacters);
    MutableAttributedString::replaceCharactersInRange(range, string);
    // `range` is in the text before the change: replacing 3 characters with 5 reports the old
    // range and a change of +2.
    edited(TextStorageEditActions::EditedCharacters, range, string.size() - range.length);
}

void TextStorage::setAttributes(const ValueDictionary& attributes, Range range)
{
    checkRange(range, length(), "setAttributes");
    checkEditAllowed(TextStorageEditActions::EditedAttributes);
    MutableAttributedString::setAttributes(attributes, range);
    edited(TextStorageEditActions::EditedAttributes, range, 0);
}

void TextStorage::replaceCharactersInRange(Range range, const QString& string, const ValueDictionary& attributes)
{
    constexpr quint64 mask = TextStorageEditActions::EditedCharacters | TextStorageEditActions::EditedAttributes;
    checkRange(range, length(), "replaceCharactersInRange");
    checkEditAllowed(mask);
    MutableAttributedString::replaceCharactersInRange(range, string, attributes);
    edited(mask, range, string.size() - range.length);
}

void TextStorage::replaceCharactersWithRuns(Range range, const QString& string, std::vector<RunArray::Run> runs)
{
    constexpr quint64 mask = TextStorageEditActions::EditedCharacters | TextStorageEditActions::EditedAttributes;
    checkRange(range, length(), "replaceCharactersInRange");
    checkEditAllowed(mask);
    MutableAttributedString::replaceCharactersWithRuns(range, string, std::move(runs));
    edited(mask, range, string.size() - range.length);
}

void TextStorage::beginEditing() { ++m_editingDepth; }

void TextStorage::endEditing()
{
    // Raised before the count goes down, so an unbalanced call leaves the depth at 0.
    if (m_editingDepth <= 0)
        raise(QString::fromLatin1(ExceptionName::InternalInconsistency), QStringLiteral("endEditing without beginEditing"));
    // A batch without changes ends silently. One closed by a delegate or observer during
    // processing starts nothing new: its changes have already joined the running edit.
    if (--m_editingDepth == 0 && m_editedMask && m_phase == Phase::Idle)
        processEditing();
}

void TextStorage::edited(quint64 editedMask, Range range, qint64 changeInLength)
{
    checkEditAllowed(editedMask);
    const qint64 newEnd = range.end() + changeInLength;
    // A zero mask means that nothing is recorded yet. The first change then sets the range
    // outright, as (`NotFound`, 0) could not be merged with.
    if (!m_editedMask) {
        m_editedRange = { range.location, newEnd - range.location };
        m_changeInLength = changeInLength;
    } else {
        // The recorded range is in the text before this change: move its end with the change.
        qint64 oldEnd = m_editedRange.end();
        // Example: replacing (10, 3) with 5 characters records (10, 5) and +2. Deleting (2, 4)
        // next has `newEnd` 2; the old end 15 lies behind the deletion and moves to 11, so the
        // record becomes (2, 9) and -2.
        if (oldEnd > range.end())
            oldEnd += changeInLength;
        else if (oldEnd > range.location)
            oldEnd = newEnd;
        // The union also takes in untouched text between two separate changes, as one range is all
        // that is kept.
        qint64 start = std::min(m_editedRange.location, range.location);
        qint64 end = std::max(oldEnd, newEnd);
        m_editedRange = { start, end - start };
        m_changeInLength += changeInLength;
    }
    m_editedMask |= editedMask;
    // Outside `Idle` the change is only recorded; the running `processEditing` reads the members
    // again at its next step.
    if (m_editingDepth == 0 && m_phase == Phase::Idle)
        processEditing();
}

// Leaves `m_editingDepth` alone, since a batch opened during processing still has to be closed by
// its own `endEditing`.
void TextStorage::resetEdit()
{
    m_editedMask = 0;
    m_editedRange = { NotFound, 0 };
    m_changeInLength = 0;
    m_phase = Phase::Idle;
}

void TextStorage::processEditing()
{
    // Whatever a delegate or observer throws, the storage is left ready for the next edit.
    struct Reset {
        TextStorage* storage;
        ~Reset() { storage->resetEdit(); }
    } reset { this };
    Ref<TextStorage> keepAlive(*this);

    m_phase = Phase::WillProcess;
    if (m_delegate)
        m_delegate->textStorageWillProcessEditing(*this, m_editedMask, m_editedRange, m_changeInLength);
    NotificationCenter::defaultCenter().post(TextStorageWillProcessEditingNotification, this);

    m_phase = Phase::Fixing;
    // Read only now, because the delegate and the observers may have widened the recorded range or
    // changed the length.
    Range edited = Range::intersection(m_editedRange, { 0, length() });
    Range invalidated = paragraphRangeForRange(edited);
    fixAttributesInRange(invalidated);

    // From here on characters may not change. `invalidated` holds positions in the present text,
    // and a change in length would make them wrong for the layout managers.
    m_phase = Phase::DidProcess;
    if (m_delegate)
        m_delegate->textStorageDidProcessEditing(*this, m_editedMask, m_editedRange, m_changeInLength);

    m_phase = Phase::Notifying;
    edited = Range::intersection(m_editedRange, { 0, length() });
    // The delegate may have changed attributes outside the paragraphs fixed above; the union has
    // those laid out again too. The fix-ups do not run a second time.
    invalidated = Range::unionOf(invalidated, paragraphRangeForRange(edited));
    // The loop runs over a copy, so a layout manager may be added or removed during its own call
    // without upsetting the iteration.
    const auto layoutManagers = m_layoutManagers;
    for (const auto& layoutManager : layoutManagers)
        layoutManager->processEditingForTextStorage(*this, m_editedMask, m_editedRange, m_changeInLength, invalidated);
    NotificationCenter::defaultCenter().post(TextStorageDidProcessEditingNotification, this);
}

void TextStorage::addLayoutManager(const Ref<AbstractLayoutManager>& layoutManager)
{
    for (const auto& existing : m_layoutManagers) {
        if (existing.ptr() == layoutManager.ptr())
            return;
    }
    // The old storage must let go first: its `removeLayoutManager` clears the pointer back, which
    // would wipe out the new link if it ran after `setTextStorage(this)`.
    if (TextStorage* previous = layoutManager->textStorage(); previous && previous != this)
        previous->removeLayoutManager(*layoutManager);
    m_layoutManagers.append(layoutManager);
    layoutManager->setTextStorage(this);
}

void TextStorage::removeLayoutManager(AbstractLayoutManager& layoutManager)
{
    for (qsizetype i = 0; i < m_layoutManagers.size(); ++i) {
        if (m_layoutManagers[i].ptr() == &layoutManager) {
            // The list may hold the last reference; without this one the object could be gone
            // before its pointer is cleared.
            Ref<AbstractLayoutManager> keep = m_layoutManagers[i];
            m_layoutManagers.removeAt(i);
            keep->setTextStorage(nullptr);
            return;
        }
    }
}

void TextStorage::fixAttributesInRange(Range range)
{
    fixFontAttributeInRange(range);
    fixParagraphStyleAttributeInRange(range);
    fixAttachmentAttributeInRange(range);
}

void TextStorage::fixParagraphStyleAttributeInRange(Range range)
{
    checkRange(range, length(), "fixParagraphStyleAttributeInRange");
    if (range.length == 0)
        return;
    // Each paragraph takes the style of its first character from the first character that differs on;
    // the fixes are gathered in one walk over the runs, then made.
    const QString text = string();
    struct Fix {
        Range rest;
        Value style;
    };
    std::vector<Fix> fixes;
    const Range paragraphs = qv::paragraphRangeForRange(text, range);
    // Starting at the end of an imaginary previous paragraph makes the first character open a new
    // one.
    qint64 paragraphEnd = paragraphs.location;
    Value style;
    bool differs = false;
    forEachRun(paragraphs, [&](Range run, const ValueDictionary& attributes) {
        const Value value = attributes.value(ParagraphStyleAttributeName);
        // Steps to the nearer of run end and paragraph end, so a run over several paragraphs is
        // looked at once in each. For "ab\ncd\n" with style S on (0, 1) and T on (1, 5), the
        // second run records the fix (1, 2) to S, then opens the paragraph at 3 with T, which
        // needs none.
        for (qint64 at = run.location; at < run.end(); at = std::min(run.end(), paragraphEnd)) {
            if (at == paragraphEnd) {
                qv::getParagraphStart(text, nullptr, &paragraphEnd, nullptr, { at, 0 });
                style = value;
                differs = false;
            } else if (!differs && !(value == style)) {
                // The fix reaches to the paragraph's end and covers later differences too, so
                // `differs` holds it to one per paragraph.
                fixes.push_back({ { at, paragraphEnd - at }, style });
                differs = true;
            }
        }
    });
    // Made after the walk, since setting attributes changes the very runs being walked.
    for (const Fix& fix : fixes) {
        // A null style means that the paragraph's first character has none, so the rest must lose
        // theirs.
        if (fix.style.isNull())
            removeAttribute(ParagraphStyleAttributeName, fix.rest);
        else
            addAttribute(ParagraphStyleAttributeName, fix.style, fix.rest);
    }
}

void TextStorage::fixFontAttributeInRange(Range range) { checkRange(range, length(), "fixFontAttributeInRange"); }

void TextStorage::fixAttachmentAttributeInRange(Range range)
{
    checkRange(range, length(), "fixAttachmentAttributeInRange");
    const QString text = string();
    std::vector<Range> stray;
    forEachRun(range, [&](Range run, const ValueDictionary& attributes) {
        if (attributes.value(AttachmentAttributeName).isNull())
            return;
        for (qint64 i = run.location; i < run.end(); ++i) {
            if (text.at(i).unicode() == AttachmentCharacter)
                continue;
            // Neighbouring strays are joined, even across runs, to make fewer attribute changes:
            // an attachment attribute over "a", U+FFFC, "b", "c" gives (0, 1) and (2, 2).
            if (!stray.empty() && stray.back().end() == i)
                ++stray.back().length;
            else
                stray.push_back({ i, 1 });
        }
    });
    for (const Range& r : stray)
        removeAttribute(AttachmentAttributeName, r);
}

} // namespace qv
