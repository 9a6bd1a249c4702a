/*
 * Checks numbers turned into text and read back under fixed locales: grouping, rounding, fraction
 * digits, and the refusal of text that is not a number from start to end.
 */
#include "QVWP/formatters/NumberFormatter.h"

#include "QVWP/formatters/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormatter, DecimalAndPlainStyles)
{
    qv::NumberFormatter formatter;
    formatter.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // By default at most three fraction digits are kept, so .5678 becomes .568.
    EXPECT_EQ(formatter.stringFromNumber(1234.5678), QStringLiteral("1,234.568"));
    EXPECT_EQ(formatter.stringFromNumber(2.0), QStringLiteral("2"));
    // The value rounds to zero and must lose its minus sign as well.
    EXPECT_EQ(formatter.stringFromNumber(-0.0001), QStringLiteral("0"));
    formatter.setMinimumFractionDigits(2);
    EXPECT_EQ(formatter.stringFromNumber(2.0), QStringLiteral("2.00"));
    EXPECT_EQ(formatter.stringFromNumber(2.125), QStringLiteral("2.125"));

    // Changing the style resets the minimum of 2 set above and drops grouping and fractions:
    // 1234.7 gives 1235.
    formatter.setNumberStyle(qv::NumberFormatter::Style::None);
    EXPECT_EQ(formatter.minimumFractionDigits(), 0);
    EXPECT_EQ(formatter.stringFromNumber(1234.7), QStringLiteral("1235"));
}

TEST(NumberFormatter, ReadsWholeNumbersOnly)
{
    qv::NumberFormatter formatter;
    formatter.setLocale(QLocale(QLocale::German, QLocale::Germany));
    // In German the dot groups and the comma starts the fraction; outer spaces are ignored.
    EXPECT_EQ(formatter.numberFromString(QStringLiteral(" 1.234,5 ")), 1234.5);
    EXPECT_EQ(formatter.numberFromString(QStringLiteral("12abc")), std::nullopt);
    EXPECT_EQ(formatter.numberFromString(QString()), std::nullopt);

    qv::Value value;
    QString error;
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("x"), &error));
    EXPECT_EQ(error, QStringLiteral("Invalid number"));
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("text")), std::nullopt);
}

} // namespace
