/*
 * Turns a font description into an installed font and remembers the result. nsFont() answers the
 * held font or finds one, from the name first and otherwise from the family and the bold and
 * italic wishes. It stores the find through setNSFont, which writes the font's family and traits
 * back into the record. Archiving and unarchiving bypass that path and handle the fields directly.
 */
#include "QVWP/fonts/QVFont.h"

#include "QVWP/layout/QVCodingSupport.h"

#include "platform/foundation/Exception.h"
#include "platform/text/FontManager.h"

namespace {

constexpr double ResolvedSize = 12.0;

}

static const qv::ClassRegistration<QVFont> QVFontRegistration(QStringLiteral("QVFont"));

qv::Ref<QVFont> QVFont::font()
{
    return qv::make<QVFont>();
}

qv::Ref<QVFont> QVFont::fontWithNSFont(const qv::RefPtr<qv::Font>& nsFont)
{
    QV_ASSERT_PARAMETER(nsFont);
    qv::Ref<QVFont> record = font();
    // The name is set here because setNSFont records the family and traits but not the name.
    record->setFontName(nsFont->fontName());
    record->setNSFont(nsFont);
    return record;
}

qv::Ref<QVFont> QVFont::copy()
{
    qv::Ref<QVFont> record = font();
    record->m_fontName = m_fontName;
    record->m_fontFamilyName = m_fontFamilyName;
    record->m_genericFontFamilyName = m_genericFontFamilyName;
    record->m_hasBoldFontWeight = m_hasBoldFontWeight;
    record->m_hasItalicFontStyle = m_hasItalicFontStyle;
    // nsFont() resolves the receiver, so copying can change its family and wishes too. setNSFont
    // then replaces the family copied above with that of the font.
    record->setNSFont(nsFont());
    record->m_charset = m_charset;
    record->m_fontNumber = m_fontNumber;
    return record;
}

qv::RefPtr<qv::Font> QVFont::nsFont()
{
    if (m_nsFont)
        return m_nsFont;

    if (!m_fontName.isEmpty()) {
        // A face found by name is taken as it is: the family and the wishes do not alter it.
        if (qv::RefPtr<qv::Font> named = qv::Font::fontWithName(m_fontName, ResolvedSize)) {
            setNSFont(named);
            return m_nsFont;
        }
    }

    const qv::FontManager& manager = qv::FontManager::sharedFontManager();
    qv::Ref<qv::Font> font = qv::Font::userFontOfSize(ResolvedSize);
    // The family goes first so that bold and italic are sought within it.
    if (!m_fontFamilyName.isEmpty())
        font = manager.convertFontToFamily(font, m_fontFamilyName);
    if (m_hasBoldFontWeight)
        font = manager.convertFontToHaveTrait(font, qv::FontTrait::Bold);
    if (m_hasItalicFontStyle)
        font = manager.convertFontToHaveTrait(font, qv::FontTrait::Italic);
    setNSFont(font);
    return m_nsFont;
}

void QVFont::setNSFont(const qv::RefPtr<qv::Font>& font)
{
    m_nsFont = font;
    // A null font empties the family and leaves name and wishes alone, so the next nsFont()
    // resolves again without the old family.
    m_fontFamilyName = font ? font->familyName() : QString();
    if (!font)
        return;
    const quint64 traits = qv::FontManager::sharedFontManager().traitsOfFont(*font);
    if (traits & qv::FontTrait::Bold)
        m_hasBoldFontWeight = true;
    if (traits & qv::FontTrait::Italic)
        m_hasItalicFontStyle = true;
}

QString QVFont::description() const
{
    return QStringLiteral("%1 %2 (%3)").arg(Object::description(), m_fontName).arg(m_fontNumber);
}

void QVFont::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVCoding::encodeOptionalString(coder, m_fontName, QStringLiteral("_fontName"));
    QVCoding::encodeOptionalString(coder, m_fontFamilyName, QStringLiteral("_fontFamilyName"));
    QVCoding::encodeOptionalString(coder, m_genericFontFamilyName, QStringLiteral("_genericFontFamilyName"));
    coder.encodeBool(m_hasBoldFontWeight, QStringLiteral("_hasBoldFontWeight"));
    coder.encodeBool(m_hasItalicFontStyle, QStringLiteral("_hasItalicFontStyle"));
    // Writes the font held now; an unresolved record is not resolved for archiving.
    QVCoding::encodeFont(coder, m_nsFont, QStringLiteral("_nsFont"));
    coder.encodeInteger(m_charset, QStringLiteral("_charset"));
    coder.encodeInteger(m_fontNumber, QStringLiteral("_fontNumber"));
}

void QVFont::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_fontName = QVCoding::decodeOptionalString(coder, QStringLiteral("_fontName"));
    m_fontFamilyName = QVCoding::decodeOptionalString(coder, QStringLiteral("_fontFamilyName"));
    m_genericFontFamilyName = QVCoding::decodeOptionalString(coder, QStringLiteral("_genericFontFamilyName"));
    m_hasBoldFontWeight = coder.decodeBoolForKey(QStringLiteral("_hasBoldFontWeight"));
    m_hasItalicFontStyle = coder.decodeBoolForKey(QStringLiteral("_hasItalicFontStyle"));
    // Assigned directly, since setNSFont would replace the family just read and could turn on
    // wishes that were archived as off.
    m_nsFont = QVCoding::decodeFont(coder, QStringLiteral("_nsFont"));
    m_charset = coder.decodeIntegerForKey(QStringLiteral("_charset"));
    m_fontNumber = coder.decodeIntegerForKey(QStringLiteral("_fontNumber"));
}
