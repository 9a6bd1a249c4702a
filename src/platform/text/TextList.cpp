/*
 * Turns an item number into marker text. `markerForItemNumber` cuts the format at its braces and
 * hands the keyword between them to `formatNumber`, which picks a numeral system or a bullet and
 * falls back to decimal. The text around the braces is kept as it stands.
 */
#include "platform/text/TextList.h"

namespace qv {

namespace {

// Greedy from the largest value down; the subtractive pairs have entries of their own, so no
// look-ahead is needed. 1994 gives m (994 left), cm (94), xc (4), iv: "mcmxciv". The table must
// stay in descending order.
QString roman(qint64 n, bool upper)
{
    static const struct {
        int value;
        const char* text;
    } table[] = { { 1000, "m" }, { 900, "cm" }, { 500, "d" }, { 400, "cd" }, { 100, "c" }, { 90, "xc" }, { 50, "l" },
        { 40, "xl" }, { 10, "x" }, { 9, "ix" }, { 5, "v" }, { 4, "iv" }, { 1, "i" } };
    QString result;
    for (const auto& entry : table) {
        while (n >= entry.value) {
            result += QLatin1String(entry.text);
            n -= entry.value;
        }
    }
    return upper ? result.toUpper() : result;
}

// a, b, ... z, aa, ab, ...: bijective base 26.
QString letters(qint64 n, bool upper)
{
    QString result;
    while (n > 0) {
        // The digits run from 1 to 26 without a zero, hence the step down before each division.
        // For 28: 27 % 26 = 1 gives "b", 27 / 26 = 1 is left, which becomes 0 and gives "a", so
        // "ab".
        --n;
        result.prepend(QChar((upper ? u'A' : u'a') + char16_t(n % 26)));
        n /= 26;
    }
    return result;
}

QString bullet(const QString& keyword)
{
    static const struct {
        const char* keyword;
        char16_t character;
    } table[] = { { "box", 0x25AB }, { "check", 0x2713 }, { "circle", 0x25E6 }, { "diamond", 0x25C6 }, { "disc", 0x2022 },
        { "hyphen", 0x2043 }, { "square", 0x25AA } };
    for (const auto& entry : table) {
        if (keyword == QLatin1String(entry.keyword))
            return QString(QChar(entry.character));
    }
    return {};
}

QString formatNumber(const QString& keyword, qint64 n)
{
    if (keyword == u"lower-roman" || keyword == u"upper-roman") {
        // Out of range, control leaves the chain and reaches the decimal return at the end: 4000
        // gives "4000".
        if (n >= 1 && n <= 3999)
            return roman(n, keyword == u"upper-roman");
    } else if (keyword == u"lower-alpha" || keyword == u"lower-latin" || keyword == u"upper-alpha" || keyword == u"upper-latin") {
        if (n >= 1)
            return letters(n, keyword.startsWith(u"upper"));
    } else if (keyword == u"octal") {
        return QString::number(n, 8);
    } else if (keyword == u"lower-hexadecimal") {
        return QString::number(n, 16);
    } else if (keyword == u"upper-hexadecimal") {
        return QString::number(n, 16).toUpper();
    } else if (QString b = bullet(keyword); !b.isEmpty()) {
        return b;
    }
    // "decimal" has no branch of its own: it gets here like an unknown keyword, because `bullet`
    // returns an empty string for it.
    return QString::number(n);
}

} // namespace

TextList::TextList(QString markerFormat, quint64 options)
    : m_markerFormat(std::move(markerFormat)), m_options(options) { }

QString TextList::keyword() const
{
    qsizetype open = m_markerFormat.indexOf(u'{');
    if (open < 0)
        return {};
    qsizetype close = m_markerFormat.indexOf(u'}', open + 1);
    if (close < 0)
        return {};
    return m_markerFormat.mid(open + 1, close - open - 1).trimmed();
}

QString TextList::markerForItemNumber(qint64 itemNumber) const
{
    qsizetype open = m_markerFormat.indexOf(u'{');
    qsizetype close = open < 0 ? -1 : m_markerFormat.indexOf(u'}', open + 1);
    // A format without a complete pair of braces is returned whole. For "Part {upper-roman}." and
    // item 4, `open` is 5 and `close` 17, which gives "Part " + "IV" + ".".
    if (close < 0)
        return m_markerFormat;
    return m_markerFormat.left(open) + formatNumber(keyword(), itemNumber) + m_markerFormat.mid(close + 1);
}

QString TextList::description() const { return QStringLiteral("TextList \"%1\"").arg(m_markerFormat); }

} // namespace qv
