/*
 * Range arithmetic on half-open intervals, where the end is the first index past the range, plus a
 * text form. The functions work on values and keep no state.
 */
#include "platform/foundation/Range.h"

#include <algorithm>

namespace qv {

// Ranges that merely touch give an empty range at the meeting point: {0, 5} and {5, 3} give {5,
// 0}. Ranges with a gap between them give {0, 0}.
Range Range::intersection(Range a, Range b)
{
    qint64 start = std::max(a.location, b.location);
    qint64 stop = std::min(a.end(), b.end());
    if (stop < start)
        return { 0, 0 };
    return { start, stop - start };
}

// Any gap is covered too: {0, 2} and {5, 3} give {0, 8}.
Range Range::unionOf(Range a, Range b)
{
    qint64 start = std::min(a.location, b.location);
    qint64 stop = std::max(a.end(), b.end());
    return { start, stop - start };
}

Range Range::clippedToLength(qint64 textLength) const
{
    if (location >= textLength)
        return { textLength, 0 };
    const qint64 start = std::max<qint64>(location, 0);
    qint64 stop = 0;
    // An end beyond what a number holds lies past any text (or before it).
    if (__builtin_add_overflow(location, length, &stop))
        stop = length > 0 ? textLength : start;
    // Start cannot exceed textLength here, as the clamp requires. {-3, 5} in a text of 10 has
    // start 0 and stop 2, giving {0, 2}.
    stop = std::clamp(stop, start, textLength);
    return { start, stop - start };
}

QString Range::toString() const
{
    return QStringLiteral("{%1, %2}").arg(location).arg(length);
}

Range Range::fromString(const QString& text)
{
    qint64 numbers[2] = { 0, 0 };
    int found = 0;
    qsizetype i = 0;
    while (i < text.size() && found < 2) {
        if (text[i].isDigit() || (text[i] == QLatin1Char('-') && i + 1 < text.size() && text[i + 1].isDigit())) {
            qsizetype start = i++;
            while (i < text.size() && text[i].isDigit())
                ++i;
            numbers[found++] = text.mid(start, i - start).toLongLong();
        } else {
            ++i;
        }
    }
    return { numbers[0], numbers[1] };
}

} // namespace qv
