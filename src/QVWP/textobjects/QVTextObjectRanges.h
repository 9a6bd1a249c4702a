#pragma once

// Ranges of the objects that ride in text, as they come back from archives and pasteboards.
//
// A stored range string is read leniently (the first two integers, a missing one 0), but a range that
// could never lie in a text (a negative location or length, or one whose end overflows) reads as (0, 0).
// Before a decoded object's range is used against a text it must fit that text (`fitsText`).

#include "platform/foundation/Range.h"

#include <QString>

namespace QVTextObjectRanges {

qv::Range decodedRange(const QString& rangeString);
bool fitsText(qv::Range range, qint64 textLength);

// True when the two ranges share at least one character.
bool overlap(qv::Range a, qv::Range b);

} // namespace QVTextObjectRanges
