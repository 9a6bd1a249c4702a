#pragma once

// The abstract font record of a computed style: family, size in points, weight and style. The platform
// font (PlatformStyle.h) extends it with the platform font it stands for.

#include "QVCSS/Shared.h"
#include "QVCSS/StyleTypes.h"

#include <string>

namespace CSS {

class Font : public SharedObject {
public:
    Font() = default;
    Font(const Font& other);
    ~Font() override = default;

    virtual SharedPtr<Font> Clone() const;
    virtual QVCSSFontWeight Weight() const { return static_cast<QVCSSFontWeight>(m_weight); }
    virtual void SetWeight(QVCSSFontWeight weight) { m_weight = static_cast<uint8_t>(weight) & 0xF; }
    virtual float Size() const { return m_size; }
    virtual void SetSize(float size) { m_size = size; }
    virtual QVCSSFontStyle Style() const { return static_cast<QVCSSFontStyle>(m_style); }
    virtual void SetStyle(QVCSSFontStyle style) { m_style = static_cast<uint8_t>(style) & 0x3; }
    virtual const std::string& Family() const { return m_family; }
    virtual void SetFamily(const std::string& family) { m_family = family; }

private:
    std::string m_family { "Courier" };
    float m_size { 12.0f };
    uint8_t m_weight : 4 { 0 };
    uint8_t m_style : 2 { 0 };
};

} // namespace CSS
