/*
 * Picks a replacement face by turning the request into a family, a slant, a weight and a width,
 * letting the catalog find the nearest face, and wrapping that in a font. The nearest face may
 * still lack the wanted boldness or slant, so convert and fontWithFamily compare the result with
 * the request and refuse a mismatch. A refused conversion hands back the very font it was given;
 * fontWithFamily has none to hand back and answers null.
 */
#include "platform/text/FontManager.h"

#include <algorithm>

namespace qv {

FontManager::FontManager(const FontCatalog& catalog)
    : m_catalog(catalog) { }

// The manager refers to the system catalog instead of copying it, so faces reloaded into that
// catalog are found by later calls.
FontManager& FontManager::sharedFontManager()
{
    static FontManager manager(FontCatalog::system());
    return manager;
}

quint64 FontManager::traitsOfFont(const Font& font) const { return font.traits(); }

Ref<Font> FontManager::convert(const Font& font, const QString& family, bool bold, bool italic) const
{
    const FontFace& current = font.face();
    // Keep the weight when the boldness stays, so a semibold face stays semibold.
    int weight = bold == current.isBold() ? current.weight : (bold ? FontFace::BoldWeight : FontFace::RegularWeight);
    auto face = m_catalog.bestFace(family, italic, weight, current.width);
    if (!face || face->isBold() != bold || face->isItalic() != italic)
        return Ref<Font>(const_cast<Font&>(font));
    if (*face == current)
        return Ref<Font>(const_cast<Font&>(font));
    return Font::fontWithFace(*face, font.pointSize());
}

Ref<Font> FontManager::convertFontToHaveTrait(const Font& font, quint64 trait) const
{
    bool bold = font.face().isBold();
    bool italic = font.face().isItalic();
    if (trait & FontTrait::Bold)
        bold = true;
    // The removing bits are tested last and win: Bold and Unbold together ask for a face that is
    // not bold.
    if (trait & FontTrait::Unbold)
        bold = false;
    if (trait & FontTrait::Italic)
        italic = true;
    if (trait & FontTrait::Unitalic)
        italic = false;
    return convert(font, font.familyName(), bold, italic);
}

Ref<Font> FontManager::convertFontToNotHaveTrait(const Font& font, quint64 trait) const
{
    bool bold = font.face().isBold() && !(trait & FontTrait::Bold);
    bool italic = font.face().isItalic() && !(trait & FontTrait::Italic);
    return convert(font, font.familyName(), bold, italic);
}

Ref<Font> FontManager::convertFontToFamily(const Font& font, const QString& family) const
{
    auto resolved = m_catalog.resolveFamily(family);
    if (!resolved)
        return Ref<Font>(const_cast<Font&>(font));
    const FontFace& current = font.face();
    // Unlike convert, this takes the nearest face as it is: an italic font moved to a family with
    // no italic face comes back upright.
    auto face = m_catalog.bestFace(*resolved, current.isItalic(), current.weight, current.width);
    if (!face)
        return Ref<Font>(const_cast<Font&>(font));
    return Font::fontWithFace(*face, font.pointSize());
}

Ref<Font> FontManager::convertFontToSize(const Font& font, double size) const
{
    if (size == font.pointSize())
        return Ref<Font>(const_cast<Font&>(font));
    return font.fontWithSize(size);
}

RefPtr<Font> FontManager::fontWithFamily(const QString& family, quint64 traits, int weight, double size) const
{
    auto resolved = m_catalog.resolveFamily(family);
    if (!resolved)
        return nullptr;
    bool bold = traits & FontTrait::Bold;
    // Map the 0-15 scale onto the catalog's: 5 regular (80), 9 bold (200).
    int clamped = std::clamp(weight, 0, 15);
    // For example 3 becomes 48, 8 becomes 170 and 15 becomes 380; 8 stays below the bold threshold
    // of 180.
    int catalogWeight = clamped <= 5 ? 80 * clamped / 5 : 80 + (clamped - 5) * 30;
    // The traits overrule the number: Bold with 8 (170) asks for 200, and 9 (200) without Bold
    // asks for 80.
    if (bold && catalogWeight < FontFace::BoldThreshold)
        catalogWeight = FontFace::BoldWeight;
    if (!bold && catalogWeight >= FontFace::BoldThreshold)
        catalogWeight = FontFace::RegularWeight;
    bool italic = traits & FontTrait::Italic;
    auto face = m_catalog.bestFace(*resolved, italic, catalogWeight);
    if (!face || face->isBold() != bold || face->isItalic() != italic)
        return nullptr;
    return Font::fontWithFace(*face, size);
}

} // namespace qv
