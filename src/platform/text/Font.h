#pragma once

// A font: one installed face at a point size. Fonts are values: two fonts are equal when they name the
// same face (family, face name, PostScript name) at the same size.
//
// Fonts are found only among the installed faces (FontCatalog); a name that is not installed gives no
// font, never a look-alike. The user font and the fixed-pitch user font always exist (see
// docs/CONVENTIONS.md for the families chosen).

#include "platform/foundation/Object.h"
#include "platform/text/FontFace.h"

class QFont;
#include <QString>

namespace qv {

class FontCatalog;

// The trait bits of a font, as the font manager reports and converts them.
namespace FontTrait {
inline constexpr quint64 Italic = 0x00000001;
inline constexpr quint64 Bold = 0x00000002;
inline constexpr quint64 Unbold = 0x00000004;
inline constexpr quint64 NonStandardCharacterSet = 0x00000008;
inline constexpr quint64 Narrow = 0x00000010;
inline constexpr quint64 Expanded = 0x00000020;
inline constexpr quint64 Condensed = 0x00000040;
inline constexpr quint64 SmallCaps = 0x00000080;
inline constexpr quint64 Poster = 0x00000100;
inline constexpr quint64 Compressed = 0x00000200;
inline constexpr quint64 FixedPitch = 0x00000400;
inline constexpr quint64 Unitalic = 0x01000000;
}

class Font : public Object {
public:
    static constexpr double DefaultSize = 12.0;
    // The families of the user font and the fixed-pitch user font.
    static const QString UserFontFamily;
    static const QString UserFixedPitchFontFamily;

    // The face with this PostScript name, else with this full name ("Liberation Serif Bold"), else the
    // regular face of the family of this name; nothing when none is installed. A size of 0 or below
    // means the default size (12).
    static RefPtr<Font> fontWithName(const QString& name, double size);
    static RefPtr<Font> fontWithName(const QString& name, double size, const FontCatalog& catalog);
    static Ref<Font> userFontOfSize(double size);
    static Ref<Font> userFixedPitchFontOfSize(double size);
    static Ref<Font> fontWithFace(const FontFace& face, double size);

    const FontFace& face() const { return m_face; }
    QString fontName() const { return m_face.postScriptName; }
    QString familyName() const { return m_face.family; }
    QString faceName() const { return m_face.style; }
    QString displayName() const { return m_face.fullName; }
    double pointSize() const { return m_size; }
    bool isFixedPitch() const { return m_face.fixedPitch; }
    // Bold, Italic, FixedPitch, Condensed and Expanded bits of FontTrait.
    quint64 traits() const;

    // The same face at another size.
    Ref<Font> fontWithSize(double size) const;
    QFont toQFont() const;

    bool isEqual(const Object& other) const override;
    size_t hash() const override;
    QString className() const override { return QStringLiteral("Font"); }
    QString description() const override;

private:
    Font(FontFace face, double size);

    FontFace m_face;
    double m_size;
};

} // namespace qv
