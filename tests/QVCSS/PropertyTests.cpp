/*
 * Covers the property layer: which values each property accepts, how shorthands expand into single
 * properties, and what those properties write into a style. One helper parses a declaration text
 * into a block, and the other applies the block's entries to a default style, one after the other.
 * No selector, parent or cascade takes part in this, so a later entry simply overwrites an earlier
 * one and importance has no effect on the result. Rejected values leave no entry, which is why
 * many checks need only count the block.
 */
#include "CSSTestSupport.h"

#include "QVCSS/Parser.h"
#include "QVCSS/PlatformStyle.h"
#include "QVCSS/Properties.h"
#include "QVCSS/StyleDeclaration.h"
#include "QVCSS/StyleResolver.h"

using namespace CSS;

namespace {

// The block of one declaration text; the warnings it prints are swallowed.
SharedPtr<MutableStyleDeclaration> declare(const std::string& text)
{
    SharedPtr<MutableStyleDeclaration> block = make<MutableStyleDeclaration>();
    // Googletest allows one stdout capture at a time, so this helper must not be called while a
    // caller is capturing.
    testing::internal::CaptureStdout();
    // The result is ignored on purpose: after a failure the block simply holds fewer entries, and
    // callers look at those.
    Parser::ParseStyleDeclaration(text, *block);
    testing::internal::GetCapturedStdout();
    return block;
}

// A default style with the declarations of `text` applied in order.
SharedPtr<Style> applied(const std::string& text)
{
    SharedPtr<Style> style = StyleResolver::DefaultStyle();
    SharedPtr<MutableStyleDeclaration> block = declare(text);
    // Entries are applied in block order without regard to "!important".
    for (size_t i = 0; i < block->length(); ++i)
        block->propertyAtIndex(i)->applyToStyle(*style);
    return style;
}

} // namespace

TEST(CSSProperty, AcceptedAndRejectedValues)
{
    struct Case {
        const char* declaration;
        // Number of properties stored, with a shorthand counted by its parts; 0 means that the
        // value was rejected.
        size_t entries;
    };
    // A margin with one to four valid values always gives 4 entries, one for each side, and a
    // single bad value rejects all of them. A font needs size and family, so "12pt Times" gives 2,
    // and style, weight and line height raise that to 5. Names, keywords and units are matched by
    // case, so 12PT, Bold and Color fail. A length may be a bare 0, but line-height takes a plain
    // number and refuses 0.
    const Case cases[] = {
        { "line-height: 0", 0 },
        { "line-height: 1.5", 1 },
        { "line-height: 12pt", 0 },
        { "margin-left: 0", 1 },
        { "margin-left: 0px", 1 },
        { "margin-left: 1em", 0 },
        { "margin-left: 12PT", 0 },
        { "margin-left: auto", 1 },
        { "margin-left: inherit", 1 },
        { "margin-left: 10%", 1 },
        { "margin-left: 1px 2px", 0 },
        { "margin: 1pt 2pt 3pt", 4 },
        { "margin: 1pt 2pt 3pt 4pt 5pt", 0 },
        { "margin: 1pt, 2pt", 0 },
        { "margin: 1em", 0 },
        { "font-weight: 700", 1 },
        { "font-weight: 650", 0 },
        { "font-weight: bold", 1 },
        { "font-weight: Bold", 0 },
        { "font: 12pt", 0 },
        { "font: bold", 0 },
        { "font: caption", 0 },
        { "font: 12pt Times", 2 },
        { "font: italic bold 12pt/1.2 Times New Roman", 5 },
        { "font: normal normal normal 12pt serif", 5 },
        { "font: 12pt/0 serif", 0 },
        { "font-family: Times, 'Helvetica Neue', serif", 1 },
        { "font-family: 12pt", 0 },
        { "font-family: a/b", 0 },
        { "content: \"x\" counter(item)", 1 },
        { "content: open-quote", 0 },
        { "content: counter(a, b, c)", 0 },
        { "content: counters(a, b, c)", 1 },
        { "content: attr(x)", 0 },
        { "background-color: transparent", 1 },
        { "background-color: #abc", 1 },
        { "background-color: navy", 1 },
        { "background-color: nocolour", 0 },
        { "color: inherit", 0 },
        { "color: #f00", 1 },
        { "color: red", 1 },
        { "color: rgb(1,2,3)", 0 },
        { "display: block", 1 },
        { "display: table", 0 },
        { "position: static", 1 },
        { "position: absolute", 0 },
        { "list-style-type: upper-roman", 1 },
        { "text-align: justify", 1 },
        { "text-decoration: underline", 1 },
        { "text-indent: 1in", 1 },
        { "text-indent: 5%", 0 },
        { "vertical-align: top", 1 },
        { "width: 50%", 1 },
        { "page-break-after: always", 1 },
        { "font-variant: small-caps", 1 },
        { "font-style: oblique", 0 },
        { "font-size: 12pt", 1 },
        { "font-size: 1.2", 0 },
        { "font-size: 0", 1 },
        { "Color: red", 0 },
    };
    for (const Case& item : cases)
        EXPECT_EQ(declare(item.declaration)->length(), item.entries) << item.declaration;
}

TEST(CSSProperty, Factory)
{
    SharedPtr<Property> known = PropertyFactory::MakeProperty("margin-top");
    EXPECT_EQ(known->ID(), PropertyMarginTop);
    EXPECT_EQ(known->name(), "margin-top");
    // The factory sets only the identity; the value stays null until someone assigns it.
    EXPECT_FALSE(known->GetValue());
    SharedPtr<Property> capitals = PropertyFactory::MakeProperty("COLOR");
    EXPECT_EQ(capitals->ID(), PropertyUnknown);
    // An unknown name gives a generic property and not null, so callers have to look at the ID to
    // tell.
    EXPECT_TRUE(dynamic_cast<PropGeneric*>(capitals.Get()));
    // PropertyUnknown has no name, so the result needs a null check before it is used as a string.
    EXPECT_EQ(PropertyFactory::NameForID(PropertyUnknown), nullptr);
    EXPECT_STREQ(PropertyFactory::NameForID(PropertyWidth), "width");
    EXPECT_STREQ(PropertyFactory::NameForID(PropertyBackgroundColor), "background-color");
    // Validity depends on the pair of property and keyword: transparent suits a background but not
    // a text colour.
    EXPECT_TRUE(Property::isValidValue(PropertyBackgroundColor, KeywordTransparent));
    EXPECT_FALSE(Property::isValidValue(PropertyColor, KeywordTransparent));
    EXPECT_FALSE(Property::isValidValue(PropertyUnknown, KeywordAuto));
}

TEST(CSSProperty, ShorthandsExpandInOrder)
{
    SharedPtr<MutableStyleDeclaration> margin = declare("margin: 1pt 2pt !important");
    ASSERT_EQ(margin->length(), 4u);
    // The parts are stored as top, left, bottom, right, which is not the order in which the values
    // are written. Each part takes over the shorthand's importance.
    const char* names[] = { "margin-top", "margin-left", "margin-bottom", "margin-right" };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(margin->item(i), names[i]);
        EXPECT_TRUE(margin->propertyAtIndex(i)->IsImportant());
    }
    SharedPtr<MutableStyleDeclaration> font = declare("font: 12pt Times");
    // Only the parts that were written are stored, so this shorthand does not reset style, weight
    // or line height.
    ASSERT_EQ(font->length(), 2u);
    EXPECT_EQ(font->item(0), "font-size");
    EXPECT_EQ(font->item(1), "font-family");
}

TEST(CSSProperty, MarginValuesByCount)
{
    struct Case {
        const char* text;
        float top, left, bottom, right;
    };
    // Four values are read as top, right, bottom, left, so 1pt 2pt 3pt 4pt puts 4 on the left and
    // 2 on the right. With three values, left and right share the second; with two, bottom also
    // repeats top.
    const Case cases[] = {
        { "margin: 1pt", 1, 1, 1, 1 },
        { "margin: 1pt 2pt", 1, 2, 1, 2 },
        { "margin: 1pt 2pt 3pt", 1, 2, 3, 2 },
        { "margin: 1pt 2pt 3pt 4pt", 1, 4, 3, 2 },
    };
    for (const Case& item : cases) {
        SharedPtr<Style> style = applied(item.text);
        EXPECT_FLOAT_EQ(style->GetMarginTop().value, item.top) << item.text;
        EXPECT_FLOAT_EQ(style->GetMarginLeft().value, item.left) << item.text;
        EXPECT_FLOAT_EQ(style->GetMarginBottom().value, item.bottom) << item.text;
        EXPECT_FLOAT_EQ(style->GetMarginRight().value, item.right) << item.text;
    }
    SharedPtr<Style> style = applied("margin-left: auto; margin-top: 50%; margin-bottom: 0; width: 1in; margin-right: inherit");
    EXPECT_EQ(style->GetMarginLeft(), (QVCSSLength { 0, QVCSSLengthAuto }));
    EXPECT_EQ(style->GetMarginTop(), (QVCSSLength { 50, QVCSSLengthPercentage }));
    EXPECT_EQ(style->GetMarginBottom(), (QVCSSLength { 0, QVCSSLengthPoints }));
    // No parent is involved in this helper, and inherit leaves the right margin at 0 points.
    EXPECT_EQ(style->GetMarginRight(), (QVCSSLength { 0, QVCSSLengthPoints }));
    EXPECT_EQ(style->GetWidth(), (QVCSSLength { 72, QVCSSLengthPoints }));
}

TEST(CSSProperty, FontShorthandSetsEveryPart)
{
    SharedPtr<Style> style = applied("font: italic bold 12pt/1.2 Times New Roman");
    EXPECT_EQ(style->GetFontStyle(), QVCSSFontStyleItalic);
    EXPECT_EQ(style->GetFontWeight(), QVCSSFontWeightBold);
    EXPECT_FLOAT_EQ(style->GetFontSize(), 12);
    EXPECT_FLOAT_EQ(style->GetLineHeight(), 1.2f);
    // Unquoted words form one family name, joined by single spaces.
    EXPECT_EQ(style->GetFontFamily(), "Times New Roman");

    SharedPtr<Style> family = applied("font-family: Arial Black, 'Helvetica Neue'");
    // Of a family list only the first entry reaches the style; the others are not kept as
    // fallbacks.
    EXPECT_EQ(family->GetFontFamily(), "Arial Black");
    SharedPtr<Style> quoted = applied("font-family: 'Helvetica Neue', Arial");
    // The quotes stay in the stored name, so whoever looks up a font by it has to reckon with
    // them.
    EXPECT_EQ(quoted->GetFontFamily(), "'Helvetica Neue'");

    SharedPtr<Style> numeric = applied("font-weight: bold; font-weight: 700");
    // As bold is applied first, this proves only that 700 keeps the weight bold, not that it sets
    // it from normal.
    EXPECT_EQ(numeric->GetFontWeight(), QVCSSFontWeightBold);
}

TEST(CSSProperty, KeywordApplications)
{
    SharedPtr<Style> style = applied("display: block; text-align: center; text-decoration: underline; vertical-align: bottom;"
                                     "page-break-after: always; page-break-before: inherit; list-style-type: lower-roman;"
                                     "text-indent: 2pc; line-height: 1.5; color: #00ff00; background-color: red; font-size: 1cm");
    EXPECT_EQ(style->GetDisplay(), QVCSSDisplayBlock);
    EXPECT_EQ(style->GetTextAlign(), QVCSSTextAlignCenter);
    EXPECT_EQ(style->GetTextDecoration(), QVCSSTextDecorationUnderline);
    EXPECT_EQ(style->GetVerticalAlign(), QVCSSVerticalAlignBottom);
    EXPECT_EQ(style->GetPageBreakAfter(), QVCSSPageBreakAfterAlways);
    EXPECT_EQ(style->GetPageBreakBefore(), QVCSSPageBreakBeforeInherit);
    EXPECT_EQ(style->GetListStyleType(), QVCSSListStyleLowerRoman);
    // A pica is 12 points, so 2pc becomes 24.
    EXPECT_EQ(style->GetTextIndent(), (QVCSSLength { 24, QVCSSLengthPoints }));
    EXPECT_FLOAT_EQ(style->GetLineHeight(), 1.5f);
    // Colours are stored as alpha, red, green, blue. The red background comes later in the text
    // but does not touch the text colour.
    EXPECT_EQ(style->GetColor(), 0xFF00FF00u);
    // An inch is 2.54 cm and 72 points, so 1cm is 72 / 2.54, about 28.3465 points.
    EXPECT_NEAR(style->GetFontSize(), 28.346457f, 1e-4);
}

TEST(CSSProperty, ContentValues)
{
    SharedPtr<MutableStyleDeclaration> block = declare("content: \"Chapter \" counter(chapter)");
    ASSERT_EQ(block->length(), 1u);
    auto* list = dynamic_cast<ValueList*>(block->propertyAtIndex(0)->GetValue());
    ASSERT_TRUE(list);
    // The list has one value for each term: the string first, then the counter.
    ASSERT_EQ(list->Length(), 2u);
    auto* text = static_cast<PrimitiveValue*>(list->Values()[0].Get());
    EXPECT_EQ(text->UnitType(), CSS_STRING);
    // A content string loses its quotes but keeps its trailing space, unlike a quoted font family,
    // which keeps its quotes.
    EXPECT_EQ(text->StringValue(), "Chapter ");
    auto* counter = static_cast<PrimitiveValue*>(list->Values()[1].Get());
    ASSERT_EQ(counter->UnitType(), CSS_COUNTER);
    EXPECT_EQ(counter->CounterValue()->identifier, "chapter");
    // With no style argument the counter falls back to decimal.
    EXPECT_EQ(counter->CounterValue()->listStyle, "decimal");
    EXPECT_EQ(counter->CounterValue()->separator, "");

    SharedPtr<MutableStyleDeclaration> counters = declare("content: counters(item, upper-roman, dot)");
    // Even a single term is wrapped in a list, so it is read through element 0. The arguments of
    // counters() are taken as identifier, list style and separator, in that order.
    auto* three = static_cast<PrimitiveValue*>(static_cast<ValueList*>(counters->propertyAtIndex(0)->GetValue())->Values()[0].Get());
    EXPECT_EQ(three->CounterValue()->listStyle, "upper-roman");
    EXPECT_EQ(three->CounterValue()->separator, "dot");
}

TEST(CSSProperty, ColourWarningsAndApplication)
{
    testing::internal::CaptureStdout();
    MutableStyleDeclaration block;
    Parser::ParseStyleDeclaration("color: 12px", block);
    // Both messages go to stdout, the one about the colour token first, because the general
    // warning follows only once the value has been turned down.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "Unhandled color token 276\nWarning: Unsupported property color or invalid value \"12px\"\n");
    SharedPtr<Style> transparent = applied("background-color: transparent");
    // The transparent background leaves the text colour at its default, opaque black.
    EXPECT_EQ(transparent->GetColor(), 0xFF000000u);
}
