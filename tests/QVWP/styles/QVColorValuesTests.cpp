/*
 * Checks the colour helpers with literal inputs: text to a packed 24-bit RGB number, components to
 * hex text, and conversions among HSL, HSB and RGB. The tests share no state, so they can run in
 * any order. Results that must be one precise value are compared exactly, computed ones with a
 * floating-point comparison.
 */
#include "QVWP/styles/QVColorValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace QVColorValues;

TEST(QVColorValues, HexAndNamedStrings)
{
    // Three digits are doubled before reading, so #abc gives 0xaabbcc. Reading stops at the first
    // character that is not hex and keeps the number so far: #12zzzz is 0x000012, not 0x120000,
    // and #1zz becomes 11zzzz, so 0x000011. At least one leading hex digit is needed, and names
    // match in lower case only.
    const std::pair<const char*, std::optional<quint32>> cases[] = {
        { "#abc", 0xaabbcc },
        { "#aabbcc", 0xaabbcc },
        { "#AbC", 0xaabbcc },
        { "#7f7f7f", 0x7f7f7f },
        { "#12zzzz", 0x000012 },
        { "#1zz", 0x000011 },
        { "#000000", 0x000000 },
        { "#abcd", std::nullopt },
        { "#ab", std::nullopt },
        { "#", std::nullopt },
        { "#abcdefa", std::nullopt },
        { "#zzzzzz", std::nullopt },
        { "# 12345", std::nullopt },
        { "steelblue", 0x4682b4 },
        { "mediumpurple", 0x9370d8 },
        { "violetred", 0xd02090 },
        { "SteelBlue", std::nullopt },
        { "", std::nullopt },
        { "abc", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(rgbValueForString(QString::fromLatin1(text)), expected) << text;
}

TEST(QVColorValues, HexStringTruncatesEachComponent)
{
    EXPECT_EQ(hexString(127 / 255.0, 127 / 255.0, 127 / 255.0), QStringLiteral("#7f7f7f"));
    // 0.5 * 255 is 127.5, which truncates to 127 (7f); rounding would give 80.
    EXPECT_EQ(hexString(1, 0, 0.5), QStringLiteral("#ff007f"));
    // 0.999 * 255 is 254.7 and gives fe; 0.0039 * 255 is 0.99 and gives 00.
    EXPECT_EQ(hexString(0.999, 0.0039, 0), QStringLiteral("#fe0000"));
}

TEST(QVColorValues, HslToHsbFollowsTheStandardModel)
{
    // Lightness 0 is black and 1 white whatever the saturation.
    for (double s : { 0.0, 0.3, 1.0 }) {
        EXPECT_DOUBLE_EQ(hsbForHSL(0.2, s, 0.0).brightness, 0.0);
        // Brightness is 0 here, so a saturation found by dividing by it would not be a number; 0
        // is required instead.
        EXPECT_DOUBLE_EQ(hsbForHSL(0.2, s, 0.0).saturation, 0.0);
        EXPECT_DOUBLE_EQ(hsbForHSL(0.2, s, 1.0).brightness, 1.0);
        EXPECT_DOUBLE_EQ(hsbForHSL(0.2, s, 1.0).saturation, 0.0);
    }
    // Brightness is 0.25 + 0.5 * 0.25 = 0.375, and saturation is 2 * 0.125 / 0.375, about 0.667.
    const HSB hsb = hsbForHSL(0.6, 0.5, 0.25);
    EXPECT_DOUBLE_EQ(hsb.hue, 0.6);
    EXPECT_DOUBLE_EQ(hsb.brightness, 0.375);
    EXPECT_NEAR(hsb.saturation, 2 * 0.5 * 0.25 / 0.375, 1e-12);
}

TEST(QVColorValues, LightnessAndHslSaturationOfRgb)
{
    // The RGB of HSL (0.6, 0.5, 0.25): max 0.375, min 0.125.
    const double r = 0.125, g = 0.275, b = 0.375;
    EXPECT_DOUBLE_EQ(lightness(r, g, b), 0.25);
    // Up to half lightness the divisor is max + min: 0.25 / 0.5 = 0.5.
    EXPECT_DOUBLE_EQ(hslSaturation(r, g, b, 0.66), 0.5);
    // Above half lightness the other branch: max 0.9, min 0.5 -> 0.4 / 0.6.
    EXPECT_DOUBLE_EQ(hslSaturation(0.9, 0.5, 0.7, 0.44), 0.4 / 0.6);
    // Greys, black and white, and a nearly unsaturated colour, report 0.
    EXPECT_EQ(hslSaturation(0, 0, 0, 0), 0.0);
    EXPECT_EQ(hslSaturation(1, 1, 1, 0), 0.0);
    EXPECT_EQ(hslSaturation(0.5, 0.5, 0.5, 0), 0.0);
    // The spread of 0.000001 is not zero, so an exact 0 here needs a threshold and not just a test
    // for equal components.
    EXPECT_EQ(hslSaturation(0.5, 0.5, 0.500001, 0.000002), 0.0);
}

} // namespace
