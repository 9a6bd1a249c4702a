/*
 * Implements the numbered kind of list level, which stores a short format such as "a" or "1" where
 * text lists use a keyword. The constructor translates keyword to format through the base class's
 * table, and keywordForNumFormat translates back whenever the marker format is built. Archiving
 * handles the base level first and then this class's own keys, which must keep the same names on
 * both sides.
 */
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"

#include "QVWP/layout/QVCodingSupport.h"

static const qv::ClassRegistration<QVListNumberLevelStyle> QVListNumberLevelStyleRegistration(QStringLiteral("QVListNumberLevelStyle"));

QVListNumberLevelStyle::QVListNumberLevelStyle(const qv::TextList& list)
{
    // For "({lower-alpha})" this stores "(" and ")" around the format "a". Octal, hexadecimal and
    // unknown keywords have no format and leave it null.
    const QString keyword = keywordForList(list, &m_numPrefix, &m_numSuffix);
    m_numFormat = formatByKeyword().value(keyword);
}

// The match is exact and case-sensitive, as case separates "a" from "A" and "i" from "I". Because
// "a" maps to the latin name, a list read as "{lower-alpha}" is written as "{lower-latin}". Any
// other format gives a null keyword.
QString QVListNumberLevelStyle::keywordForNumFormat(const QString& format)
{
    if (format == QLatin1String("a"))
        return QStringLiteral("lower-latin");
    if (format == QLatin1String("A"))
        return QStringLiteral("upper-latin");
    if (format == QLatin1String("i"))
        return QStringLiteral("lower-roman");
    if (format == QLatin1String("I"))
        return QStringLiteral("upper-roman");
    if (format == QLatin1String("1"))
        return QStringLiteral("decimal");
    return QString();
}

qv::Ref<QVListLevelStyle> QVListNumberLevelStyle::copy() const
{
    // Built as this class so the numbering fields are kept; a field added to the class has to be
    // copied below as well. The list style, text list and level properties are not carried over.
    qv::Ref<QVListNumberLevelStyle> copy = qv::make<QVListNumberLevelStyle>();
    copyLevelInto(*copy);
    copy->m_textProperties = m_textProperties;
    copy->m_numLetterSync = m_numLetterSync;
    copy->m_styleName = m_styleName;
    copy->m_numFormat = m_numFormat;
    copy->m_numPrefix = m_numPrefix;
    copy->m_numSuffix = m_numSuffix;
    copy->m_displayLevels = m_displayLevels;
    copy->m_startValue = m_startValue;
    return copy;
}

QString QVListNumberLevelStyle::markerFormat() const
{
    // With no keyword the result is prefix and suffix joined without braces, so "(" and ")" give
    // "()".
    return markerFormatWith(m_numPrefix, keywordForNumFormat(m_numFormat), m_numSuffix);
}

void QVListNumberLevelStyle::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVListLevelStyle::encodeWithCoder(coder);
    QVCoding::encodeOptionalString(coder, m_styleName, QStringLiteral("styleName"));
    QVCoding::encodeOptionalString(coder, m_numFormat, QStringLiteral("numFormat"));
    coder.encodeBool(m_numLetterSync, QStringLiteral("numLetterSync"));
    QVCoding::encodeOptionalString(coder, m_numPrefix, QStringLiteral("numPrefix"));
    QVCoding::encodeOptionalString(coder, m_numSuffix, QStringLiteral("numSuffix"));
    // The archive holds signed integers; casting to qint64 here and back to quint64 on reading
    // preserves the full 64-bit value.
    coder.encodeInteger(qint64(m_displayLevels), QStringLiteral("displayLevels"));
    coder.encodeInteger(qint64(m_startValue), QStringLiteral("startValue"));
    coder.encodeValue(m_textProperties, QStringLiteral("textProperties"));
}

void QVListNumberLevelStyle::initWithCoder(qv::KeyedUnarchiver& coder)
{
    // Restores the level number, its properties, text list and list style before the fields of
    // this class.
    QVListLevelStyle::initWithCoder(coder);
    m_styleName = QVCoding::decodeOptionalString(coder, QStringLiteral("styleName"));
    m_numFormat = QVCoding::decodeOptionalString(coder, QStringLiteral("numFormat"));
    m_numLetterSync = coder.decodeBoolForKey(QStringLiteral("numLetterSync"));
    m_numPrefix = QVCoding::decodeOptionalString(coder, QStringLiteral("numPrefix"));
    m_numSuffix = QVCoding::decodeOptionalString(coder, QStringLiteral("numSuffix"));
    m_displayLevels = quint64(coder.decodeIntegerForKey(QStringLiteral("displayLevels")));
    m_startValue = quint64(coder.decodeIntegerForKey(QStringLiteral("startValue")));
    m_textProperties = coder.decodeDictionaryForKey(QStringLiteral("textProperties"));
}
