// The stored string forms of insets and sizes.

#include "QuorvelApp/model/pdfbook/QXEdgeInsets.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// At most three fraction digits, no trailing zeros, "." whatever the locale.
QString plainDecimal(double value)
{
    // Three digits are always written first and then cut back: 54.5 becomes "54.500" and ends as
    // "54.5".
    QString text = QString::number(value, 'f', 3);
    // The test for "." protects whole numbers: "100.000" shrinks to "100." and then "100", where
    // the loop stops instead of eating the zeros.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    // A tiny negative such as -0.0001 rounds to "-0.000" and is cut to "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// The decimal number a part begins with (after spaces), 0 when it has none.
double leadingNumber(const QString& part)
{
    // Matches only the start of the part, so "54pt" reads as 54; "12.", ".5" and "1e3" are
    // accepted as well.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(part);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(1).toDouble();
    // An exponent too large for a double, as in "1e999", gives infinity, which must not enter the
    // geometry.
    return std::isfinite(value) ? value : 0;
}

} // namespace

namespace QXEdgeInsetsForms {

QString stringFromEdgeInsets(const QXEdgeInsets& insets)
{
    return QStringLiteral("{%1,%2,%3,%4}").arg(plainDecimal(insets.top), plainDecimal(insets.left), plainDecimal(insets.bottom), plainDecimal(insets.right));
}

QXEdgeInsets edgeInsetsFromString(const QString& string)
{
    // Five characters is just the bare frame "{,,,}", which holds no number.
    if (string.size() <= 5)
        return {};
    // The first and last characters go by position, whereas sizeFromString() removes braces only
    // where it finds them.
    const QStringList parts = string.mid(1, string.size() - 2).split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    return { leadingNumber(parts[0]), leadingNumber(parts[1]), leadingNumber(parts[2]), leadingNumber(parts[3]) };
}

QString stringFromSize(const QSizeF& size)
{
    return QStringLiteral("{%1, %2}").arg(plainDecimal(size.width()), plainDecimal(size.height()));
}

QSizeF sizeFromString(const QString& string)
{
    // Spaces and braces are optional here: "{612, 792}" and "612,792" give the same size.
    QString inner = string.trimmed();
    if (inner.startsWith(QLatin1Char('{')))
        inner.remove(0, 1);
    if (inner.endsWith(QLatin1Char('}')))
        inner.chop(1);
    const QStringList parts = inner.split(QLatin1Char(','));
    if (parts.size() != 2)
        return QSizeF(0, 0);
    return QSizeF(leadingNumber(parts[0]), leadingNumber(parts[1]));
}

} // namespace QXEdgeInsetsForms
