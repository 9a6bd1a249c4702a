/*
 * Finds the platform font for a font record and turns a computed style into text attributes.
 * FontImpl looks its font up by family, weight, style and size on demand and keeps it until a
 * setter runs. StyleImpl::GetAttributes() reads the style's values once, asks its FontImpl for the
 * font and keeps the finished dictionary, so the style has to be complete before the first call.
 */
#include "QVCSS/PlatformStyle.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"

namespace CSS {

namespace {

// The platform weight asked for: regular.
constexpr int kPlatformWeight = 5;

double pointsForSpacing(QVCSSLength length)
{
    switch (length.type) {
    case QVCSSLengthPoints:
    case 2:
        return length.value;
    case QVCSSLengthAuto:
    case QVCSSLengthPercentage:
        // A percentage of a reference width of 0.
        return 0;
    default:
        return -1;
    }
}

} // namespace

FontImpl::FontImpl()
{
    Font::SetFamily(qv::Font::userFontOfSize(12)->familyName().toStdString());
}

// The cached font comes along, as equal fields stand for the same font. A later setter on either
// copy clears only its own cache.
FontImpl::FontImpl(const FontImpl& other)
    : Font(other), m_font(other.m_font) { }

FontImpl::~FontImpl() = default;

SharedPtr<Font> FontImpl::Clone() const
{
    return make<FontImpl>(*this);
}

void FontImpl::SetWeight(QVCSSFontWeight weight)
{
    Font::SetWeight(weight);
    // Without this, GetFont() would go on returning the font found for the old weight.
    m_font.reset();
}

void FontImpl::SetSize(float size)
{
    Font::SetSize(size);
    m_font.reset();
}

void FontImpl::SetStyle(QVCSSFontStyle style)
{
    Font::SetStyle(style);
    m_font.reset();
}

void FontImpl::SetFamily(const std::string& family)
{
    Font::SetFamily(family);
    m_font.reset();
}

// Weights other than normal and bold add no weight trait; bold with italic gives Bold | Italic.
quint64 FontImpl::TraitsFor(QVCSSFontWeight weight, QVCSSFontStyle style)
{
    quint64 traits = 0;
    if (weight == QVCSSFontWeightNormal)
        traits |= qv::FontTrait::Unbold;
    else if (weight == QVCSSFontWeightBold)
        traits |= qv::FontTrait::Bold;
    if (style == QVCSSFontStyleItalic)
        traits |= qv::FontTrait::Italic;
    else if (style == QVCSSFontStyleNormal)
        traits |= qv::FontTrait::Unitalic;
    return traits;
}

qv::RefPtr<qv::Font> FontImpl::GetFont()
{
    if (m_font)
        return *m_font;
    const QString family = QString::fromStdString(Family());
    const quint64 traits = TraitsFor(Weight(), Style());
    qv::RefPtr<qv::Font> font = qv::FontManager::sharedFontManager().fontWithFamily(family, traits, kPlatformWeight, Size());
    if (!font)
        font = BestMatchForFont(family, traits, kPlatformWeight, Size());
    // No font is not kept: it is asked for again next time.
    if (font)
        m_font = font;
    return font;
}

qv::RefPtr<qv::Font> FontImpl::BestMatchForFont(const QString& family, quint64 traits, int weight, double size)
{
    // GetFont() comes here when the name as written found nothing: "courier" is then retried under
    // the listed spelling "Courier". The first match decides, even if it yields no font.
    qv::FontManager& manager = qv::FontManager::sharedFontManager();
    const QString wanted = family.toLower();
    for (const QString& available : manager.availableFontFamilies()) {
        if (available.toLower() == wanted)
            return manager.fontWithFamily(available, traits, weight, size);
    }
    return nullptr;
}

const qv::ValueDictionary& StyleImpl::GetAttributes()
{
    if (m_attributes)
        return *m_attributes;
    QV_ASSERT(GetFont() != nullptr, QStringLiteral("font.Get() != 0"));
    qv::Ref<qv::MutableParagraphStyle> paragraph = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    // A margin that is zero or a percentage leaves the default paragraph style's spacing as it is.
    const QVCSSLength top = GetMarginTop();
    if (top.type != QVCSSLengthPercentage && top.value != 0)
        paragraph->setParagraphSpacingBefore(pointsForSpacing(top));
    const QVCSSLength bottom = GetMarginBottom();
    if (bottom.type != QVCSSLengthPercentage && bottom.value != 0)
        paragraph->setParagraphSpacing(pointsForSpacing(bottom));
    paragraph->setFirstLineHeadIndent(pointsForSpacing(GetTextIndent()));
    paragraph->setTabStops({});
    // The line height is a factor of the font size: 1.5 at 12 points gives 18. Equal minimum and
    // maximum hold the lines at that height.
    const float lineHeight = GetLineHeight() * GetFontSize();
    paragraph->setMinimumLineHeight(lineHeight);
    paragraph->setMaximumLineHeight(lineHeight);
    paragraph->setAlignment(static_cast<qint64>(GetTextAlign()));

    const CSSColor color = GetColor();
    // For 0xFF336699 the shifts 16, 8 and 0 give 0.2, 0.4 and 0.6. The top byte is not read; alpha
    // is passed as 1.0.
    auto component = [color](int shift) { return static_cast<double>((color >> shift) & 0xFF) / 255.0; };
    qv::ValueDictionary attributes;
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(qv::RefPtr<qv::Object>(paragraph->copy().ptr())));
    attributes.insert(qv::ForegroundColorAttributeName,
        qv::Value(qv::Color::colorWithCalibratedRed(component(16), component(8), component(0), 1.0)));
    // The font attribute is left out when the record is no FontImpl or no installed font is found.
    if (auto* font = dynamic_cast<FontImpl*>(GetFont())) {
        if (qv::RefPtr<qv::Font> platformFont = font->GetFont())
            attributes.insert(qv::FontAttributeName, qv::Value(platformFont));
    }
    m_attributes = std::move(attributes);
    return *m_attributes;
}

SharedPtr<FontImpl> CreateCSSFont()
{
    return make<FontImpl>();
}

SharedPtr<StyleImpl> CreateStyle()
{
    return make<StyleImpl>();
}

} // namespace CSS
