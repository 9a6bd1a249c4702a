/*
 * Turns stored range strings into usable ranges and tests ranges against a text or each other.
 */
#include "QVWP/textobjects/QVTextObjectRanges.h"

#include <limits>

namespace QVTextObjectRanges {

qv::Range decodedRange(const QString& rangeString)
{
    qv::Range range = qv::Range::fromString(rangeString);
    if (range.location < 0 || range.length < 0 || range.location > std::numeric_limits<qint64>::max() - range.length)
        return {};
    return range;
}

bool fitsText(qv::Range range, qint64 textLength)
{
    // Subtracts because location + length could overflow: in a text of 10, (8, 3) fails as 3 > 2.
    return range.location >= 0 && range.length >= 0 && range.location <= textLength && range.length <= textLength - range.location;
}

bool overlap(qv::Range a, qv::Range b) { return a.location < b.end() && b.location < a.end(); }

} // namespace QVTextObjectRanges
