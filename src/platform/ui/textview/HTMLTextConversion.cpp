/*
 * Converts styled text to HTML and back. Writing walks the attribute runs and emits one span per
 * run and paragraph, with the CSS that styleOf builds from the run's attributes. Reading leaves
 * the parsing to QTextDocument and rebuilds the text from its blocks and fragments, laying each
 * fragment's format over the base attributes. Paragraphs become p elements one way and newlines
 * the other.
 */
#include "platform/ui/textview/HTMLTextConversion.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/Paragraphs.h"

#include <QTextBlock>
#include <QTextDocument>

namespace qv::HTMLTextConversion {

namespace {

// Builds the declarations for a style attribute. An attribute that is absent adds nothing, so a
// run without any of them gives an empty string.
QString styleOf(const ValueDictionary& attributes)
{
    QStringList style;
    if (auto* font = attributes.value(FontAttributeName).object<Font>()) {
        // The name ends up inside a double-quoted HTML attribute, so a double quote in it has to
        // be escaped.
        style << QStringLiteral("font-family:'%1'").arg(font->familyName().toHtmlEscaped());
        style << QStringLiteral("font-size:%1pt").arg(font->pointSize());
        const quint64 traits = font->traits();
        if (traits & FontTrait::Bold)
            style << QStringLiteral("font-weight:bold");
        if (traits & FontTrait::Italic)
            style << QStringLiteral("font-style:italic");
    }
    QStringList decorations;
    if (attributes.value(UnderlineStyleAttributeName).toInteger() != 0)
        decorations << QStringLiteral("underline");
    if (attributes.value(StrikethroughStyleAttributeName).toInteger() != 0)
        decorations << QStringLiteral("line-through");
    // Both decorations go into one declaration, since a second text-decoration would override the
    // first.
    if (!decorations.isEmpty())
        style << QStringLiteral("text-decoration:") + decorations.join(QLatin1Char(' '));
    if (auto* color = attributes.value(ForegroundColorAttributeName).object<Color>())
        style << QStringLiteral("color:") + color->toQColor().name();
    if (auto* color = attributes.value(BackgroundColorAttributeName).object<Color>())
        style << QStringLiteral("background-color:") + color->toQColor().name();
    return style.join(QLatin1Char(';'));
}

} // namespace

QString htmlFromAttributedString(const AttributedString& text)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p>");
    const QString characters = text.string();
    text.forEachRun({ 0, text.length() }, [&](Range run, const ValueDictionary& attributes) {
        const QString style = styleOf(attributes);
        QString piece;
        for (qint64 i = run.location; i < run.end(); ++i) {
            const QChar c = characters.at(i);
            if (isParagraphSeparator(c.unicode())) {
                // Of a CR LF pair only the LF closes the paragraph; otherwise the pair would give
                // two. The look-ahead reads the whole text, so it also works when the pair is
                // split between two runs.
                if (c == QLatin1Char('\r') && i + 1 < characters.size() && characters.at(i + 1) == QLatin1Char('\n'))
                    continue;
                // Passing both strings to one arg call fills the two places at once, so a "%1" or
                // "%2" within the text is left alone.
                html += QStringLiteral("<span style=\"%1\">%2</span></p><p>").arg(style, piece);
                piece.clear();
            } else if (c == QChar(0x2028)) {
                piece += QStringLiteral("<br>");
            } else if (c == QChar(AttachmentCharacter)) {
                // Attachments have no counterpart in this HTML and are left out.
                continue;
            } else {
                piece += QString(c).toHtmlEscaped();
            }
        }
        // Writes what follows the run's last separator and leaves the paragraph open for the next
        // run: "ab", a newline and "c" in one run, then "d" in another, give a paragraph "ab" and
        // a paragraph holding the spans "c" and "d".
        if (!piece.isEmpty())
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, piece);
    });
    html += QStringLiteral("</p></body></html>");
    return html;
}

Ref<AttributedString> attributedStringFromHTML(const QString& html, const ValueDictionary& base)
{
    QTextDocument document;
    document.setHtml(html);
    auto text = MutableAttributedString::create();
    RefPtr<Font> baseFont(base.value(FontAttributeName).object<Font>());
    if (!baseFont)
        baseFont = Font::userFontOfSize(Font::DefaultSize);
    FontManager& fonts = FontManager::sharedFontManager();
    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The newline stands between blocks, so three blocks give two newlines and none at the
        // end. It takes the attributes of the character before it, or the base ones while the text
        // is still empty.
        if (!firstBlock)
            text->appendString(QStringLiteral("\n"), text->length() > 0 ? text->attributesAtIndex(text->length() - 1) : base);
        firstBlock = false;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QTextCharFormat format = piece.charFormat();
            // Each fragment starts again from the base, so nothing carries over from the fragment
            // before.
            ValueDictionary attributes = base;
            Ref<Font> font(*baseFont);
            const QStringList families = format.fontFamilies().toStringList();
            if (!families.isEmpty()) {
                // Looking the family up first shows whether it can be had; if not, the base family
                // stays. Only the first family named is tried.
                if (RefPtr<Font> named = Font::fontWithName(families.first(), font->pointSize()))
                    font = fonts.convertFontToFamily(*font, named->familyName());
            }
            // The size is 0 when the fragment sets none, and the base size then stays.
            if (format.fontPointSize() > 0)
                font = fonts.convertFontToSize(*font, format.fontPointSize());
            // Bold and italic are set or removed explicitly, so plain HTML pasted where the base
            // font is bold comes out plain. Weights below QFont::Bold count as not bold.
            font = format.fontWeight() >= QFont::Bold ? fonts.convertFontToHaveTrait(*font, FontTrait::Bold)
                                                      : fonts.convertFontToNotHaveTrait(*font, FontTrait::Bold);
            font = format.fontItalic() ? fonts.convertFontToHaveTrait(*font, FontTrait::Italic)
                                       : fonts.convertFontToNotHaveTrait(*font, FontTrait::Italic);
            attributes.insert(FontAttributeName, font);
            if (format.fontUnderline())
                attributes.insert(UnderlineStyleAttributeName, qint64(1));
            if (format.fontStrikeOut())
                attributes.insert(StrikethroughStyleAttributeName, qint64(1));
            // Without a foreground of its own the fragment keeps the base colour.
            if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
                attributes.insert(ForegroundColorAttributeName, Color::colorWithQColor(format.foreground().color()));
            QString characters = piece.text();
            characters.replace(QChar::LineSeparator, QChar(0x2028));
            text->appendString(characters, attributes);
        }
    }
    return text;
}

} // namespace qv::HTMLTextConversion
