/*
 * Parses a length in two steps, number then unit, and converts it to points. `scanNumber` moves
 * the position past the number, `scanSuffix` tests each unit from there, and results are handed
 * out only once both have matched.
 */
#include "QVWP/styles/QVLengthValue.h"

#include <cstdlib>

namespace {

// Only ASCII digits count, unlike `QChar::isDigit`, so the literal passes through `toLatin1`
// unchanged for `strtod`.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads a decimal number at `pos` (after white space) in the C locale's syntax: sign, digits with an
// optional fraction, and an exponent only when digits follow the "e".
bool scanNumber(const QString& text, qsizetype& pos, double& number)
{
    qsizetype i = pos;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while
    // "." and "-" are not.
    qsizetype digits = 0;
    while (i < n && isDigit(text.at(i)))
        ++i, ++digits;
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && isDigit(text.at(i)))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        // `j` looks ahead so that an "e" without digits stays unread: "1e3pt" is 1000 points,
        // while "2em" stops after the 2 and then matches no unit.
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        if (j < n && isDigit(text.at(j))) {
            while (j < n && isDigit(text.at(j)))
                ++j;
            i = j;
        }
    }
    const QByteArray literal = text.mid(start, i - start).toLatin1();
    number = std::strtod(literal.constData(), nullptr);
    pos = i;
    return true;
}

bool scanSuffix(const QString& text, qsizetype pos, QStringView suffix)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    return QStringView(text).mid(pos).startsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

bool QVLengthValue::scanLengthValue(const QString& text, double* result, qint32* units)
{
    // No entry is a prefix of another, so their order does not affect the result. A new suffix
    // that extends an existing one would have to come before it.
    static constexpr std::pair<QStringView, qint32> suffixes[] = {
        { u"pt", Points },
        { u"in", Inches },
        { u"px", Pixels },
        { u"cm", Centimeters },
        { u"pc", Picas },
        { u"%", Percent },
    };
    qsizetype pos = 0;
    double number = 0.0;
    if (!scanNumber(text, pos, number))
        return false;
    for (const auto& [suffix, code] : suffixes) {
        if (scanSuffix(text, pos, suffix)) {
            if (result)
                *result = number;
            if (units)
                *units = code;
            return true;
        }
    }
    return false;
}

double QVLengthValue::pixelsForValue(double value, qint32 units)
{
    // Based on 72 points to the inch: 2 picas give 24 and 2.54 centimetres give 72. Points, pixels
    // and percentages take the default branch.
    switch (units) {
    case Inches: return value * 72.0;
    case Picas: return value * 12.0;
    case Centimeters: return value * (72.0 / 2.54);
    case Millimeters: return value * (72.0 / 25.4);
    default: return value;
    }
}

qv::RefPtr<QVLengthValue> QVLengthValue::lengthValueWithString(const QString& text)
{
    double value = 0.0;
    qint32 units = Points;
    if (!scanLengthValue(text, &value, &units))
        return nullptr;
    return qv::make<QVLengthValue>(value, units);
}

QString QVLengthValue::description() const
{
    // The unit prints as its numeric code, so "12pt" reads "<QVLengthValue 12 unit 0>".
    return QStringLiteral("<QVLengthValue %1 unit %2>").arg(m_value).arg(m_units);
}
