/*
 * Converts between seconds and the chosen units through one factor, secondsPerUnit, so showing and
 * reading stay inverse. Showing prints the converted number with the inherited number settings or,
 * when that is switched on and the units are not days or weeks, the clock form. Reading expects a
 * plain number of units, whichever form is shown.
 */
#include "QVWP/formatters/QXTimeIntervalFormatter.h"

#include <cmath>

QString QXTimeIntervalFormatter::timeStringForTime(double seconds)
{
    // Rounding to whole seconds comes first, so that 59.5 s reads 00:01:00 rather than 00:00:60.
    // Hours and minutes are whole single-precision numbers taken off the total in turn.
    double rest = std::round(seconds);
    // 3725 s gives 1 hour and leaves 125, then 2 minutes and leaves 5, so the text is 01:02:05.
    const float hours = std::floor(float(rest / 3600.0));
    if (hours > 0)
        rest -= double(hours) * 3600.0;
    const float minutes = std::floor(float(rest / 60.0));
    if (minutes > 0)
        rest -= double(minutes) * 60.0;
    return QString::asprintf("%2.2d:%2.2d:%2.2d", int(hours), int(minutes), int(rest));
}

double QXTimeIntervalFormatter::secondsPerUnit() const
{
    switch (m_timeIntervalUnits) {
    case Hours:
        return 3600.0;
    case Days:
        return 86400.0;
    case Weeks:
        return 604800.0;
    default:
        return 60.0;
    }
}

double QXTimeIntervalFormatter::valueInUnitsForTimeInterval(double seconds) const
{
    return seconds / secondsPerUnit();
}

double QXTimeIntervalFormatter::timeIntervalForValueInUnits(double value) const
{
    return value * secondsPerUnit();
}

std::optional<QString> QXTimeIntervalFormatter::stringForObjectValue(const qv::Value& value) const
{
    if (value.isNull())
        return std::nullopt;
    const double seconds = value.toDouble();
    if (m_useHMSTimeFormat && m_timeIntervalUnits != Days && m_timeIntervalUnits != Weeks)
        return timeStringForTime(seconds);
    return stringFromNumber(valueInUnitsForTimeInterval(seconds));
}

bool QXTimeIntervalFormatter::getObjectValue(qv::Value* value, const QString& string, QString* errorDescription) const
{
    qv::Value number;
    // Parsing into a local keeps the caller's value unchanged on failure; 1.5 with hours chosen
    // then becomes 5400 s.
    if (!NumberFormatter::getObjectValue(&number, string, errorDescription))
        return false;
    if (value)
        *value = timeIntervalForValueInUnits(number.toDouble());
    return true;
}
