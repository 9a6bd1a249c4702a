/*
 * Pins down the text ODFValues makes of numbers and colours, and what it reads back from length
 * and colour strings. The number forms are held against C's "%g" over hand-picked values and a
 * repeatable random set, and are shown not to follow Qt's default locale. On the reading side, a
 * string that is no length or colour must give a result that tests false, and accepted colours go
 * back through hexStringValueForColor so that they can be compared as text.
 */
#include "QVAppKit/model/nativeformat/ODFValues.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

TEST(ODFValues, NumbersUseCsShortestFormWhateverTheLocale)
{
    // German writes 72.5 with a comma, so a form that followed the default locale would show here.
    // The default belongs to the whole process and is set back at the end; the checks are EXPECTs,
    // which do not leave the test before that.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(ODFValues::points(36), QStringLiteral("36pt"));
    EXPECT_EQ(ODFValues::points(72.5), QStringLiteral("72.5pt"));
    EXPECT_EQ(ODFValues::points(1.0 / 3.0), QStringLiteral("0.333333pt"));
    // Seven whole digits are one more than the six "%g" keeps, so the number is rounded and turns
    // to the exponent form.
    EXPECT_EQ(ODFValues::points(1234567), QStringLiteral("1.23457e+06pt"));
    EXPECT_EQ(ODFValues::pixels(320), QStringLiteral("320px"));
    EXPECT_EQ(ODFValues::tabPosition(0.1), QStringLiteral("0.1pt"));
    EXPECT_EQ(ODFValues::number(150), QStringLiteral("150"));
    QLocale::setDefault(QLocale::c());
}

// The value forms are C's "%g" exactly, as the format's readers and older files have them: every kind of
// number (whole, fractions, ties at the sixth digit, the exponent form's edges, tiny and huge, negative and
// negative zero, infinities and NaN) reads as QString::asprintf writes it.
TEST(ODFValues, NumbersAreWrittenAsTheFormatWritesThem)
{
    std::vector<double> values { 0.0, -0.0, 1, -1, 0.5, 72.5, 36, 0.1, 1.0 / 3.0, 2.0 / 3.0, 123456, 1234565, 1234575, 999999.5, 999999.4,
        1e-4, 9.99999e-5, 0.0001, 0.00012345675, 1e6, 1e15, 1e300, 5e-324, 1.7976931348623157e308, 0.125, 2.5, 3.5, 28.34645669, 0.000123456, 999999, 99999.95, 9.999995e-5, 0.0001234565, 12.75, -12.75,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        // The cast to int comes before the subtraction: a draw of 3 gives the power -7, where the
        // generator's unsigned type would wrap round.
        const double magnitude = std::pow(10.0, double(int(random() % 24) - 10));
        const double value = double(random() % 100000000) / 100000000.0 * magnitude * (random() % 2 ? 1 : -1);
        values.push_back(value);
        values.push_back(std::round(value * 4) / 4); // quarters: exact ties in binary
        values.push_back(double(float(value)));
        // Seven digits ending in 5: halves at the sixth, exact or as near as a double gets.
        values.push_back(double(1000005 + random() % 900000 * 10) * std::pow(10.0, double(int(random() % 25) - 12)));
    }
    for (double value : values) {
        ASSERT_EQ(ODFValues::number(value), QString::asprintf("%g", value)) << value;
        ASSERT_EQ(ODFValues::points(value), QString::asprintf("%gpt", value)) << value;
        ASSERT_EQ(ODFValues::pixels(value), QString::asprintf("%gpx", value)) << value;
        // Tab positions pass through float, so the expected text is made from the narrowed value
        // too.
        ASSERT_EQ(ODFValues::tabPosition(value), QString::asprintf("%gpt", double(float(value)))) << value;
    }
}

TEST(ODFValues, ScansLengthsAndTellsPercentages)
{
    // Starts as true, so that the false after "1in" shows scanLength wrote it.
    bool percent = true;
    EXPECT_EQ(ODFValues::scanLength(QStringLiteral("1in"), &percent), 72.0);
    EXPECT_FALSE(percent);
    EXPECT_EQ(ODFValues::scanLength(QStringLiteral("120%"), &percent), 120.0);
    EXPECT_TRUE(percent);
    EXPECT_FALSE(ODFValues::scanLength(QStringLiteral("12")));
    EXPECT_FALSE(ODFValues::scanLength(QStringLiteral("pt")));
}

TEST(ODFValues, ColoursReadOnlyAsHashedHexOfThreeOrSixDigits)
{
    struct Case {
        const char* text;
        const char* hex; // null: no colour
    };
    // Three digits are each doubled; in "#12zzzz" the leading 12 is read as the number 0x12 and
    // lands in the last pair.
    const Case cases[] = {
        { "#0af", "#00aaff" },
        { "#ABCDEF", "#abcdef" },
        { "#12zzzz", "#000012" },
        { "#zz1234", nullptr },
        { "#1234", nullptr },
        { "red", nullptr },
        { "", nullptr },
    };
    for (const Case& c : cases) {
        qv::RefPtr<qv::Color> color = ODFValues::scanColorValue(QString::fromLatin1(c.text));
        if (!c.hex) {
            EXPECT_FALSE(color) << c.text;
            continue;
        }
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(color->colorSpace(), qv::Color::Space::DeviceRGB) << c.text;
        EXPECT_EQ(ODFValues::hexStringValueForColor(color.get()), QString::fromLatin1(c.hex)) << c.text;
    }
}

TEST(ODFValues, TheSystemTextColourIsWrittenAsBlack)
{
    EXPECT_EQ(ODFValues::hexStringValueForColor(qv::Color::textColor().ptr()), QStringLiteral("#000000"));
}

TEST(ODFValues, HexOfColoursInOtherSpacesAndOfNoColour)
{
    EXPECT_EQ(ODFValues::hexStringValueForColor(nullptr), QStringLiteral("#ffffff"));
    // Components are cut, not rounded: 0.5 * 255 = 127.5 gives 7f, and 0.999 * 255 = 254.745 gives
    // fe.
    EXPECT_EQ(ODFValues::hexStringValueForColor(qv::Color::colorWithCalibratedWhite(0.5).ptr()), QStringLiteral("#7f7f7f"));
    EXPECT_EQ(ODFValues::hexStringValueForColor(qv::Color::colorWithDeviceRed(1, 0.5, 0.999).ptr()), QStringLiteral("#ff7ffe"));
}
