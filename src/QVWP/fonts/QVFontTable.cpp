#include "QVWP/fonts/QVFontTable.h"

#include <QStringList>

qv::Ref<QVFontTable> QVFontTable::copy() const
{
    qv::Ref<QVFontTable> table = qv::make<QVFontTable>();
    for (const qv::Ref<QVFont>& font : m_fonts)
        table->m_fonts.append(font->copy());
    table->m_properties = m_properties;
    return table;
}

qv::RefPtr<QVFont> QVFontTable::fontForName(const QString& name) const
{
    for (const qv::Ref<QVFont>& font : m_fonts) {
        if (!font->fontName().isNull() && font->fontName() == name)
            return font;
    }
    return nullptr;
}

qv::RefPtr<QVFont> QVFontTable::fontForNSFont(const qv::Font& nsFont) const
{
    for (const qv::Ref<QVFont>& font : m_fonts) {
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
