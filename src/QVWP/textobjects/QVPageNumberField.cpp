/*
 * Turns a page number into the text a page number field shows, and archives the field's settings
 * after those of its base class. The adjustment is added first, then the format chooses decimal
 * digits or Roman numerals.
 */
#include "QVWP/textobjects/QVPageNumberField.h"

#include "QVWP/layout/QVCodingSupport.h"
#include "platform/foundation/ClassRegistry.h"

#include <limits>

static const qv::ClassRegistration<QVPageNumberField> QVPageNumberFieldRegistration(QStringLiteral("QVPageNumberField"));

namespace {

// Each thousand adds one "M", so this limit keeps a numeral to at most 99 of them.
constexpr qint64 LargestRomanNumber = 99999;

} // namespace

// With the adjustment of 1, a page number of 4 is shown as 5.
QVPageNumberField::QVPageNumberField(qint64 pageNumber)
    : m_pageNumber(pageNumber), m_pageAdjust(1) { }

void QVPageNumberField::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVTextSpan::encodeWithCoder(coder);
    coder.encodeInteger(m_pageNumber, QStringLiteral("_pageNumber"));
    coder.encodeInteger(m_pageAdjust, QStringLiteral("_pageAdjust"));
    QVCoding::encodeOptionalString(coder, m_numFormat, QStringLiteral("_numFormat"));
    coder.encodeBool(m_numLetterSync, QStringLiteral("_numLetterSync"));
}

void QVPageNumberField::initWithCoder(qv::KeyedUnarchiver& coder)
{
    QVTextSpan::initWithCoder(coder);
    m_pageNumber = coder.decodeIntegerForKey(QStringLiteral("_pageNumber"));
    m_pageAdjust = coder.decodeIntegerForKey(QStringLiteral("_pageAdjust"));
    m_numFormat = QVCoding::decodeOptionalString(coder, QStringLiteral("_numFormat"));
    m_numLetterSync = coder.decodeBoolForKey(QStringLiteral("_numLetterSync"));
}

QString QVPageNumberField::stringValueForPageNumber(qint64 pageNumber) const
{
    if (pageNumber == NoPage)
        return QStringLiteral("#");
    // Adjustments come from files: add without overflowing.
    qint64 shown;
    // A sum overflows only when both numbers have the same sign, so the sign of the adjustment
    // tells which limit to show.
    if (__builtin_add_overflow(pageNumber, m_pageAdjust, &shown))
        shown = m_pageAdjust > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    const bool roman = m_numFormat == QStringLiteral("I") || m_numFormat == QStringLiteral("i");
    // Roman numerals have no zero or negative numbers, so those appear as digits even in a Roman
    // format.
    if (!roman || shown < 1 || shown > LargestRomanNumber)
        return QString::number(shown);
    const QString numeral = romanNumeralForPageNumber(shown);
    return m_numFormat == QStringLiteral("i") ? numeral.toLower() : numeral;
}

QString QVPageNumberField::romanNumeralForPageNumber(qint64 number)
{
    // Values must descend, with pairs such as "CM" ahead of the smaller single letters, since the
    // loop takes the largest that fits: 1994 gives M, CM, XC, IV.
    static const struct {
        qint64 value;
        const char* letters;
    } table[] = { { 1000, "M" }, { 900, "CM" }, { 500, "D" }, { 400, "CD" }, { 100, "C" }, { 90, "XC" }, { 50, "L" },
        { 40, "XL" }, { 10, "X" }, { 9, "IX" }, { 5, "V" }, { 4, "IV" }, { 1, "I" } };
    if (number > LargestRomanNumber)
        return QString::number(number);
    QString numeral;
    // Zero and negative numbers give an empty string.
    qint64 rest = std::max<qint64>(number, 0);
    for (const auto& row : table) {
        while (rest >= row.value) {
            numeral += QLatin1String(row.letters);
            rest -= row.value;
        }
    }
    return numeral;
}
