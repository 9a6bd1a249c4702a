#pragma once

// The platform side of fonts and computed styles: a font record that finds and caches the installed font
// it stands for, and a computed style that gives the text attributes (paragraph style, font, colour) of
// the platform's text system.

#include "QVCSS/Font.h"
#include "QVCSS/Style.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <optional>

namespace CSS {

class FontImpl : public Font {
public:
    FontImpl();
    FontImpl(const FontImpl& other);
    ~FontImpl() override;

    SharedPtr<Font> Clone() const override;
    void SetWeight(QVCSSFontWeight weight) override;
    void SetSize(float size) override;
    void SetStyle(QVCSSFontStyle style) override;
    void SetFamily(const std::string& family) override;

    // The installed font of the record, or none; cached until the record changes.
    qv::RefPtr<qv::Font> GetFont();
    // The font of the first installed family whose lower-case name equals the family's, or none.
    static qv::RefPtr<qv::Font> BestMatchForFont(const QString& family, quint64 traits, int weight, double size);
    // The trait mask of a weight and style.
    static quint64 TraitsFor(QVCSSFontWeight weight, QVCSSFontStyle style);

private:
    std::optional<qv::RefPtr<qv::Font>> m_font;
};

class StyleImpl : public Style {
public:
    // The text attributes, built on first use and never rebuilt.
    virtual const qv::ValueDictionary& GetAttributes();

private:
    std::optional<qv::ValueDictionary> m_attributes;
};

// A new platform font record (count 0).
SharedPtr<FontImpl> CreateCSSFont();
// A new platform style with every initial value and no font (count 0).
SharedPtr<StyleImpl> CreateStyle();

} // namespace CSS
