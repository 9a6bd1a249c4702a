/*
 * Checks two ways of showing a count of seconds, as a plain number in a chosen unit or as hours,
 * minutes and seconds, and the reading of plain numbers back into seconds. The unit setting drives
 * both directions: showing divides the seconds by the unit's length, reading multiplies by it. The
 * clock form has no reverse, so clock text is refused even when that form is switched on.
 */
#include "QVWP/formatters/QXTimeIntervalFormatter.h"

#include "QVWP/formatters/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(TimeIntervalFormatter, HoursMinutesSecondsForm)
{
    struct Case {
        double seconds;
        const char* expected;
    };
    // 3725 = 1 * 3600 + 2 * 60 + 5. Hours are not carried into days: 360061 seconds give 100
    // hours, and the field grows to three digits.
    const Case cases[] = {
        { 3725, "01:02:05" },
        { 59, "00:00:59" },
        { 0, "00:00:00" },
        // Whole seconds are rounded (halves away from zero) before the split, so no part reads 60.
        { 59.5, "00:01:00" },
        { 3599.6, "01:00:00" },
        { 61.4, "00:01:01" },
        { 3600, "01:00:00" },
        { 360000 + 61, "100:01:01" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXTimeIntervalFormatter::timeStringForTime(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

TEST(TimeIntervalFormatter, ShowsUnitsOrTheClockForm)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        quint64 units;
        bool hms;
        double seconds;
        const char* expected;
    };
    // The clock form applies to minutes and hours; days and weeks stay plain numbers even with the
    // flag set, so 3725 / 86400 = 0.0431 shows as 0.043.
    const Case cases[] = {
        { QXTimeIntervalFormatter::Minutes, false, 90, "1.5" },
        { QXTimeIntervalFormatter::Hours, false, 5400, "1.5" },
        { QXTimeIntervalFormatter::Days, false, 43200, "0.5" },
        { QXTimeIntervalFormatter::Weeks, false, 1209600, "2" },
        { 7, false, 120, "2" }, // units above 3 count as minutes
        { QXTimeIntervalFormatter::Minutes, true, 3725, "01:02:05" },
        { QXTimeIntervalFormatter::Hours, true, 3725, "01:02:05" },
        { QXTimeIntervalFormatter::Days, true, 3725, "0.043" },
        { QXTimeIntervalFormatter::Weeks, true, 604800, "1" },
    };
    QXTimeIntervalFormatter formatter;
    for (const Case& c : cases) {
        formatter.setTimeIntervalUnits(c.units);
        formatter.setUseHMSTimeFormat(c.hms);
        EXPECT_EQ(formatter.stringForObjectValue(c.seconds), QString::fromUtf8(c.expected)) << c.units << " " << c.hms << " " << c.seconds;
    }
    // A null value has no text at all, which differs from an empty string.
    EXPECT_EQ(formatter.stringForObjectValue(qv::Value()), std::nullopt);
    QLocale::setDefault(QLocale::c());
}

TEST(TimeIntervalFormatter, ReadsNumbersInUnitsAsSeconds)
{
    QXTimeIntervalFormatter formatter;
    formatter.setLocale(QLocale::c());
    formatter.setTimeIntervalUnits(QXTimeIntervalFormatter::Hours);
    qv::Value value;
    QString error;
    ASSERT_TRUE(formatter.getObjectValue(&value, QStringLiteral("2.5"), &error));
    EXPECT_DOUBLE_EQ(value.toDouble(), 9000.0);
    EXPECT_DOUBLE_EQ(formatter.timeIntervalForValueInUnits(2), 7200.0);
    EXPECT_DOUBLE_EQ(formatter.valueInUnitsForTimeInterval(1800), 0.5);

    // The clock form is for showing only.
    formatter.setUseHMSTimeFormat(true);
    // A failed read leaves the output untouched, so value still holds the 2.5 * 3600 = 9000 from
    // the read above.
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("01:02:05"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_DOUBLE_EQ(value.toDouble(), 9000.0);
}

} // namespace
