/*
 * Turns doubles into decimal text for a locale and strictly parses such text back. The value-level
 * methods check the input and report failure; the work happens in stringFromNumber and
 * numberFromString, which both set up a locale from the same grouping setting. The digit setters
 * keep the minimum no larger than the maximum. Choosing a style overwrites digits and grouping, so
 * a style has to be chosen before custom settings are made.
 */
#include "QVWP/formatters/NumberFormatter.h"

#include "platform/foundation/LocalizedString.h"

#include <algorithm>
#include <cmath>

namespace qv {

NumberFormatter::NumberFormatter()
{
    setNumberStyle(Style::Decimal);
}

void NumberFormatter::setNumberStyle(Style style)
{
    m_style = style;
    m_minimumFractionDigits = 0;
    m_maximumFractionDigits = style == Style::Decimal ? 3 : 0;
    m_usesGroupingSeparator = style == Style::Decimal;
}

void NumberFormatter::setMinimumFractionDigits(int digits)
{
    m_minimumFractionDigits = std::max(0, digits);
    m_maximumFractionDigits = std::max(m_maximumFractionDigits, m_minimumFractionDigits);
}

// The last setter called wins: with a minimum of 2, a maximum of 1 lowers both to 1, just as
// raising the minimum can lift the maximum.
void NumberFormatter::setMaximumFractionDigits(int digits)
{
    m_maximumFractionDigits = std::max(0, digits);
    m_minimumFractionDigits = std::min(m_minimumFractionDigits, m_maximumFractionDigits);
}

QString NumberFormatter::stringFromNumber(double number) const
{
    QLocale locale = this->locale();
    locale.setNumberOptions(m_usesGroupingSeparator ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    if (!std::isfinite(number))
        return locale.toString(number);

    QString text = locale.toString(number, 'f', m_maximumFractionDigits);
    // With 0 to 3 digits in an English locale, 2.5 arrives as "2.500" and the loop stops at "2.5";
    // 2 arrives as "2.000", loses every zero and then its separator, giving "2".
    if (m_maximumFractionDigits > m_minimumFractionDigits) {
        // Drop trailing zeros the minimum does not ask for, and the separator when no digit is left.
        const QString point = locale.decimalPoint();
        const qsizetype pointAt = text.lastIndexOf(point);
        if (pointAt >= 0) {
            const QString zero = locale.zeroDigit();
            qsizetype end = text.size();
            const qsizetype keep = pointAt + point.size() + m_minimumFractionDigits;
            // A locale's zero may take more than one UTF-16 unit, so the scan steps by its size.
            while (end > keep && QStringView(text).mid(end - zero.size(), zero.size()) == zero)
                end -= zero.size();
            if (end == pointAt + point.size())
                end = pointAt;
            text.truncate(end);
        }
    }
    // Rounding can leave a negative zero ("-0"); show it as zero.
    if (text.startsWith(locale.negativeSign()) && locale.toDouble(text) == 0.0)
        text.remove(0, locale.negativeSign().size());
    return text;
}

std::optional<double> NumberFormatter::numberFromString(const QString& string) const
{
    QLocale locale = this->locale();
    // With grouping off, "1,000" in an English locale is refused instead of being read as 1000.
    if (!m_usesGroupingSeparator)
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = locale.toDouble(string.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QString> NumberFormatter::stringForObjectValue(const Value& value) const
{
    if (!value.isNumber())
        return std::nullopt;
    return stringFromNumber(value.toDouble());
}

bool NumberFormatter::getObjectValue(Value* value, const QString& string, QString* errorDescription) const
{
    const std::optional<double> number = numberFromString(string);
    if (!number) {
        if (errorDescription)
            *errorDescription = invalidNumberDescription();
        return false;
    }
    if (value)
        *value = *number;
    return true;
}

QString NumberFormatter::invalidNumberDescription()
{
    return localizedString(QStringLiteral("Invalid number"));
}

} // namespace qv
