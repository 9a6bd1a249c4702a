/*
 * Checks the CSS value layer: numbers with units, keyword numbers, lengths, colours, the font
 * record and the counted pointer that holds such objects. The tests on text run tables of cases
 * through one parser or lookup and stream the text into the failure message, so that a failing row
 * names itself. The colour table is also held against Qt's own list of colour names. The
 * assertions at the end work at compile time: a wrong pointer conversion stops the build instead
 * of failing a test.
 */
#include "QVCSS/CSSColor.h"
#include "QVCSS/Font.h"
#include "QVCSS/Value.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <set>

using namespace CSS;

TEST(CSSValue, NumbersWithUnits)
{
    struct Case {
        const char* text;
        float value;
        uint16_t unit;
    };
    const Case cases[] = {
        { "12pt", 12, CSS_PT },
        { "0.5em", 0.5f, CSS_EMS },
        { "5%", 5, CSS_PERCENTAGE },
        { "-3px", -3, CSS_PX },
        { "7", 7, CSS_NUMBER },
        { "0", 0, CSS_NUMBER },
        { "2.54cm", 2.54f, CSS_CM },
        { "1in", 1, CSS_IN },
        { "3mm", 3, CSS_MM },
        { "2pc", 2, CSS_PC },
        { "4ex", 4, CSS_EXS },
        // Characters after a two-letter unit are not looked at.
        { "12ptx", 12, CSS_PT },
    };
    for (const Case& item : cases) {
        SharedPtr<PrimitiveValue> value = PrimitiveValue::ParseNumFromString(item.text);
        // This asserts rather than expects, because the next lines dereference the pointer and a
        // null result has to end the test here.
        ASSERT_TRUE(value) << item.text;
        EXPECT_FLOAT_EQ(value->FloatValue(), item.value) << item.text;
        EXPECT_EQ(value->UnitType(), item.unit) << item.text;
    }
    // These give no value at all: units are matched by case ("12PT"), nothing may follow a percent
    // sign ("5%x"), a sign or point needs digits, and a single letter ("12p") is not a unit.
    for (const char* text : { "12PT", "5%x", "abc", "", ".", "-", "pt", "12p" })
        EXPECT_FALSE(SharedPtr<PrimitiveValue>(PrimitiveValue::ParseNumFromString(text))) << text;
}

TEST(CSSValue, KeywordLookup)
{
    // The numbers are written out, so renumbering the keywords fails here.
    EXPECT_EQ(PrimitiveValue::IdentForString("bold"), 39);
    EXPECT_EQ(PrimitiveValue::IdentForString("upper-roman"), 82);
    EXPECT_EQ(PrimitiveValue::IdentForString("always"), 36);
    EXPECT_EQ(PrimitiveValue::IdentForString("lower-hexadecimal"), 58);
    // Zero stands for "no keyword". The whole text has to match, case included: "Bold" and
    // "upper-roman-extra" find nothing although "bold" and "upper-roman" do.
    for (const char* text : { "Bold", "to", "upper-roman-extra", "", "unknown" })
        EXPECT_EQ(PrimitiveValue::IdentForString(text), 0) << text;

    SharedPtr<PrimitiveValue> keyword = make<PrimitiveValue>(ValueID(54));
    EXPECT_EQ(keyword->identValue(), 54);
    SharedPtr<PrimitiveValue> number = make<PrimitiveValue>(3.0f, CSS_NUMBER);
    // A number answers with the same 0 that an unknown keyword gives.
    EXPECT_EQ(number->identValue(), 0);
}

TEST(CSSValue, LengthsOfValues)
{
    SharedPtr<PrimitiveValue> percent = PrimitiveValue::ParseNumFromString("50%");
    EXPECT_EQ(percent->lengthValueForStyle(nullptr), (QVCSSLength { 50, QVCSSLengthPercentage }));
    SharedPtr<PrimitiveValue> inch = PrimitiveValue::ParseNumFromString("1in");
    // An inch is 72 points, so 1in becomes 72. Neither this nor the percentage needs a style,
    // hence the null argument.
    EXPECT_EQ(inch->lengthValueForStyle(nullptr), (QVCSSLength { 72, QVCSSLengthPoints }));
    // Anything else still gives a length rather than stopping.
    SharedPtr<PrimitiveValue> keyword = make<PrimitiveValue>(ValueID(52));
    EXPECT_EQ(keyword->lengthValueForStyle(nullptr).type, QVCSSLengthPoints);
}

TEST(CSSColor, TextsToColours)
{
    struct Case {
        const char* text;
        CSSColor color;
    };
    // An expected 0 covers both texts that are no colour and "transparent". Names are matched by
    // case, hex digits are not, and three digits are doubled: "#f00" reads as ff0000.
    const Case cases[] = {
        { "red", 0xFFFF0000u },
        { "Red", 0 },
        { "#f00", 0xFFFF0000u },
        { "#ff0000", 0xFFFF0000u },
        { "#12345", 0 },
        { "#gggggg", 0 },
        { "transparent", 0 },
        { "mediumpurple", 0xFF9370D8u },
        { "palevioletred", 0xFFD87093u },
        { "violetred", 0xFFD02090u },
        { "lightslateblue", 0xFF8470FFu },
        { "#", 0 },
        { "", 0 },
        { "#ABCDEF", 0xFFABCDEFu },
    };
    for (const Case& item : cases)
        EXPECT_EQ(CSSColorFromText(item.text), item.color) << item.text;
    // The top byte is overwritten with full opacity: 0x12 becomes 0xFF and the lower 24 bits stay.
    EXPECT_EQ(CSSColorFromRGB(0x12345678), 0xFF345678u);
}

// The table is the extended colour keywords apart from the two changed values and the two extra names.
TEST(CSSColor, TableAgreesWithTheExtendedColourKeywords)
{
    size_t count = 0;
    const NamedColor* table = ColorTable(&count);
    EXPECT_EQ(count, 149u);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.insert(table[i].name);
    // The set drops repeated names, so equal sizes mean that no name is in the table twice.
    EXPECT_EQ(names.size(), count);
    const std::set<std::string> changed = { "mediumpurple", "palevioletred" };
    size_t compared = 0;
    for (const QString& name : QColor::colorNames()) {
        const std::string key = name.toStdString();
        // Qt lists "transparent" among its names, but the table has no entry for it.
        if (key == "transparent") {
            EXPECT_EQ(LookupColor(key.c_str(), key.size()), nullptr);
            continue;
        }
        const NamedColor* entry = LookupColor(key.c_str(), key.size());
        ASSERT_NE(entry, nullptr) << key;
        if (!changed.count(key)) {
            // QColor::rgb() carries opacity in its top byte while the table's entries have none,
            // so it is masked off before comparing.
            EXPECT_EQ(entry->rgb, QColor(name).rgb() & 0xFFFFFF) << key;
        }
        ++compared;
    }
    // With 149 entries, 147 have to be matched by Qt's names; the other 2 are the table's extra
    // ones.
    EXPECT_EQ(compared + 2, count);
}

TEST(CSSFont, NewRecordAndClone)
{
    SharedPtr<Font> font = make<Font>();
    EXPECT_EQ(font->Family(), "Courier");
    EXPECT_FLOAT_EQ(font->Size(), 12);
    EXPECT_EQ(font->Weight(), QVCSSFontWeightNormal);
    EXPECT_EQ(font->Style(), QVCSSFontStyleNormal);
    font->SetFamily("Times");
    font->SetSize(14);
    font->SetWeight(QVCSSFontWeightBold);
    font->SetStyle(QVCSSFontStyleItalic);
    // All four fields were moved off their defaults first, so a clone that merely started as a new
    // record would be noticed.
    SharedPtr<Font> clone = font->Clone();
    EXPECT_EQ(clone->RefCount(), 1);
    EXPECT_EQ(clone->Family(), "Times");
    EXPECT_FLOAT_EQ(clone->Size(), 14);
    EXPECT_EQ(clone->Weight(), QVCSSFontWeightBold);
    EXPECT_EQ(clone->Style(), QVCSSFontStyleItalic);
}

TEST(CSSShared, PointerCounting)
{
    // A new object starts with the one reference its maker hands over.
    SharedPtr<Font> font = make<Font>();
    EXPECT_EQ(font->RefCount(), 1);
    {
        SharedPtr<Font> first = font;
        SharedPtr<Font> second = first;
        EXPECT_EQ(font->RefCount(), 3);
        second = font; // the same object: nothing changes
        EXPECT_EQ(font->RefCount(), 3);
        second = nullptr;
        EXPECT_EQ(font->RefCount(), 2);
        // A pointer made from a plain pointer takes a reference of its own.
        SharedPtr<Font> fromPlain(font.Get());
        EXPECT_EQ(font->RefCount(), 3);
    }
    // Leaving the block drops "first" and "fromPlain", 3 - 2 = 1; "second" was already null and
    // releases nothing.
    EXPECT_EQ(font->RefCount(), 1);

    // Up to a base class and back down where the kind is known, each counted once.
    SharedPtr<SharedObject> base = font;
    EXPECT_EQ(font->RefCount(), 2);
    SharedPtr<Font> down = static_pointer_cast<Font>(base);
    EXPECT_EQ(font->RefCount(), 3);
    SharedPtr<SharedObject> moved = std::move(down);
    EXPECT_FALSE(down);
    // Moving hands over the reference of "down" without counting: "font", "base" and "moved" make
    // 3.
    EXPECT_EQ(font->RefCount(), 3);
}

// Downward conversion is not implicit; upward is.
static_assert(std::is_convertible_v<SharedPtr<Font>, SharedPtr<SharedObject>>);
static_assert(!std::is_convertible_v<SharedPtr<SharedObject>, SharedPtr<Font>>);
// A plain pointer has to be wrapped by name, as "fromPlain" is above; passing a Font* where a
// SharedPtr is expected does not compile.
static_assert(!std::is_convertible_v<Font*, SharedPtr<Font>>);
