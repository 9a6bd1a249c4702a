#pragma once

// A range of UTF-16 code units (or of items): location and length, signed 64-bit. `NotFound` marks
// "no location".

#include <QString>

#include <cstdint>
#include <limits>

namespace qv {

inline constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

struct Range {
    qint64 location { 0 };
    qint64 length { 0 };

    constexpr qint64 end() const { return location + length; }
    constexpr bool contains(qint64 index) const { return index >= location && index < end(); }
    constexpr bool isEmpty() const { return length == 0; }
    constexpr bool operator==(const Range&) const = default;

    // The overlap of two ranges; a zero-length range at max(locations) when they do not meet.
    static Range intersection(Range a, Range b);
    static Range unionOf(Range a, Range b);

    // The part of this range inside a text of `textLength`: an empty range at the end when it starts past
    // it, an empty range at its clipped start when it is negative or ends before the text.
    Range clippedToLength(qint64 textLength) const;

    // "{12, 40}" and back; parsing is lenient like its platform counterpart: the first two integers found.
    QString toString() const;
    static Range fromString(const QString& text);
};

} // namespace qv
