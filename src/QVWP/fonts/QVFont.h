#pragma once

// A font as document formats name it: a font (PostScript) name, a family, a generic family, bold and
// italic wishes, and the character set and number an RTF font table gives it. The record resolves to an
// installed font on first use and keeps that font.
//
// Resolution order: the installed face of the font name at 12 pt; else the user font converted to the
// family, then to bold and italic as wished. Fonts are never substituted silently: a family that is not
// installed leaves the user font's family, and the record then names that family, so the change shows.
// Storing a font (on resolution or by hand) records its family and turns the bold and italic wishes on
// when the font has those traits; they are never turned off.
//
// Archived as "_fontName", "_fontFamilyName", "_genericFontFamilyName", "_hasBoldFontWeight",
// "_hasItalicFontStyle", "_nsFont", "_charset" and "_fontNumber", read straight back into the fields.

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/text/Font.h"

#include <QString>

class QVFont : public qv::Object, public qv::Coding {
public:
    QVFont() = default;

    // A new record with every field empty, off or 0.
    static qv::Ref<QVFont> font();
    // A record for an installed font: its PostScript name, then the font itself. The font must be
    // given (a programming error otherwise).
    static qv::Ref<QVFont> fontWithNSFont(const qv::RefPtr<qv::Font>& nsFont);

    // A new record with the same names, wishes, character set and number, holding the same font (the
    // receiver is resolved first).
    qv::Ref<QVFont> copy();

    const QString& fontName() const { return m_fontName; }
    void setFontName(const QString& name) { m_fontName = name; }
    const QString& fontFamilyName() const { return m_fontFamilyName; }
    void setFontFamilyName(const QString& name) { m_fontFamilyName = name; }
    const QString& genericFontFamilyName() const { return m_genericFontFamilyName; }
    void setGenericFontFamilyName(const QString& name) { m_genericFontFamilyName = name; }
    bool hasBoldFontWeight() const { return m_hasBoldFontWeight; }
    void setHasBoldFontWeight(bool bold) { m_hasBoldFontWeight = bold; }
    bool hasItalicFontStyle() const { return m_hasItalicFontStyle; }
    void setHasItalicFontStyle(bool italic) { m_hasItalicFontStyle = italic; }
    qint64 charset() const { return m_charset; }
    void setCharset(qint64 charset) { m_charset = charset; }
    qint64 fontNumber() const { return m_fontNumber; }
    void setFontNumber(qint64 number) { m_fontNumber = number; }

    // The resolved font; resolves once, later changes of names or wishes do not renew it.
    qv::RefPtr<qv::Font> nsFont();
    // The font held now, without resolving.
    const qv::RefPtr<qv::Font>& heldNSFont() const { return m_nsFont; }
    void setNSFont(const qv::RefPtr<qv::Font>& font);

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVFont"); }
    QString description() const override;

private:
    QString m_fontName;
    QString m_fontFamilyName;
    QString m_genericFontFamilyName;
    bool m_hasBoldFontWeight { false };
    bool m_hasItalicFontStyle { false };
    qv::RefPtr<qv::Font> m_nsFont;
    qint64 m_charset { 0 };
    qint64 m_fontNumber { 0 };
};
