#include "QVAppKit/model/nativeformat/ODFValues.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(ODFValues, NumbersUseCsShortestFormWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(ODFValues::points(36), QStringLiteral("36pt"));
    EXPECT_EQ(ODFValues::points(72.5), QStringLiteral("72.5pt"));
    EXPECT_EQ(ODFValues::points(1.0 / 3.0), QStringLiteral("0.333333pt"));
    EXPECT_EQ(ODFValues::points(1234567), QStringLiteral("1.23457e+06pt"));
    EXPECT_EQ(ODFValues::pixels(320), QStringLiteral("320px"));
    EXPECT_EQ(ODFValues::tabPosition(0.1), QStringLiteral("0.1pt"));
    EXPECT_EQ(ODFValues::number(150), QStringLiteral("150"));
    QLocale::setDefault(QLocale::c());
}

TEST(ODFValues, ScansLengthsAndTellsPercentages)
{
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
    EXPECT_EQ(ODFValues::hexStringValueForColor(qv::Color::colorWithCalibratedWhite(0.5).ptr()), QStringLiteral("#7f7f7f"));
    EXPECT_EQ(ODFValues::hexStringValueForColor(qv::Color::colorWithDeviceRed(1, 0.5, 0.999).ptr()), QStringLiteral("#ff7ffe"));
}
