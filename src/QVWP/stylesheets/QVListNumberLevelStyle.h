#pragma once

// A number level: a number format ("1", "a", "A", "i", "I" or any format a file names) between an
// optional prefix and suffix, with how many levels the number shows and where it starts. Archived with
// "styleName", "numFormat", "numLetterSync", "numPrefix", "numSuffix", "displayLevels", "startValue" and
// "textProperties" after the level's keys.

#include "QVWP/stylesheets/QVListLevelStyle.h"

class QVListNumberLevelStyle : public QVListLevelStyle {
public:
    QVListNumberLevelStyle() = default;
    // Prefix, suffix and the number format of the list's keyword (none for hexadecimal and octal).
    explicit QVListNumberLevelStyle(const qv::TextList& list);

    // "a" lower-latin, "A" upper-latin, "i" lower-roman, "I" upper-roman, "1" decimal; others none.
    static QString keywordForNumFormat(const QString& format);

    // Copies the number fields too, so a copied list keeps its numbering.
    qv::Ref<QVListLevelStyle> copy() const override;
    QString markerFormat() const override;

    const qv::ValueDictionary& textProperties() const { return m_textProperties; }
    void setTextProperties(qv::ValueDictionary properties) { m_textProperties = std::move(properties); }
    bool numLetterSync() const { return m_numLetterSync; }
    void setNumLetterSync(bool sync) { m_numLetterSync = sync; }
    const QString& styleName() const { return m_styleName; }
    void setStyleName(const QString& name) { m_styleName = name; }
    const QString& numFormat() const { return m_numFormat; }
    void setNumFormat(const QString& format) { m_numFormat = format; }
    const QString& numPrefix() const { return m_numPrefix; }
    void setNumPrefix(const QString& prefix) { m_numPrefix = prefix; }
    const QString& numSuffix() const { return m_numSuffix; }
    void setNumSuffix(const QString& suffix) { m_numSuffix = suffix; }
    quint64 displayLevels() const { return m_displayLevels; }
    void setDisplayLevels(quint64 levels) { m_displayLevels = levels; }
    quint64 startValue() const { return m_startValue; }
    void setStartValue(quint64 value) { m_startValue = value; }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVListNumberLevelStyle"); }

private:
    qv::ValueDictionary m_textProperties;
    bool m_numLetterSync { false };
    QString m_styleName;
    QString m_numFormat;
    QString m_numPrefix;
    QString m_numSuffix;
    quint64 m_displayLevels { 0 };
    quint64 m_startValue { 0 };
};
