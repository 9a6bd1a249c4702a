/*
 * Gives styles copy-on-write fonts: InheritPropertiesFrom makes a child share its parent's Font,
 * and a setter goes through OwnFont only when the value differs, which clones the Font if anyone
 * else holds it. The setters need a font in place first; the getters fall back to defaults without
 * one. Converting lengths to points uses none of this state.
 */
#include "QVCSS/Style.h"

#include "platform/foundation/Exception.h"

namespace CSS {

namespace {

SharedPtr<BoxDimensions>& defaultDimensions()
{
    // Made by the first style and kept for the life of the process.
    static SharedPtr<BoxDimensions>* shared = new SharedPtr<BoxDimensions>(new BoxDimensions());
    return *shared;
}

} // namespace

Style::Style()
    : m_box(defaultDimensions()) { }

Style::~Style() = default;

void Style::InheritPropertiesFrom(const Style& parent)
{
    m_inherited = parent.m_inherited;
    m_font = parent.m_font;
}

Font& Style::OwnFont()
{
    QV_ASSERT(m_font.Get() != nullptr, QStringLiteral("font.Get() != 0"));
    // A count above 1 means that someone else sees the same Font. With parent and child at count
    // 2, a new size set on the child clones it, and the parent keeps the old Font unchanged.
    if (m_font->RefCount() > 1)
        m_font = m_font->Clone();
    return *m_font;
}

QVCSSFontStyle Style::GetFontStyle() const
{
    return m_font ? m_font->Style() : QVCSSFontStyleNormal;
}

void Style::SetFontStyle(QVCSSFontStyle value)
{
    QV_ASSERT(m_font.Get() != nullptr, QStringLiteral("font.Get() != 0"));
    if (m_font->Style() != value)
        OwnFont().SetStyle(value);
}

QVCSSFontWeight Style::GetFontWeight() const
{
    return m_font ? m_font->Weight() : QVCSSFontWeightNormal;
}

void Style::SetFontWeight(QVCSSFontWeight value)
{
    QV_ASSERT(m_font.Get() != nullptr, QStringLiteral("font.Get() != 0"));
    if (m_font->Weight() != value)
        OwnFont().SetWeight(value);
}

std::string Style::GetFontFamily() const
{
    return m_font ? m_font->Family() : std::string();
}

bool Style::SetFontFamily(const std::string& family)
{
    QV_ASSERT(m_font.Get() != nullptr, QStringLiteral("font.Get() != 0"));
    if (m_font->Family() != family)
        OwnFont().SetFamily(family);
    return true;
}

float Style::GetFontSize() const
{
    return m_font ? m_font->Size() : 0.0f;
}

void Style::SetFontSize(float size)
{
    QV_ASSERT(m_font.Get() != nullptr, QStringLiteral("font.Get() != 0"));
    if (m_font->Size() != size)
        OwnFont().SetSize(size);
}

QVCSSLength Style::ConvertValueToLength(float number, QVCSSLengthUnits units)
{
    // Factors are points per unit, at 72 points to the inch: 2 inches give 144, and 1 centimetre
    // gives 72 / 2.54 = 28.346. A unit not listed keeps its number.
    float factor = 1.0f;
    switch (units) {
    case QVCSSCentimeters: factor = 28.346457f; break;
    case QVCSSMillimeters: factor = 2.8346457f; break;
    case QVCSSInches: factor = 72.0f; break;
    case QVCSSPoints: factor = 1.0f; break;
    case QVCSSPicas: factor = 12.0f; break;
    default: factor = 1.0f; break;
    }
    return { number * factor, QVCSSLengthPoints };
}

} // namespace CSS
