/*
 * Turns a style into the two halves of a CSS rule, a class name and a declaration list. The
 * functions keep no state and only read the style, so the same style gives the same text each
 * time. The class name is reduced to characters that need no escaping in a selector, and the
 * family name is filtered before it enters the declarations. The HTML writer sets the two together
 * as ".name { declarations}", and relies on the blank that ends each declaration.
 */
#include "QVWP/converters/html/QXHTMLAdditions.h"

#include "QVWP/styles/QVStyle.h"

#include "platform/text/Color.h"
#include "platform/text/Font.h"

namespace {

// The HexRgb format has no alpha part, so a translucent colour is written as its opaque "#rrggbb".
QString hexColor(const qv::Color& color)
{
    return color.toQColor().name(QColor::HexRgb).toLower();
}

// A family name inside a declaration: characters that could end the declaration or the rule are dropped.
QString cssFamily(const QString& family)
{
    QString clean;
    for (QChar c : family) {
        if (c != QLatin1Char(';') && c != QLatin1Char('{') && c != QLatin1Char('}') && c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('\\')
            && c != QLatin1Char('"') && c != QLatin1Char('\'') && c.unicode() >= 0x20)
            clean += c;
    }
    // An empty name, which is also what a style without a font passes in, falls back to the
    // generic family.
    return clean.isEmpty() ? QStringLiteral("serif") : clean;
}

} // namespace

namespace QXHTMLAdditions {

// Only white space starts a new word, and the rest of a word is lowered: "Block QUOTE" gives
// "blockQuote", but "Block-quote" gives "blockquote". Different display names can therefore end in
// the same class.
QString cssClassName(const QVStyle& style)
{
    const QString name = style.displayName();
    QString capitalised;
    bool wordStart = true;
    for (QChar c : name) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            wordStart = true;
            capitalised += c;
            continue;
        }
        capitalised += wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    QString kept;
    for (QChar c : capitalised) {
        if (c.isLetter() || c.isMark() || c.isNumber())
            kept += c;
    }
    // Must come before the first character is read below; a name such as "***" has nothing left
    // here.
    if (kept.isEmpty())
        return QStringLiteral("style");
    kept[0] = kept[0].toLower();
    // A class name may not begin with a digit.
    if (kept[0].isDigit())
        kept.prepend(QLatin1Char('s'));
    return kept;
}

QString cssDeclarations(const QVStyle& style)
{
    QString css;
    qv::RefPtr<qv::Font> font = style.font();
    css += QStringLiteral("font-family:%1; ").arg(cssFamily(font ? font->familyName() : QString()));
    css += QStringLiteral("font-size:%1pt; ").arg(style.fontSize(), 0, 'f', 1);
    if (style.hasBoldFontWeight())
        css += QStringLiteral("font-weight: bold; ");
    if (style.hasItalicFontStyle())
        css += QStringLiteral("font-style: italic; ");
    if (qv::RefPtr<qv::Color> color = style.foregroundColor())
        css += QStringLiteral("color:%1; ").arg(hexColor(*color));
    // Any value other than 1, 2 or 3 is written as left.
    const qint64 alignment = style.alignment();
    const char* align = alignment == 1 ? "right" : alignment == 2 ? "center"
        : alignment == 3                                          ? "justify"
                                                                  : "left";
    css += QStringLiteral("text-align: %1; ").arg(QLatin1String(align));
    css += QStringLiteral("margin-top: %1pt; ").arg(style.paragraphSpacingBefore(), 0, 'f', 0);
    css += QStringLiteral("margin-bottom: %1pt; ").arg(style.paragraphSpacing(), 0, 'f', 0);
    css += QStringLiteral("margin-left: %1pt; ").arg(style.headIndent(), 0, 'f', 0);
    // The tail indent can be negative, so its magnitude becomes the margin.
    css += QStringLiteral("margin-right: %1pt; ").arg(std::abs(style.tailIndent()), 0, 'f', 0);
    // CSS counts the first-line indent from the left margin, not from the page edge: a head indent
    // of 36 with a first line at 54 gives 18. A hanging first line, 0 against 36, is clamped to 0
    // and writes no declaration.
    const float indent = float(std::max(0.0, style.firstLineHeadIndent() - style.headIndent()));
    if (indent > 0)
        css += QStringLiteral("text-indent: %1pt; ").arg(double(indent), 0, 'f', 0);
    // A line height multiple takes precedence over a minimum height; with neither, the browser's
    // own line height applies.
    if (style.lineHeightMultiple() > 0)
        css += QStringLiteral("line-height: %1em; ").arg(style.lineHeightMultiple(), 0, 'f', 1);
    else if (style.minimumLineHeight() > 0)
        css += QStringLiteral("line-height: %1pt; ").arg(style.minimumLineHeight(), 0, 'f', 1);
    switch (style.textTransform()) {
    case 1: css += QStringLiteral("text-transform: lowercase; "); break;
    case 2: css += QStringLiteral("text-transform: uppercase; "); break;
    case 3: css += QStringLiteral("text-transform: capitalize; "); break;
    default: break;
    }
    return css;
}

} // namespace QXHTMLAdditions
