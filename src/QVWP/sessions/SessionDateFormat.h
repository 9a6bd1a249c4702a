#pragma once

// Private to the sessions: the stored date form "yyyy-MM-dd HH:mm:ss ZZZ" (for example
// "2024-03-05 14:30:00 +0100"), read and written with the en_US_POSIX locale and the Gregorian calendar so
// that it never depends on the user's language or calendar.

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv::sessiondate {

enum class Zone { Current, UTC };

// The date in the stored form, in the system's current time zone or in UTC.
QString format(const QDateTime& date, Zone zone = Zone::Current);

// The date a whole string in the stored form names (the zone is the one written in it); nothing when
// the string is not in that form.
std::optional<QDateTime> parse(const QString& text);

} // namespace qv::sessiondate
