// Completion of the partial word before the insertion point.

#include "platform/ui/textview/TextView.h"

#include "platform/foundation/WordBoundaries.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/CompletionPopup.h"
#include "platform/ui/textview/TextViewDelegate.h"

#include <QSet>

namespace qv {

namespace {

// Words for completion are gathered near the insertion point only, so completing costs the same in any
// text.
constexpr qint64 CompletionWindow = 20000;

} // namespace

// Takes the word around the character before the insertion point and cuts it off at the insertion
// point: with a word at 10 to 15 and the insertion point at 13, the result is { 10, 3 }.
Range TextView::rangeForUserCompletion() const
{
    if (!m_storage || m_selectedRanges.size() != 1)
        return { NotFound, 0 };
    const qint64 caret = selectedRange().end();
    if (caret == 0)
        return { NotFound, 0 };
    WordBoundaries words(m_storage->string());
    Range word = words.wordAtIndex(caret - 1);
    if (word.location == NotFound)
        return { NotFound, 0 };
    return { word.location, caret - word.location };
}

// Reads m_storage without a null check, so a caller must have a storage first.
QStringList TextView::completionsForPartialWordRange(Range range, qint64* index)
{
    const QString text = m_storage->string();
    const QString partial = text.mid(range.location, range.length);
    // Both ends are clamped to the text before the length is taken: a location of 5000 gives a
    // start of 0 and an end of at most 25000.
    const Range near { std::max<qint64>(0, range.location - CompletionWindow),
        std::min<qint64>(text.size(), range.location + CompletionWindow) - std::max<qint64>(0, range.location - CompletionWindow) };
    QStringList found;
    QSet<QString> seen;
    WordBoundaries words(text);
    for (Range word : words.wordsInRange(near)) {
        // Passes over the word being completed, which starts at the same location, and words too
        // short to extend the partial one.
        if (word.location == range.location || word.length <= partial.size())
            continue;
        const QString candidate = text.mid(word.location, word.length);
        // Matching ignores case but the duplicate check does not, so "Hello" and "hello" can both
        // be offered for "he".
        if (candidate.startsWith(partial, Qt::CaseInsensitive) && !seen.contains(candidate)) {
            seen.insert(candidate);
            found.append(candidate);
        }
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (index)
        *index = 0;
    // The delegate's list replaces the one gathered here, and it can change the index, already set
    // to 0.
    if (m_delegate)
        found = m_delegate->textViewCompletions(*this, found, range, index);
    return found;
}

void TextView::insertCompletion(const QString& word, Range range, int movement, bool isFinal)
{
    if (!isFinal || movement == TextMovement::Cancel || word.isEmpty())
        return;
    range = range.clippedToLength(m_storage->length());
    // A refusal must come before the storage is touched; didChangeText() then isn't called either.
    if (!shouldChangeTextInRange(range, word))
        return;
    m_storage->replaceCharactersInRange(range, word, typingAttributes());
    setSelectedRange({ range.location + word.size(), 0 });
    didChangeText();
}

// Can be null until complete() has created the popup.
CompletionPopup* TextView::completionPopup() const { return m_completion.data(); }

void TextView::complete()
{
    if (!m_completion)
        m_completion = new CompletionPopup(*this);
    m_completion->showCompletions();
}

} // namespace qv
