#include "platform/foundation/WordBoundaries.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/ubrk.h>

namespace qv {

WordBoundaries::WordBoundaries(QString text, const QString& locale)
    : m_text(std::move(text))
{
    UErrorCode status = U_ZERO_ERROR;
    QByteArray localeId = icu::localeId(locale);
    m_iterator = ubrk_open(UBRK_WORD, locale.isEmpty() ? nullptr : localeId.constData(), icu::chars(m_text), icu::length(m_text), &status);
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
    if (m_iterator)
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

QList<Range> WordBoundaries::wordsInRange(Range range) const
{
    QList<Range> words;
    qint64 length = m_text.size();
    if (!m_iterator || length == 0)
        return words;
    const Range clipped = range.clippedToLength(length);
    const qint64 start = clipped.location;
    const qint64 end = clipped.end();
    if (start == length)
        return words;
    Segment segment = segmentAt(start);
    while (true) {
        bool overlaps = segment.start < end || (segment.start == start && start == end);
        if (!overlaps || segment.end <= segment.start)
            break;
        if (segment.isWord)
            words.append({ segment.start, segment.end - segment.start });
        if (segment.end >= length)
            break;
        segment = segmentStartingAt(segment.end);
    }
    return words;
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
