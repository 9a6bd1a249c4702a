/*
 * Holds font records in order, with a dictionary of properties, and finds a record by name or by
 * installed font. Both searches go from the front, so the first match wins, and they answer the
 * table's own record, not a copy.
 */
#include "QVWP/fonts/QVFontTable.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <QStringList>

static const qv::ClassRegistration<QVFontTable> QVFontTableRegistration(QStringLiteral("QVFontTable"));

void QVFontTable::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    qv::ValueArray fonts;
    for (const qv::Ref<QVFont>& font : m_fonts)
        fonts.append(qv::Value(font));
    coder.encodeValue(fonts, QStringLiteral("fonts"));
    coder.encodeValue(m_properties, QStringLiteral("properties"));
}

void QVFontTable::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_fonts.clear();
    for (const qv::Value& value : coder.decodeArrayForKey(QStringLiteral("fonts"))) {
        // Entries that give no QVFont are left out, so the list can come back shorter than the
        // archived one.
        if (auto* font = value.object<QVFont>())
            m_fonts.append(qv::Ref<QVFont>(*font));
    }
    m_properties = coder.decodeDictionaryForKey(QStringLiteral("properties"));
}

qv::Ref<QVFontTable> QVFontTable::copy() const
{
    qv::Ref<QVFontTable> table = qv::make<QVFontTable>();
    // Each record is copied, so changing a font in one table does not reach the other; this also
    // resolves the source records.
    for (const qv::Ref<QVFont>& font : m_fonts)
        table->m_fonts.append(font->copy());
    table->m_properties = m_properties;
    return table;
}

qv::RefPtr<QVFont> QVFontTable::fontForName(const QString& name) const
{
    for (const qv::Ref<QVFont>& font : m_fonts) {
        // Qt treats null and empty strings as equal, so without the null test a search for an
        // empty name would find an unnamed record.
        if (!font->fontName().isNull() && font->fontName() == name)
            return font;
    }
    return nullptr;
}

qv::RefPtr<QVFont> QVFontTable::fontForNSFont(const qv::Font& nsFont) const
{
    for (const qv::Ref<QVFont>& font : m_fonts) {
        // Resolving may rewrite a record's family and wishes, even though this search is const.
        const qv::RefPtr<qv::Font> resolved = font->nsFont();
        if (resolved && resolved->isEqual(nsFont))
            return font;
    }
    return nullptr;
}

QString QVFontTable::description() const
{
    QStringList lines;
    for (const qv::Ref<QVFont>& font : m_fonts)
        lines.append(font->description());
    return QStringLiteral("%1\n(%2)").arg(Object::description(), lines.join(QStringLiteral(",\n")));
}
