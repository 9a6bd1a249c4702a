#include "QVWP/storage/QVWPWordAdditions.h"

#include "platform/foundation/WordBoundaries.h"

#include <QLocale>

#include <algorithm>

namespace QVWPAdditions {

namespace {

const QString RootLocale = QStringLiteral("root");

// How far from an edit the running count looks for the blanks around it, before it asks the iterator
// for the neighbouring words instead (text without blanks: long words, ideographs).
constexpr qint64 EditReach = 256;

// The words overlapping `part` (not empty), each clipped to `range`.
QList<qv::Range> clippedWords(const qv::WordBoundaries& words, qv::Range part, qv::Range range)
{
    QList<qv::Range> result;
    for (const qv::Range& word : words.wordsInRange(part))
        result.append(qv::Range::intersection(word, range));
    return result;
}

// The first or last word of `range` (clipped to it): words are looked up in a window that grows from the
// wanted end, so a long range without words near that end costs only what its words cost.
std::optional<qv::Range> edgeWord(const qv::WordBoundaries& words, qv::Range range, bool last)
{
    for (qint64 window = 64;; window *= 4) {
        qint64 size = std::min(window, range.length);
        qv::Range part = last ? qv::Range { range.end() - size, size } : qv::Range { range.location, size };
        QList<qv::Range> found = clippedWords(words, part, range);
        if (!found.isEmpty())
            return last ? found.last() : found.first();
        if (size == range.length)
            return std::nullopt;
    }
}

// A picture or a marker's icon stands in the text as one object character. Inside a word it leaves the
// word whole, so a bookmark shown in the middle of a word counts as the same text with the bookmark
// hidden (the icon gone, the marker on a letter): no count depends on which markers show.
constexpr char16_t ObjectCharacter = 0xFFFC;

// Whether the words ending at `runStart` and starting at `runEnd`, with only object characters between
// them, read as one word without those characters. Their characters near the run decide it.
bool halvesOfOneWord(const qv::WordBoundaries& words, qint64 runStart, qint64 runEnd)
{
    const qv::Range before = words.wordAtIndex(runStart - 1);
    const qv::Range after = words.wordAtIndex(runEnd);
    if (before.location == qv::NotFound || before.end() != runStart || after.location != runEnd)
        return false;
    constexpr qint64 Near = 16;
    const QString& text = words.text();
    qint64 headStart = std::max(before.location, runStart - Near);
    if (headStart > before.location && text.at(headStart).isLowSurrogate())
        --headStart;
    qint64 tailEnd = std::min(after.end(), runEnd + Near);
    if (tailEnd < after.end() && text.at(tailEnd - 1).isHighSurrogate())
        ++tailEnd;
    const QString together = text.mid(headStart, runStart - headStart) + text.mid(runEnd, tailEnd - runEnd);
    return qv::WordBoundaries(together, wordLocale()).countWordsInRange({ 0, together.size() }) == 1;
}

// How many runs of object characters inside `range` (clipped to the text) join two halves of one word
// that both lie in the range: each such word was counted twice.
qint64 wordsJoinedByObjects(const qv::WordBoundaries& words, qv::Range range)
{
    const char16_t* characters = reinterpret_cast<const char16_t*>(words.text().utf16());
    const char16_t* const end = characters + range.end();
    qint64 joined = 0;
    for (const char16_t* found = std::find(characters + range.location, end, ObjectCharacter); found != end;) {
        const qint64 runStart = found - characters;
        const char16_t* const runEnd = std::find_if(found, end, [](char16_t c) { return c != ObjectCharacter; });
        if (runStart > range.location && runEnd != end && halvesOfOneWord(words, runStart, runEnd - characters))
            ++joined;
        found = std::find(runEnd, end, ObjectCharacter);
    }
    return joined;
}

} // namespace

QString wordLocale()
{
    // Asked around every edit: the name is made again only when the default locale changes.
    thread_local QLocale last;
    thread_local QString name = last.name();
    const QLocale current;
    if (current != last) {
        last = current;
        name = last.name();
    }
    return name;
}

qv::Range wordRangeForCharRange(const qv::WordBoundaries& words, qv::Range range)
{
    if (words.text().isEmpty())
        return range;
    qint64 start = words.nextWordFromIndex(range.location, false);
    qint64 end = words.nextWordFromIndex(range.end(), true);
    if (end == qv::NotFound)
        end = range.end();
    start = std::min(start, range.location);
    end = std::max(end, range.end());
    return { start, end - start };
}

qv::Range wordRangeForCharRange(const qv::AttributedString& text, qv::Range range)
{
    if (text.length() == 0)
        return range;
    qv::WordBoundaries words(text.string(), wordLocale());
    return wordRangeForCharRange(words, range);
}

qint64 wordsInRange(const qv::WordBoundaries& words, qv::Range range)
{
    qv::Range limited = range.clippedToLength(words.text().size());
    return limited.length == 0 ? 0 : words.countWordsInRange(limited) - wordsJoinedByObjects(words, limited);
}

qint64 wordsInRange(const qv::AttributedString& text, qv::Range range)
{
    if (range.clippedToLength(text.length()).length == 0)
        return 0;
    qv::WordBoundaries words(text.string(), wordLocale());
    return wordsInRange(words, range);
}

qv::Range wordRangeForEdit(const qv::WordBoundaries& words, qv::Range range)
{
    const qv::Range widened = wordRangeForCharRange(words, range);
    if (words.text().isEmpty())
        return widened;
    const qint64 start = widened.location > 0 ? std::min(widened.location, words.nextWordFromIndex(widened.location - 1, false)) : 0;
    qint64 end = words.nextWordFromIndex(widened.end(), true);
    end = end == qv::NotFound ? widened.end() : std::max(end, widened.end());
    return { start, end - start };
}

WordCountEdit wordsBeforeEdit(const QString& text, qv::Range range)
{
    qv::WordBoundaries words(text, wordLocale());
    // Between the blanks around the edit when they are near (no word crosses a blank, so the words
    // outside stay as they are), else the neighbouring words found by the iterator.
    const std::optional<qv::Range> bounded = words.blankBoundedRange(range, EditReach);
    const qv::Range stretch = bounded ? *bounded : wordRangeForEdit(words, range);
    return { stretch, wordsInRange(words, stretch) };
}

qint64 wordsAfterEdit(const QString& text, const WordCountEdit& edit, qint64 changeInLength)
{
    qv::WordBoundaries words(text, wordLocale());
    return wordsInRange(words, { edit.stretch.location, edit.stretch.length + changeInLength });
}

std::optional<QString> lastWordInRange(const qv::AttributedString& text, qv::Range range, qv::Range* wordRange)
{
    qv::Range limited = range.clippedToLength(text.length());
    const QString string = text.string();
    std::optional<qv::Range> last;
    if (limited.length > 0) {
        qv::WordBoundaries words(string, RootLocale);
        last = edgeWord(words, limited, true);
    }
    if (wordRange)
        *wordRange = last.value_or(qv::Range { qv::NotFound, 0 });
    if (!last)
        return std::nullopt;
    return string.mid(last->location, last->length);
}

qv::Range nextWordForwardFromLocation(const qv::AttributedString& text, qint64 location)
{
    const qint64 length = text.length();
    qint64 start = std::clamp<qint64>(location, 0, length);
    if (start >= length)
        return { qv::NotFound, 0 };
    qv::WordBoundaries words(text.string(), wordLocale());
    return edgeWord(words, { start, length - start }, false).value_or(qv::Range { qv::NotFound, 0 });
}

qv::Range nextWordBackwardFromLocation(const qv::AttributedString& text, qint64 location)
{
    qint64 end = std::clamp<qint64>(location, 0, text.length());
    if (end == 0)
        return { qv::NotFound, 0 };
    qv::WordBoundaries words(text.string(), wordLocale());
    return edgeWord(words, { 0, end }, true).value_or(qv::Range { qv::NotFound, 0 });
}

} // namespace QVWPAdditions
