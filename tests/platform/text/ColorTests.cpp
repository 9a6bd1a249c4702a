/*
 * Checks that colours survive the trip through hex text, compare by space and components or by
 * catalogue name, and convert between spaces. Most tests build a colour with a factory, read it
 * back through `hexString` or a component getter, and compare it with a literal. The tests share
 * no variables, so they can run in any order.
 */
#include "platform/foundation/Value.h"
#include "platform/text/Color.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Color, HexRoundTripInCalibratedRGBKeepsTextAndEquality)
{
    RefPtr<Color> color = Color::colorWithHexString(QStringLiteral("#aabbcc"));
    ASSERT_TRUE(color);
    EXPECT_EQ(color->colorSpace(), Color::Space::CalibratedRGB);
    EXPECT_EQ(color->hexString(), QStringLiteral("#aabbcc"));
    RefPtr<Color> again = Color::colorWithHexString(color->hexString());
    EXPECT_TRUE(color->isEqual(*again));
    EXPECT_EQ(color->hash(), again->hash());
    // 0xaa / 255.0 is about 0.667, so this holds only if parsing divides each byte by 255 too.
    EXPECT_TRUE(color->isEqual(*Color::colorWithCalibratedRed(0xaa / 255.0, 0xbb / 255.0, 0xcc / 255.0)));
}

TEST(Color, HexParsing)
{
    struct Case {
        // Three digits are doubled one by one, so "#abc" gives "#aabbcc". "#12zzzz" begins with a
        // valid pair, which catches a parser that stops checking early.
        const char* text;
        const char* expected; // nullptr: not a colour
    } cases[] = {
        { "#abc", "#aabbcc" },
        { "#ABCDEF", "#abcdef" },
        { "#000000", "#000000" },
        { "#ab", nullptr },
        { "#abcd", nullptr },
        { "#zzzzzz", nullptr },
        { "#12zzzz", nullptr },
        { "aabbcc", nullptr },
        { "", nullptr },
    };
    for (const auto& c : cases) {
        RefPtr<Color> color = Color::colorWithHexString(QString::fromUtf8(c.text));
        if (!c.expected) {
            EXPECT_FALSE(color) << c.text;
            continue;
        }
        // Must stop here on null, because the next line dereferences the colour.
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(color->hexString(), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(Color, EqualityNeedsTheSameSpace)
{
    auto calibrated = Color::colorWithCalibratedRed(1, 0, 0);
    auto device = Color::colorWithDeviceRed(1, 0, 0);
    EXPECT_FALSE(calibrated->isEqual(*device));
    EXPECT_TRUE(calibrated->colorUsingColorSpace(Color::Space::DeviceRGB)->isEqual(*device));
    EXPECT_FALSE(calibrated->isEqual(*Color::colorWithCalibratedRed(1, 0, 0, 0.5)));
    // As attribute values, colours compare by value.
    EXPECT_EQ(Value(calibrated), Value(Color::colorWithCalibratedRed(1, 0, 0)));
    EXPECT_FALSE(Value(calibrated) == Value(device));
}

TEST(Color, SystemTextColourIsASentinel)
{
    auto text = Color::textColor();
    EXPECT_TRUE(text->isSystemTextColor());
    EXPECT_EQ(text.ptr(), Color::textColor().ptr());
    EXPECT_FALSE(text->isEqual(*Color::blackColor()));
    // Asked in both directions, since each side runs the comparison from its own kind of colour.
    EXPECT_FALSE(Color::blackColor()->isEqual(*text));
    EXPECT_EQ(text->toQColor(), QColor(Qt::black));
    RefPtr<Color> rgb = text->colorUsingColorSpace(Color::Space::SRGB);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->hexString(), QStringLiteral("#000000"));
}

TEST(Color, CatalogColoursCompareByName)
{
    auto a = Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("labelColor"), QColor(Qt::black));
    // Only the fallback colour differs from `a`. Equality ignores it, so the hash has to ignore it
    // as well.
    auto b = Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("labelColor"), QColor(Qt::gray));
    auto c = Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("linkColor"), QColor(Qt::black));
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*c));
    EXPECT_FALSE(a->colorUsingColorSpace(Color::Space::Catalog) == nullptr);
    EXPECT_EQ(a->colorUsingColorSpace(Color::Space::CalibratedRGB)->hexString(), QStringLiteral("#000000"));
}

TEST(Color, HueSaturationBrightness)
{
    auto color = Color::colorWithCalibratedHue(0.5, 1.0, 1.0);
    // Hue runs 0..1 round the circle, so 0.5 is 180 degrees, which is cyan.
    EXPECT_EQ(color->hexString(), QStringLiteral("#00ffff"));
    EXPECT_NEAR(color->hueComponent(), 0.5, 1e-3);
    EXPECT_NEAR(color->saturationComponent(), 1.0, 1e-3);
    EXPECT_NEAR(color->brightnessComponent(), 1.0, 1e-3);
    // Components outside 0..1 are clamped.
    EXPECT_EQ(Color::colorWithSRGBRed(2, -1, 0.5)->hexString(), QStringLiteral("#ff0080"));
}
