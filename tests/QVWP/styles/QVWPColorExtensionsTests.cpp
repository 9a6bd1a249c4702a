/*
 * Checks the conversions between colours and their text form, the hue, saturation and lightness
 * functions, and the round colour swatch. Text becomes a device colour through hexadecimal digits
 * or a keyword, and a colour becomes text as six hexadecimal digits.
 */
#include "QVWP/styles/QVWPColorExtensions.h"

#include "platform/foundation/Exception.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace QVWPExtensions;

TEST(QVWPColorExtensions, StringValuesMakeDeviceColours)
{
    // Each digit of the short form is doubled, so #abc means #aabbcc. The names end in an
    // underscore because short and long are reserved words.
    auto short_ = colorWithStringValue(QStringLiteral("#abc"));
    auto long_ = colorWithStringValue(QStringLiteral("#aabbcc"));
    ASSERT_TRUE(short_ && long_);
    EXPECT_TRUE(short_->isEqual(*long_));
    EXPECT_EQ(short_->colorSpace(), qv::Color::Space::DeviceRGB);
    EXPECT_EQ(short_->alphaComponent(), 1.0);
    EXPECT_DOUBLE_EQ(short_->redComponent(), 0xaa / 255.0);

    // Reading stops at the first character that isn't a hexadecimal digit, and what was read
    // counts as the whole number. 0x12 then lies in the lowest byte, which is blue, and red is 0.
    auto partial = colorWithStringValue(QStringLiteral("#12zzzz"));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->redComponent(), 0.0);
    EXPECT_DOUBLE_EQ(partial->blueComponent(), 0x12 / 255.0);

    // Refused are digit counts other than three or six, text without a leading valid digit, and
    // keywords with capitals.
    for (const char* text : { "#abcd", "#ab", "#zzzzzz", "SteelBlue", "" })
        EXPECT_FALSE(colorWithStringValue(QString::fromLatin1(text))) << text;
    EXPECT_EQ(stringValue(*colorWithStringValue(QStringLiteral("steelblue"))), QStringLiteral("#4682b4"));
    EXPECT_EQ(stringValue(*colorWithStringValue(QStringLiteral("mediumpurple"))), QStringLiteral("#9370d8"));
}

TEST(QVWPColorExtensions, StringValueRoundTripsAndConvertsOtherSpaces)
{
    EXPECT_EQ(stringValue(*colorWithStringValue(QStringLiteral("#7f7f7f"))), QStringLiteral("#7f7f7f"));
    // 0.999 times 255 is 254.745, which is cut to 254, or fe; rounding would give ff.
    EXPECT_EQ(stringValue(*qv::Color::colorWithCalibratedRed(0.999, 0, 0)), QStringLiteral("#fe0000")) << "truncated, not rounded";
    EXPECT_EQ(stringValue(*qv::Color::colorWithSRGBRed(0, 1, 0)), QStringLiteral("#00ff00"));
    EXPECT_EQ(stringValue(*qv::Color::textColor()), QStringLiteral("#000000"));
}

TEST(QVWPColorExtensions, HslThereAndBack)
{
    for (auto make : { &colorWthDeviceHue, &colorWthCalibratedHue }) {
        auto color = make(0.6, 0.5, 0.25, 0.8);
        // Starts outside the range from 0 to 1, so a component that isn't written can't pass for a
        // result.
        double hue = -1, saturation = -1, lightness = -1, alpha = -1;
        getHue(*color, &hue, &saturation, &lightness, &alpha);
        // Components are kept at 16 bits, so the round trip is close, not exact.
        EXPECT_NEAR(hue, 0.6, 1e-4);
        EXPECT_NEAR(saturation, 0.5, 1e-4);
        EXPECT_NEAR(lightness, 0.25, 1e-4);
        EXPECT_DOUBLE_EQ(alpha, 0.8);
        // Each output pointer may be null, for callers that want only some of the components.
        getHue(*color, nullptr, nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(colorWthDeviceHue(0.3, 0.5, 0.25, 1)->colorSpace(), qv::Color::Space::DeviceRGB);
    EXPECT_EQ(colorWthCalibratedHue(0.3, 0.5, 0.25, 1)->colorSpace(), qv::Color::Space::CalibratedRGB);
    // At lightness 0 or 1 the hue and saturation no longer matter: the results are plain black and
    // white.
    EXPECT_EQ(stringValue(*colorWthDeviceHue(0.4, 1.0, 0.0, 1)), QStringLiteral("#000000"));
    EXPECT_EQ(stringValue(*colorWthDeviceHue(0.4, 1.0, 1.0, 1)), QStringLiteral("#ffffff"));
    EXPECT_EQ(hslSaturationComponent(*qv::Color::colorWithDeviceRed(0.5, 0.5, 0.5)), 0.0);
    // Lightness is the mean of the largest and smallest component, here (1 + 0) / 2.
    EXPECT_DOUBLE_EQ(lightnessComponent(*qv::Color::colorWithDeviceRed(1, 0.5, 0)), 0.5);
}

TEST(QVWPColorExtensions, CircleSwatchLeavesAOnePointMargin)
{
    // A diameter of 12 less one point on each side leaves a circle 10 across, covering pixels 1 to
    // 10.
    const QImage image = circleImageOfDiameter(*qv::Color::colorWithDeviceRed(1, 0, 0), 12);
    ASSERT_EQ(image.size(), QSize(12, 12));
    const QColor centre = image.pixelColor(6, 6);
    EXPECT_EQ(centre.red(), 255);
    EXPECT_NEAR(centre.alphaF(), 0.78, 0.01);
    for (const QPoint edge : { QPoint(0, 6), QPoint(11, 6), QPoint(6, 0), QPoint(6, 11), QPoint(0, 0), QPoint(11, 11) })
        EXPECT_EQ(image.pixelColor(edge).alpha(), 0) << edge.x() << "," << edge.y();
    // Pixel 1 is already touched by the circle, so the margin is no wider than one point.
    EXPECT_GT(image.pixelColor(1, 6).alpha(), 0);

    try {
        // With a diameter of 2 the margins would leave nothing to draw, so the limit itself is
        // refused too.
        circleImageOfDiameter(*qv::Color::blackColor(), 2);
        ADD_FAILURE() << "no exception";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Invalid parameter not satisfying: diameter > 2"));
    }
}

} // namespace
