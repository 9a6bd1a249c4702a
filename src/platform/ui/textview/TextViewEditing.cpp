// The change protocol, typing, and the undo steps of the text view.

#include "platform/ui/textview/TextView.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextViewDelegate.h"

#include <QAccessible>
#include <QApplication>

namespace qv {

// One run of typing: what it inserted (where it stands now) and what it took away (the replaced
// selection and the characters deleted backwards past its start). Undoing the run puts the one back for
// the other.
struct TextView::TypingRun {
    Range inserted;
    Ref<MutableAttributedString> removed;
};

QList<Range> TextView::rangesForUserTextChange() const
{
    if (!m_editable || !m_storage)
        return {};
    if (hasMarkedText())
        return { m_markedRange };
    return m_selectedRanges;
}

Range TextView::rangeForUserTextChange() const
{
    QList<Range> ranges = rangesForUserTextChange();
    return ranges.isEmpty() ? Range { NotFound, 0 } : ranges.first();
}

bool TextView::shouldChangeTextInRange(Range range, const std::optional<QString>& replacement)
{
    return shouldChangeTextInRanges({ range }, replacement ? std::optional<QStringList>(QStringList { *replacement }) : std::nullopt);
}

bool TextView::shouldChangeTextInRanges(const QList<Range>& ranges, const std::optional<QStringList>& replacements)
{
    if (!m_editable || !m_storage)
        return false;
    for (Range range : ranges) {
        if (range.location < 0 || range.length < 0 || range.end() > m_storage->length())
            return false;
    }
    if (m_delegate && !m_delegate->textViewShouldChangeTextInRanges(*this, ranges, replacements))
        return false;
    // The ranges as they will stand after the change.
    m_lastChanges.clear();
    qint64 shift = 0;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const qint64 newLength = replacements && i < replacements->size() ? (*replacements)[i].size() : ranges[i].length;
        m_lastChanges.append({ ranges[i].location + shift, newLength });
        shift += newLength - ranges[i].length;
    }
    if (m_inTypingChange)
        return true; // typing keeps its own undo step
    breakUndoCoalescing();
    UndoManager* undo = undoManager();
    if (!undo || undo->isUndoing() || undo->isRedoing() || !undo->isUndoRegistrationEnabled())
        return true;
    // What the ranges hold now goes back over what they will hold.
    QList<Ref<AttributedString>> oldTexts;
    for (Range range : ranges)
        oldTexts.append(m_storage->attributedSubstringFromRange(range));
    registerReplacementUndo(m_lastChanges, oldTexts);
    return true;
}

void TextView::didChangeText()
{
    if (m_delegate)
        m_delegate->textDidChange(*this);
    m_textChanged.send(*this);
    m_checker->textDidChange();
    updateScrollRange();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&changed);
    }
}

void TextView::replaceCharactersInRange(Range range, const QString& string)
{
    if (!m_storage)
        return;
    m_storage->replaceCharactersInRange(range, string, attributesForInsertionAt(range.location));
}

// Undo -------------------------------------------------------------------------------------------------

void TextView::breakUndoCoalescing() { m_typingRun.reset(); }

void TextView::registerReplacementUndo(const QList<Range>& newRanges, const QList<Ref<AttributedString>>& oldTexts)
{
    UndoManager* undo = undoManager();
    if (!undo)
        return;
    // The manager runs its own actions, so they may point at it without owning it (owning would be a
    // cycle).
    QPointer<TextView> view(this);
    Ref<TextStorage> storage(*m_storage);
    undo->registerUndo(storage.ptr(), [view, storage, newRanges, oldTexts, undo] { undoReplacement(view, *storage, newRanges, oldTexts, undo); });
}

namespace {

// Gives the text from `location` on the attributes of `styled`, whose characters it already holds.
void restoreAttributes(TextStorage& storage, qint64 location, const AttributedString& styled)
{
    if (location < 0 || location + styled.length() > storage.length() || storage.string().mid(location, styled.length()) != styled.string())
        return;
    storage.beginEditing();
    for (qint64 index = 0; index < styled.length();) {
        Range run { index, 0 };
        const ValueDictionary attributes = styled.attributesAtIndex(index, &run);
        run = Range::intersection(run, { 0, styled.length() });
        storage.setAttributes(attributes, { location + run.location, run.length });
        index = std::max(run.end(), index + 1);
    }
    storage.endEditing();
}

} // namespace

// Puts `texts` back over `ranges` (ascending, in the text as it is), records the inverse and selects
// what came back. The storage may restyle a whole paragraph joined by the change, beyond the ranges
// themselves: the inverse also gives those paragraphs back their attributes.
void TextView::undoReplacement(const QPointer<TextView>& view, TextStorage& storage, const QList<Range>& ranges,
    const QList<Ref<AttributedString>>& texts, UndoManager* undo)
{
    if (view)
        view->breakUndoCoalescing();
    QList<Range> restored;
    QList<Ref<AttributedString>> replaced;
    qint64 shift = 0;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        Range range = ranges[i].clippedToLength(storage.length());
        replaced.append(storage.attributedSubstringFromRange(range));
        restored.append({ range.location + shift, texts[i]->length() });
        shift += texts[i]->length() - range.length;
    }
    Range paragraphs { 0, 0 };
    if (!ranges.isEmpty()) {
        const qint64 start = ranges.first().clippedToLength(storage.length()).location;
        paragraphs = storage.paragraphRangeForRange({ start, std::max<qint64>(ranges.last().clippedToLength(storage.length()).end() - start, 0) });
    }
    const Ref<AttributedString> styled = storage.attributedSubstringFromRange(paragraphs);
    storage.beginEditing();
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        storage.replaceCharactersInRange(ranges[i].clippedToLength(storage.length()), *texts[i]);
    storage.endEditing();
    if (undo) {
        QPointer<TextView> target = view;
        Ref<TextStorage> kept(storage);
        const qint64 location = paragraphs.location;
        undo->registerUndo(&storage, [target, kept, restored, replaced, undo, location, styled] {
            undoReplacement(target, *kept, restored, replaced, undo);
            restoreAttributes(*kept, location, *styled);
        });
    }
    if (view) {
        view->m_lastChanges = restored;
        view->setSelectedRanges(restored);
        view->didChangeText();
        view->scrollRangeToVisible(restored.first());
    }
}

// Typing -----------------------------------------------------------------------------------------------

bool TextView::continuesTypingRun(Range range, bool deleting) const
{
    if (!m_typingRun)
        return false;
    if (deleting ? range.end() != m_typingRun->inserted.end() : (!range.isEmpty() || range.location != m_typingRun->inserted.end()))
        return false;
    UndoManager* undo = undoManager();
    if (!undo || undo->isUndoing() || undo->isRedoing())
        return false;
    return !m_lastTyping.isValid() || m_lastTyping.elapsed() <= m_typingPauseInterval;
}

// Replaces one range as typing does: through the protocol, in the typing attributes, joining the
// current run of typing when it continues it.
void TextView::typingReplace(Range range, const QString& text)
{
    const bool continues = continuesTypingRun(range, text.isEmpty());
    const qint64 lengthBefore = m_storage->length();
    m_inTypingChange = true;
    const bool allowed = shouldChangeTextInRange(range, text);
    m_inTypingChange = false;
    if (!allowed) {
        // A delegate that made a change of its own in place of the typing (a typed link) is no refusal.
        if (m_storage->length() == lengthBefore)
            QApplication::beep();
        return;
    }
    UndoManager* undo = undoManager();
    const bool recording = undo && undo->isUndoRegistrationEnabled();
    if (!recording)
        breakUndoCoalescing();
    if (recording && !continues) {
        m_typingRun = std::make_shared<TypingRun>(TypingRun { { range.location, 0 }, MutableAttributedString::create() });
        QPointer<TextView> view(this);
        Ref<TextStorage> storage(*m_storage);
        std::shared_ptr<TypingRun> run = m_typingRun;
        undo->registerUndo(storage.ptr(), [view, storage, run, undo] {
            undoReplacement(view, *storage, { run->inserted }, { run->removed->copy() }, undo);
        });
        undo->setActionName(localizedString("Typing"));
    }
    if (recording && m_typingRun) {
        TypingRun& run = *m_typingRun;
        // Deleted text before the run's insertion goes in front of what the run removed; deleted
        // inserted text simply leaves the run.
        const qint64 ownFrom = std::max(range.location, run.inserted.location);
        const qint64 ownLength = std::max<qint64>(0, range.end() - ownFrom);
        if (range.location < run.inserted.location) {
            Range before { range.location, run.inserted.location - range.location };
            run.removed->insertAttributedString(*m_storage->attributedSubstringFromRange(before), 0);
            run.inserted.location = range.location;
        } else if (!continues || range.length > ownLength) {
            run.removed->appendAttributedString(*m_storage->attributedSubstringFromRange(range));
        }
        run.inserted.length = std::max<qint64>(0, run.inserted.length - ownLength) + text.size();
    }
    m_storage->replaceCharactersInRange(range, text, typingAttributes());
    m_lastTyping.start();
    m_inTypingChange = true;
    setSelectedRange({ range.location + text.size(), 0 });
    m_inTypingChange = false;
    didChangeText();
    scrollRangeToVisible(selectedRange());
}

void TextView::insertText(const QString& text, Range replacementRange)
{
    if (!m_storage || !m_editable)
        return;
    if (hasMarkedText()) {
        // The marked text goes unrecorded; the committed text takes its place as typing.
        const Range marked = m_markedRange;
        unmarkText();
        UndoManager* undo = undoManager();
        if (undo)
            undo->disableUndoRegistration();
        m_storage->replaceCharactersInRange(marked, QString());
        if (undo)
            undo->enableUndoRegistration();
        replacementRange = { marked.location, 0 };
    }
    QList<Range> ranges = replacementRange.location != NotFound ? QList<Range> { replacementRange } : rangesForUserTextChange();
    if (ranges.isEmpty())
        return;
    QString typed = m_checker->substituteTyping(text, ranges.first().location);
    if (ranges.size() == 1) {
        typingReplace(ranges.first(), typed);
        m_checker->didType(typed, selectedRange().location);
        return;
    }
    // Typing over several ranges replaces each of them, as one undo step of its own.
    QStringList replacements;
    for (qsizetype i = 0; i < ranges.size(); ++i)
        replacements.append(typed);
    if (!shouldChangeTextInRanges(ranges, replacements)) {
        QApplication::beep();
        return;
    }
    m_storage->beginEditing();
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        m_storage->replaceCharactersInRange(ranges[i], typed, typingAttributes());
    m_storage->endEditing();
    qint64 shift = 0;
    for (Range range : ranges)
        shift += typed.size() - range.length;
    setSelectedRange({ ranges.last().end() + shift, 0 });
    didChangeText();
}

bool TextView::insertAttributedText(const AttributedString& text, Range range, const QString& actionName)
{
    if (!m_storage || !shouldChangeTextInRange(range, text.string()))
        return false;
    if (actionName.size() && undoManager())
        undoManager()->setActionName(actionName);
    if (m_richText)
        m_storage->replaceCharactersInRange(range, text);
    else
        m_storage->replaceCharactersInRange(range, text.string(), typingAttributes());
    setSelectedRange({ range.location + text.length(), 0 });
    didChangeText();
    scrollRangeToVisible(selectedRange());
    return true;
}

void TextView::deleteRanges(const QList<Range>& ranges, const QString& actionName)
{
    QList<Range> nonEmpty;
    for (Range range : ranges) {
        if (range.length > 0)
            nonEmpty.append(range);
    }
    if (nonEmpty.isEmpty())
        return;
    if (!shouldChangeTextInRanges(nonEmpty, QStringList(QList<QString>(nonEmpty.size())))) {
        QApplication::beep();
        return;
    }
    if (actionName.size() && undoManager())
        undoManager()->setActionName(actionName);
    m_storage->beginEditing();
    for (qsizetype i = nonEmpty.size() - 1; i >= 0; --i)
        m_storage->replaceCharactersInRange(nonEmpty[i], QString());
    m_storage->endEditing();
    qint64 removedBefore = 0;
    for (qsizetype i = 0; i + 1 < nonEmpty.size(); ++i)
        removedBefore += nonEmpty[i].length;
    setSelectedRange({ nonEmpty.last().location - removedBefore, 0 });
    didChangeText();
    scrollRangeToVisible(selectedRange());
}

// Marked text ------------------------------------------------------------------------------------------

void TextView::setMarkedText(const QString& text, qint64 caretInText)
{
    if (!m_storage || !m_editable)
        return;
    // Composition is not an edit of its own: it is neither asked about nor recorded; the committed text is.
    UndoManager* undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    Range target = hasMarkedText() ? m_markedRange : selectedRange();
    m_storage->replaceCharactersInRange(target, text, typingAttributes());
    if (undo)
        undo->enableUndoRegistration();
    m_markedRange = text.isEmpty() ? Range { NotFound, 0 } : Range { target.location, text.size() };
    m_inTypingChange = true;
    setSelectedRange({ target.location + std::clamp<qint64>(caretInText, 0, text.size()), 0 });
    m_inTypingChange = false;
    viewport()->update();
}

void TextView::unmarkText()
{
    m_markedRange = { NotFound, 0 };
    viewport()->update();
}

} // namespace qv
