/*
 * Checks the computed style object and the declaration block that holds parsed properties. Styles
 * share their box dimensions and fonts until one of them changes, so several tests compare
 * pointers as well as values: equal pointers mean still shared, different ones mean a copy was
 * made. The remaining tests cover unit conversion, initial values, narrow bit fields and how a
 * block deals with bad text.
 */
#include "QVCSS/PlatformStyle.h"
#include "QVCSS/Style.h"
#include "QVCSS/StyleDeclaration.h"

#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

using namespace CSS;

TEST(CSSStyle, LengthConversion)
{
    // One inch is 2.54 cm or 25.4 mm and makes 72 points. The metric cases allow a small tolerance
    // because those factors are not exact in floating point.
    EXPECT_NEAR(Style::ConvertValueToLength(2.54f, QVCSSCentimeters).value, 72, 1e-4);
    EXPECT_NEAR(Style::ConvertValueToLength(25.4f, QVCSSMillimeters).value, 72, 1e-4);
    EXPECT_FLOAT_EQ(Style::ConvertValueToLength(1, QVCSSInches).value, 72);
    EXPECT_FLOAT_EQ(Style::ConvertValueToLength(1, QVCSSPicas).value, 12);
    // Pixels and points have the same size here, in keeping with the 72 DPI checked below.
    EXPECT_FLOAT_EQ(Style::ConvertValueToLength(10, QVCSSPixels).value, 10);
    EXPECT_FLOAT_EQ(Style::ConvertValueToLength(3, QVCSSPoints).value, 3);
    EXPECT_EQ(Style::ConvertValueToLength(3, QVCSSPoints).type, QVCSSLengthPoints);
    EXPECT_EQ(Style::DPI(), 72);
}

TEST(CSSStyle, InitialValues)
{
    SharedPtr<Style> style = CreateStyle();
    EXPECT_EQ(style->GetColor(), 0xFF000000u);
    EXPECT_EQ(style->GetDisplay(), QVCSSDisplayInline);
    EXPECT_EQ(style->GetVerticalAlign(), QVCSSVerticalAlignMiddle);
    EXPECT_EQ(style->GetTextAlign(), QVCSSTextAlignLeft);
    EXPECT_EQ(style->GetListStyleType(), QVCSSListStyleDisc);
    EXPECT_FLOAT_EQ(style->GetLineHeight(), 1.0f);
    EXPECT_EQ(style->GetMarginTop(), (QVCSSLength { 0, QVCSSLengthPoints }));
    EXPECT_EQ(style->GetWidth(), (QVCSSLength { 0, QVCSSLengthAuto }));
    EXPECT_EQ(style->GetHeight(), (QVCSSLength { 0, QVCSSLengthAuto }));
    EXPECT_EQ(style->GetBorderTop(), (QVCSSBorder { 0, 0 }));
    EXPECT_EQ(style->GetFont(), nullptr);
    // Font changes need a font.
    EXPECT_THROW(style->SetFontSize(3), qv::Exception);
}

TEST(CSSStyle, InheritanceCopiesOnlyTheInheritedBlock)
{
    SharedPtr<Style> parent = CreateStyle();
    parent->SetFont(CreateCSSFont());
    parent->SetColor(0xFFFF0000u);
    parent->SetTextIndent({ 18, QVCSSLengthPoints });
    parent->SetLineHeight(1.5f);
    // Display and left margin are set on the parent only to show that they stay behind: the child
    // keeps its own initial values for both.
    parent->SetDisplay(QVCSSDisplayBlock);
    parent->SetMarginLeft({ 10, QVCSSLengthPoints });
    SharedPtr<Style> child = CreateStyle();
    child->InheritPropertiesFrom(*parent);
    EXPECT_EQ(child->GetColor(), 0xFFFF0000u);
    EXPECT_EQ(child->GetTextIndent(), (QVCSSLength { 18, QVCSSLengthPoints }));
    EXPECT_FLOAT_EQ(child->GetLineHeight(), 1.5f);
    EXPECT_EQ(child->GetDisplay(), QVCSSDisplayInline);
    EXPECT_EQ(child->GetMarginLeft(), (QVCSSLength { 0, QVCSSLengthPoints }));
    // Inheriting takes over the font pointer itself, not a copy of the font.
    EXPECT_EQ(child->GetFont(), parent->GetFont());

    // The shared font is copied before the child changes it.
    child->SetFontSize(20);
    EXPECT_FLOAT_EQ(parent->GetFontSize(), 12);
    EXPECT_FLOAT_EQ(child->GetFontSize(), 20);
    EXPECT_NE(child->GetFont(), parent->GetFont());
    // The copy has to be of the concrete font class, not just of the base.
    EXPECT_TRUE(dynamic_cast<FontImpl*>(child->GetFont()));
    // An unchanged value copies nothing.
    Font* own = child->GetFont();
    child->SetFontSize(20);
    EXPECT_EQ(child->GetFont(), own);
}

TEST(CSSStyle, BoxDimensionsAreCopiedOnWrite)
{
    SharedPtr<Style> first = CreateStyle();
    SharedPtr<Style> second = CreateStyle();
    // New styles start out with the same box object, so the pointer can serve as a test for
    // sharing.
    EXPECT_EQ(first->Box(), second->Box());
    const BoxDimensions* shared = first->Box();
    // Zero points is already the value, and setting it again must not cost a copy.
    first->SetMarginTop({ 0, QVCSSLengthPoints });
    EXPECT_EQ(first->Box(), shared);
    first->SetMarginTop({ 5, QVCSSLengthPoints });
    EXPECT_NE(first->Box(), shared);
    // The other style still reads the shared box and must not see the new margin.
    EXPECT_EQ(second->GetMarginTop().value, 0);
    EXPECT_EQ(first->GetMarginTop().value, 5);
    first->SetBorderLeft({ 2, 7 });
    EXPECT_EQ(first->GetBorderLeft(), (QVCSSBorder { 2, 7 }));
}

TEST(CSSStyle, BitFieldsKeepTheirWidth)
{
    SharedPtr<Style> style = CreateStyle();
    // The field keeps two bits: 7 is 111 in binary and is cut to 11, which is 3. In the same way 6
    // is 110 and becomes 10, which is 2.
    style->SetTextAlign(static_cast<QVCSSTextAlign>(7));
    EXPECT_EQ(style->GetTextAlign(), 3);
    style->SetPageBreakAfter(static_cast<QVCSSPageBreakAfter>(6));
    EXPECT_EQ(style->GetPageBreakAfter(), 2);
}

TEST(CSSDeclaration, Blocks)
{
    SharedPtr<MutableStyleDeclaration> block = make<MutableStyleDeclaration>();
    // The capture only keeps messages about the text out of the test log; what was printed is not
    // checked.
    testing::internal::CaptureStdout();
    block->setCssText("width: 1pt; width: 2pt; bogus: 1");
    testing::internal::GetCapturedStdout();
    // Both widths are kept, though they name the same property, and the unknown one is dropped.
    // Lookup by name then returns the first of the two and is sensitive to case.
    ASSERT_EQ(block->length(), 2u);
    EXPECT_EQ(block->property("width"), block->propertyAtIndex(0));
    EXPECT_FALSE(block->property("WIDTH"));
    // The valid indexes are 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(block->item(2), std::out_of_range);
    testing::internal::CaptureStderr();
    // A property without a value makes the whole text fail: the good width before it is not kept,
    // and the two declarations from the earlier call are gone too.
    block->setCssText("width: 1pt; color: ");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(block->length(), 0u);
    block->setCssText("");
    EXPECT_EQ(block->length(), 0u);
}
