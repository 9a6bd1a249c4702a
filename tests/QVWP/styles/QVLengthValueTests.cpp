/*
 * Checks how length text is scanned into a number and a unit code, and how these convert to
 * points. Accepted text goes through both the scanner and the object factory, which must agree;
 * rejected text must fail in both. Conversion is also tested by unit code, which reaches units
 * that the scanner does not accept.
 */
#include "QVWP/styles/QVLengthValue.h"

#include <gtest/gtest.h>

namespace {

// One accepted text with the number and unit code the scanner must report, and the length in
// points after conversion.
struct Scanned {
    const char* text;
    double value;
    qint32 units;
    double points;
};

TEST(QVLengthValue, ScansNumberAndUnitAndConvertsToPoints)
{
    // Inches count 72 points and picas 12, so -0.5in is -36 and +.5pc is 6. Pixels and percent
    // pass through unchanged. Space before the number or the unit, upper case and trailing letters
    // as in 12pts are accepted.
    const Scanned cases[] = {
        { "12pt", 12, QVLengthValue::Points, 12 },
        { "1in", 1, QVLengthValue::Inches, 72 },
        { "2.54cm", 2.54, QVLengthValue::Centimeters, 72 },
        { "2pc", 2, QVLengthValue::Picas, 24 },
        { "10px", 10, QVLengthValue::Pixels, 10 },
        { "50%", 50, QVLengthValue::Percent, 50 },
        { " 3 in", 3, QVLengthValue::Inches, 216 },
        { "12PT", 12, QVLengthValue::Points, 12 },
        { "12pts", 12, QVLengthValue::Points, 12 },
        { "-0.5in", -0.5, QVLengthValue::Inches, -36 },
        { "+.5pc", 0.5, QVLengthValue::Picas, 6 },
        { "1e1pt", 10, QVLengthValue::Points, 10 },
        { "4 %", 4, QVLengthValue::Percent, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -1, so a scan that reports success without writing its results is
        // noticed.
        double value = -1;
        qint32 units = -1;
        ASSERT_TRUE(QVLengthValue::scanLengthValue(QString::fromLatin1(c.text), &value, &units));
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(units, c.units);
        auto length = QVLengthValue::lengthValueWithString(QString::fromLatin1(c.text));
        ASSERT_TRUE(length);
        EXPECT_DOUBLE_EQ(length->points(), c.points);
    }
}

TEST(QVLengthValue, CentimetresAreExactlySeventyTwoOverTwoPointFiveFour)
{
    auto length = QVLengthValue::lengthValueWithString(QStringLiteral("2.54cm"));
    ASSERT_TRUE(length);
    // Compared exactly: the factor is the quotient 72.0 / 2.54, and multiplying by a rounded
    // constant could differ in the last bits.
    EXPECT_EQ(length->points(), 2.54 * (72.0 / 2.54));
    EXPECT_NEAR(length->points(), 72.0, 1e-12);
}

TEST(QVLengthValue, RejectedFormsLeaveTheOutParametersUntouched)
{
    // A number alone, a unit alone, an unknown unit and an exponent without digits all fail, and
    // so does text before the number.
    for (const char* text : { "12", "pt", "12mm", "", "   ", "12em", "1e", "in 12", "-pt", ".pt" }) {
        SCOPED_TRACE(text);
        // The preset -7 must survive, so callers can keep a default in the variables when scanning
        // fails.
        double value = -7;
        qint32 units = -7;
        EXPECT_FALSE(QVLengthValue::scanLengthValue(QString::fromLatin1(text), &value, &units));
        EXPECT_EQ(value, -7);
        EXPECT_EQ(units, -7);
        EXPECT_FALSE(QVLengthValue::lengthValueWithString(QString::fromLatin1(text)));
    }
}

TEST(QVLengthValue, ConversionFactorsPerUnitCode)
{
    EXPECT_NEAR(QVLengthValue::pixelsForValue(10, QVLengthValue::Millimeters), 28.35, 0.01);
    // Unit codes without a factor, here 9 and -1, leave the value as it is.
    EXPECT_DOUBLE_EQ(QVLengthValue::pixelsForValue(10, 9), 10);
    EXPECT_DOUBLE_EQ(QVLengthValue::pixelsForValue(10, -1), 10);
    QVLengthValue length;
    length.setValue(10);
    // Set by code because the scanner rejects mm; 10 mm gives about 28.35 points.
    length.setUnits(QVLengthValue::Millimeters);
    EXPECT_DOUBLE_EQ(length.points(), 10 * 2.834645669291339);
}

} // namespace
