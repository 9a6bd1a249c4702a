#include "platform/foundation/WordBoundaries.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/ubrk.h>

#include <vector>

namespace qv {

namespace {

// Iterators not in use, by locale id, for this thread. A few locales at most are ever asked for; a set
// of boundaries alive while another is made simply opens one more.
class IteratorPool {
public:
    ~IteratorPool()
    {
        for (const Entry& entry : m_entries)
            ubrk_close(entry.iterator);
    }

    UBreakIterator* take(const QString& locale)
    {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->locale == locale) {
                UBreakIterator* iterator = it->iterator;
                m_entries.erase(std::next(it).base());
                return iterator;
            }
        }
        return nullptr;
    }

    void give(const QString& locale, UBreakIterator* iterator)
    {
        if (m_entries.size() >= MaximumKept) {
            ubrk_close(m_entries.front().iterator);
            m_entries.erase(m_entries.begin());
        }
        m_entries.push_back({ locale, iterator });
    }

private:
    static constexpr size_t MaximumKept = 8;
    struct Entry {
        QString locale;
        UBreakIterator* iterator;
    };
    std::vector<Entry> m_entries;
};

IteratorPool& iteratorPool()
{
    thread_local IteratorPool pool;
    return pool;
}

} // namespace

WordBoundaries::WordBoundaries(QString text, const QString& locale)
    : m_text(std::move(text))
    , m_locale(locale)
{
    UErrorCode status = U_ZERO_ERROR;
    if (UBreakIterator* kept = iteratorPool().take(m_locale)) {
        ubrk_setText(kept, icu::chars(m_text), icu::length(m_text), &status);
        if (U_SUCCESS(status)) {
            m_iterator = kept;
            return;
        }
        ubrk_close(kept);
        status = U_ZERO_ERROR;
    }
    const QByteArray localeId = icu::localeId(m_locale);
    m_iterator = ubrk_open(UBRK_WORD, m_locale.isEmpty() ? nullptr : localeId.constData(), icu::chars(m_text), icu::length(m_text), &status);
    if (U_FAILURE(status)) {
        // Only a broken ICU data install gets here; the text then simply has no words.
        qWarning("WARNING: word break iterator unavailable: %s", u_errorName(status));
        if (m_iterator)
            ubrk_close(m_iterator);
        m_iterator = nullptr;
    }
}

WordBoundaries::~WordBoundaries()
{
    if (!m_iterator)
        return;
    // The kept iterator must not point at a text that goes away with us.
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(m_iterator, nullptr, 0, &status);
    if (U_SUCCESS(status))
        iteratorPool().give(m_locale, m_iterator);
    else
        ubrk_close(m_iterator);
}

WordBoundaries::Segment WordBoundaries::segmentStartingAt(qint64 start) const
{
    int32_t end = ubrk_following(m_iterator, static_cast<int32_t>(start));
    if (end == UBRK_DONE)
        return { start, start, false };
    // The rule status of a boundary describes the segment that ends there.
    int32_t status = ubrk_getRuleStatus(m_iterator);
    return { start, end, status >= UBRK_WORD_NONE_LIMIT };
}

WordBoundaries::Segment WordBoundaries::segmentAt(qint64 index) const
{
    int32_t start = ubrk_preceding(m_iterator, static_cast<int32_t>(index + 1));
    if (start == UBRK_DONE)
        start = 0;
    return segmentStartingAt(start);
}

WordBoundaries::Segment WordBoundaries::nextSegment(qint64 start) const
{
    // Stepping on from the current boundary reads the iterator's cache; `following` would look it up.
    int32_t end = ubrk_next(m_iterator);
    if (end == UBRK_DONE)
        return { start, start, false };
    return { start, end, ubrk_getRuleStatus(m_iterator) >= UBRK_WORD_NONE_LIMIT };
}

template<typename Visit>
void WordBoundaries::forEachWordInRange(Range range, Visit&& visit) const
{
    const qint64 length = m_text.size();
    if (!m_iterator || length == 0)
        return;
    const Range clipped = range.clippedToLength(length);
    const qint64 start = clipped.location;
    const qint64 end = clipped.end();
    if (start == length)
        return;
    Segment segment = segmentAt(start);
    while (true) {
        bool overlaps = segment.start < end || (segment.start == start && start == end);
        if (!overlaps || segment.end <= segment.start)
            break;
        if (segment.isWord)
            visit(Range { segment.start, segment.end - segment.start });
        if (segment.end >= length)
            break;
        segment = nextSegment(segment.end);
    }
}

QList<Range> WordBoundaries::wordsInRange(Range range) const
{
    QList<Range> words;
    forEachWordInRange(range, [&](Range word) { words.append(word); });
    return words;
}

qint64 WordBoundaries::countWordsInRange(Range range) const
{
    qint64 count = 0;
    forEachWordInRange(range, [&](Range) { ++count; });
    return count;
}

Range WordBoundaries::wordAtIndex(qint64 index) const
{
    if (!m_iterator || index < 0 || index >= m_text.size())
        return { NotFound, 0 };
    Segment segment = segmentAt(index);
    return segment.isWord ? Range { segment.start, segment.end - segment.start } : Range { NotFound, 0 };
}

qint64 WordBoundaries::nextWordFromIndex(qint64 index, bool forward) const
{
    qint64 length = m_text.size();
    if (!m_iterator)
        return forward ? NotFound : 0;
    index = std::clamp<qint64>(index, 0, length);
    if (forward) {
        if (index >= length)
            return NotFound;
        for (Segment segment = segmentAt(index);; segment = segmentStartingAt(segment.end)) {
            if (segment.isWord)
                return segment.end;
            if (segment.end >= length || segment.end <= segment.start)
                return NotFound;
        }
    }
    if (length == 0)
        return 0;
    // A word that ends at or runs over `index`, else one that starts exactly there, counts as before it.
    if (index > 0) {
        Segment segment = segmentAt(index - 1);
        if (segment.isWord)
            return segment.start;
    }
    if (index < length) {
        Segment segment = segmentAt(index);
        if (segment.isWord && segment.start == index)
            return index;
    }
    qint64 start = index > 0 ? segmentAt(index - 1).start : 0;
    while (start > 0) {
        int32_t previous = ubrk_preceding(m_iterator, static_cast<int32_t>(start));
        if (previous == UBRK_DONE)
            break;
        Segment before = segmentStartingAt(previous);
        if (before.isWord)
            return before.start;
        start = previous;
    }
    return 0;
}

} // namespace qv
