#pragma once

// Conversions between the faces of the installed font families, and trait queries.
//
// Every conversion answers the given font unchanged when no installed face fits (the family lacks a bold
// face, the family is not installed): it never picks a face of another family. Conversions keep what they
// are not asked to change: making an italic face bold gives the bold italic face.

#include "platform/text/Font.h"
#include "platform/text/FontCatalog.h"

#include <QStringList>

namespace qv {

class FontManager {
public:
    explicit FontManager(const FontCatalog& catalog);
    static FontManager& sharedFontManager();

    const FontCatalog& catalog() const { return m_catalog; }

    quint64 traitsOfFont(const Font& font) const;
    // trait: FontTrait::Bold, Unbold, Italic or Unitalic (other bits leave the font as it is).
    Ref<Font> convertFontToHaveTrait(const Font& font, quint64 trait) const;
    // Bold removes bold, Italic removes italic.
    Ref<Font> convertFontToNotHaveTrait(const Font& font, quint64 trait) const;
    Ref<Font> convertFontToFamily(const Font& font, const QString& family) const;
    Ref<Font> convertFontToSize(const Font& font, double size) const;

    // The face of a family with the traits (Bold, Italic) at a weight of 0 to 15 (5 regular, 9 bold;
    // used only to choose among faces of the same boldness); nothing when the family is not installed or
    // has no face with those traits.
    RefPtr<Font> fontWithFamily(const QString& family, quint64 traits, int weight, double size) const;
    QStringList availableFontFamilies() const { return m_catalog.familyNames(); }

private:
    Ref<Font> convert(const Font& font, const QString& family, bool bold, bool italic) const;

    const FontCatalog& m_catalog;
};

} // namespace qv
