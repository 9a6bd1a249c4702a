#pragma once

// The ordered font records of a style sheet, with a dictionary of working values that converters keep
// with it. Lookups are linear scans; the first match wins. Archived as "fonts" and "properties".

#include "QVWP/fonts/QVFont.h"

#include "platform/foundation/Value.h"

#include <QList>

class QVFontTable : public qv::Object, public qv::Coding {
public:
    QVFontTable() = default;

    // A new table with a copy of each record, in order, and the same working values.
    qv::Ref<QVFontTable> copy() const;

    // The first record whose font name is exactly `name` (case counts).
    qv::RefPtr<QVFont> fontForName(const QString& name) const;
    // The first record whose resolved font equals `font`; records before it are resolved on the way.
    qv::RefPtr<QVFont> fontForNSFont(const qv::Font& font) const;
    // Appends, even a record already listed.
    void addFont(const qv::Ref<QVFont>& font) { m_fonts.append(font); }

    QList<qv::Ref<QVFont>>& fonts() { return m_fonts; }
    const QList<qv::Ref<QVFont>>& fonts() const { return m_fonts; }
    void setFonts(QList<qv::Ref<QVFont>> fonts) { m_fonts = std::move(fonts); }
    qv::ValueDictionary& properties() { return m_properties; }
    const qv::ValueDictionary& properties() const { return m_properties; }
    void setProperties(qv::ValueDictionary properties) { m_properties = std::move(properties); }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVFontTable"); }
    QString description() const override;

private:
    QList<qv::Ref<QVFont>> m_fonts;
    qv::ValueDictionary m_properties;
};
