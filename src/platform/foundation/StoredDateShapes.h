#pragma once

// Stored dates of one fixed shape read without the ICU date formatter, whose making loads the calendar,
// zone and locale data. The shape is written with '0' for a digit and '+' for the zone offset's sign
// ('+' or '-'); any other character stands for itself. Its digit groups are, in order, the year (four
// digits), month, day, hour, minute, second, offset hours and offset minutes (two each).
//
// Only what the formatter would read as the same instant is answered: a year from 1600 on (before it the
// formatter's calendar is not the one QDate counts in), a valid day and time, an offset of at most 14
// hours. Any other text has no answer here and is left to the formatter, which knows every form its
// pattern allows.

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace qv {

// "yyyy-MM-dd'T'HH:mm:ssZZZ", as comments' dates are stored in texts.
inline constexpr QStringView CompactStoredDateShape = u"0000-00-00T00:00:00+0000";
// "yyyy-MM-dd HH:mm:ss ZZZ", as writing sessions' dates are stored.
inline constexpr QStringView SpacedStoredDateShape = u"0000-00-00 00:00:00 +0000";

// The instant `text` names in `shape`, as a UTC date; none when it is not of the shape or not answered
// here (see above).
std::optional<QDateTime> readStoredDateOfShape(QStringView text, QStringView shape);

} // namespace qv
