/*
 * Checks the step from resolved CSS values to platform objects: a CSS font finds a platform font
 * by family, weight and size, and a style builds a dictionary of text attributes with paragraph
 * style, colour and font. Both results are cached, but in different ways. Changing a font drops
 * its cached platform font, whereas a style's attributes are built on the first request and later
 * setters do not reach them, so every setter has to run before that request.
 */
#include "CSSTestSupport.h"

#include "QVCSS/Parser.h"
#include "QVCSS/PlatformStyle.h"
#include "QVCSS/StyleResolver.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

using namespace CSS;

namespace {

SharedPtr<StyleImpl> styleWith(const std::string& declarations)
{
    // The declarations land inside a double-quoted XML attribute, so they must not contain double
    // quotes, "<" or a bare "&".
    CSSTest::Document document = CSSTest::parseXML("<p id='p' style=\"" + declarations + "\"/>");
    SharedPtr<StyleResolver> resolver = make<StyleResolver>();
    SharedPtr<Style> style = resolver->ResolveStyle(CSSTest::elementWithID(document, "p"), nullptr);
    // The cast is unchecked and relies on the resolver creating StyleImpl objects. The returned
    // pointer keeps the style alive after the document and the resolver are gone.
    return SharedPtr<StyleImpl>(static_cast<StyleImpl*>(style.Get()));
}

const qv::ParagraphStyle& paragraphOf(const qv::ValueDictionary& attributes)
{
    // The attributes must contain a paragraph style, because the pointer is dereferenced without a
    // check.
    return *attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

} // namespace

TEST(CSSPlatformFont, NewFontsUseTheUserFontFamily)
{
    SharedPtr<FontImpl> font = CreateCSSFont();
    // The expected family is asked of the platform, since the user font can differ between
    // machines.
    EXPECT_EQ(font->Family(), qv::Font::userFontOfSize(12)->familyName().toStdString());
    EXPECT_FLOAT_EQ(font->Size(), 12);
    qv::RefPtr<qv::Font> platform = font->GetFont();
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->familyName(), qv::Font::userFontOfSize(12)->familyName());
}

TEST(CSSPlatformFont, FamiliesMatchWithoutCaseAndChangesDropTheCache)
{
    SharedPtr<FontImpl> font = CreateCSSFont();
    font->SetFamily("liberation serif");
    font->SetWeight(QVCSSFontWeightBold);
    font->SetSize(14);
    qv::RefPtr<qv::Font> platform = font->GetFont();
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->familyName(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(platform->traits() & qv::FontTrait::Bold);
    EXPECT_DOUBLE_EQ(platform->pointSize(), 14);
    // A clone shares the cached font until it is changed.
    SharedPtr<Font> clone = font->Clone();
    EXPECT_EQ(static_cast<FontImpl*>(clone.Get())->GetFont(), platform);
    clone->SetSize(20);
    EXPECT_DOUBLE_EQ(static_cast<FontImpl*>(clone.Get())->GetFont()->pointSize(), 20);

    font->SetFamily("'Liberation Serif'");
    // Quotes count as part of the name, so no family matches and the result is null, not a
    // fallback font. It also shows that the font cached for the earlier family is gone.
    EXPECT_FALSE(font->GetFont());
    EXPECT_FALSE(FontImpl::BestMatchForFont(QStringLiteral("No Such Family"), 0, 5, 12));
}

TEST(CSSPlatformStyle, Attributes)
{
    SharedPtr<StyleImpl> style = styleWith("margin-top: 10pt; margin-bottom: 0; text-indent: 7pt; font-size: 12pt; "
                                           "line-height: 1.5; text-align: justify; color: #336699");
    const qv::ValueDictionary& attributes = style->GetAttributes();
    const qv::ParagraphStyle& paragraph = paragraphOf(attributes);
    const qv::ParagraphStyle& defaults = *qv::ParagraphStyle::defaultParagraphStyle();
    EXPECT_DOUBLE_EQ(paragraph.paragraphSpacingBefore(), 10);
    // A zero bottom margin leaves the spacing at the platform default.
    EXPECT_DOUBLE_EQ(paragraph.paragraphSpacing(), defaults.paragraphSpacing());
    EXPECT_DOUBLE_EQ(paragraph.firstLineHeadIndent(), 7);
    // The factor is multiplied by the font size, 1.5 * 12 = 18, and set as both minimum and
    // maximum, which fixes the line height.
    EXPECT_DOUBLE_EQ(paragraph.minimumLineHeight(), 18);
    EXPECT_DOUBLE_EQ(paragraph.maximumLineHeight(), 18);
    EXPECT_EQ(paragraph.alignment(), 3);
    EXPECT_TRUE(paragraph.tabStops().empty());
    const qv::Color* color = attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>();
    ASSERT_TRUE(color);
    EXPECT_EQ(color->colorSpace(), qv::Color::Space::CalibratedRGB);
    // The red byte of #336699 is 0x33, or 51, and 51 / 255 is 0.2.
    EXPECT_DOUBLE_EQ(color->redComponent(), 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(color->alphaComponent(), 1.0);
    EXPECT_TRUE(attributes.contains(qv::FontAttributeName));

    // Built once: later changes do not show.
    style->SetTextAlign(QVCSSTextAlignCenter);
    EXPECT_EQ(paragraphOf(style->GetAttributes()).alignment(), 3);
}

TEST(CSSPlatformStyle, PercentagesUnknownFamiliesAndTransparentColours)
{
    SharedPtr<StyleImpl> style = styleWith("margin-top: 50%; font-family: No Such Family");
    // The top byte is alpha, here 0, yet the platform colour below is expected to be opaque. The
    // call has to come before GetAttributes(), which would otherwise have fixed the old colour.
    style->SetColor(0x00FF0000u);
    const qv::ValueDictionary& attributes = style->GetAttributes();
    // A percentage is not turned into points, so the default spacing stays.
    EXPECT_DOUBLE_EQ(paragraphOf(attributes).paragraphSpacingBefore(), qv::ParagraphStyle::defaultParagraphStyle()->paragraphSpacingBefore());
    EXPECT_FALSE(attributes.contains(qv::FontAttributeName));
    EXPECT_DOUBLE_EQ(attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>()->alphaComponent(), 1.0);
}
