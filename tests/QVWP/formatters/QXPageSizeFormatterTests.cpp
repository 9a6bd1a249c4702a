/*
 * Checks how a page size in points becomes text: each side is converted to the chosen unit,
 * written by the formatter's inner number formatter and followed by the unit name. Settings made
 * on that inner formatter therefore show in both numbers, while reading text back is refused.
 */
#include "QVWP/formatters/QXMeasurementUnits.h"
#include "QVWP/formatters/QXPageSizeFormatter.h"

#include "QVWP/formatters/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(PageSizeFormatter, ShowsWidthByHeightInEachUnit)
{
    struct Case {
        quint64 units;
        QSizeF size;
        const char* expected;
    };
    // Points are divided by 72 for inches, 28.35 for centimeters and 12 for picas: 595.35 / 28.35
    // = 21 and 792 / 12 = 66. The unknown unit 5 leaves the points as they are and adds no name.
    const Case cases[] = {
        { QXMeasurementUnits::Inches, { 612, 792 }, "8.5 x 11 inches" },
        { QXMeasurementUnits::Centimeters, { 595.35, 850.5 }, "21 x 30 centimeters" },
        { QXMeasurementUnits::Points, { 612, 792 }, "612 x 792 points" },
        { QXMeasurementUnits::Picas, { 612, 792 }, "51 x 66 picas" },
        { 5, { 612, 792 }, "612 x 792" },
    };
    QXPageSizeFormatter formatter;
    formatter.numberFormatter()->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) {
        formatter.setMeasurementUnits(c.units);
        EXPECT_EQ(formatter.stringForObjectValue(c.size), QString::fromUtf8(c.expected)) << c.units;
    }
}

TEST(PageSizeFormatter, NumbersFollowTheNumberFormatterAndMultipleValuesWin)
{
    QXPageSizeFormatter formatter;
    formatter.setMeasurementUnits(QXMeasurementUnits::Centimeters);
    formatter.numberFormatter()->setLocale(QLocale(QLocale::German, QLocale::Germany));
    formatter.numberFormatter()->setMaximumFractionDigits(1);
    EXPECT_EQ(formatter.stringForObjectValue(QSizeF(612, 792)), QStringLiteral("21,6 x 27,9 centimeters"));

    // The placeholder replaces the whole text, even though a valid size is passed.
    formatter.setMultipleValuesString(QStringLiteral("--"));
    EXPECT_EQ(formatter.stringForObjectValue(QSizeF(612, 792)), QStringLiteral("--"));
}

TEST(PageSizeFormatter, DoesNotReadText)
{
    QXPageSizeFormatter formatter;
    qv::Value value;
    QString error;
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("8.5 x 11 inches"), &error));
    EXPECT_TRUE(value.isNull());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
