#pragma once

// Shows durations kept in seconds as a number of minutes, hours, days or weeks, or as
// hours:minutes:seconds, and reads a number in the chosen units back as seconds.

#include "QVWP/formatters/NumberFormatter.h"

class QXTimeIntervalFormatter : public qv::NumberFormatter {
public:
    // Units: 0 (and any value above 3) minutes, 1 hours, 2 days, 3 weeks.
    static constexpr quint64 Minutes = 0;
    static constexpr quint64 Hours = 1;
    static constexpr quint64 Days = 2;
    static constexpr quint64 Weeks = 3;

    // "hh:mm:ss", each part at least two digits; hours above 99 take more.
    static QString timeStringForTime(double seconds);

    double valueInUnitsForTimeInterval(double seconds) const;
    double timeIntervalForValueInUnits(double value) const;

    // The hours:minutes:seconds form when it is on and the units are not days or weeks; else the
    // number of units. No value, no text.
    std::optional<QString> stringForObjectValue(const qv::Value& value) const override;
    // A number of units as seconds; an hours:minutes:seconds text does not read.
    bool getObjectValue(qv::Value* value, const QString& string, QString* errorDescription) const override;

    quint64 timeIntervalUnits() const { return m_timeIntervalUnits; }
    void setTimeIntervalUnits(quint64 units) { m_timeIntervalUnits = units; }
    bool useHMSTimeFormat() const { return m_useHMSTimeFormat; }
    void setUseHMSTimeFormat(bool use) { m_useHMSTimeFormat = use; }

    QString className() const override { return QStringLiteral("QXTimeIntervalFormatter"); }

private:
    double secondsPerUnit() const;

    bool m_useHMSTimeFormat { false };
    quint64 m_timeIntervalUnits { Minutes };
};
