#include "QuorvelApp/model/items/ProjectXMLLiterals.h"

#include "QVRDF/RDFValueCoding.h"
#include "QVWP/converters/writer/QXXMLTree.h"
#include "QVXML/QVXMLBinding.h"

#include "platform/foundation/XMLSafety.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace ProjectXMLLiterals {

namespace {

const QString xhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
constexpr double textSize = 12;
const QChar lineSeparator(0x2028);
const QChar paragraphSeparator(0x2029);

struct Style {
    bool bold { false };
    bool italic { false };
    bool underline { false };

    qv::ValueDictionary attributes() const
    {
        qv::Ref<qv::Font> font = qv::Font::userFontOfSize(textSize);
        qv::FontManager& fonts = qv::FontManager::sharedFontManager();
        if (bold)
            font = fonts.convertFontToHaveTrait(font, qv::FontTrait::Bold);
        if (italic)
            font = fonts.convertFontToHaveTrait(font, qv::FontTrait::Italic);
        qv::ValueDictionary attributes { { qv::FontAttributeName, qv::Value(font) } };
        if (underline)
            attributes.insert(qv::UnderlineStyleAttributeName, qint64(1));
        return attributes;
    }
};

class MarkupReader {
public:
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create();

    void readChildren(xmlNode* parent, Style style)
    {
        for (xmlNode* node = parent->children; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                const QString string = QString::fromUtf8(reinterpret_cast<const char*>(node->content));
                // Line breaks and indentation between paragraphs lay out the markup; they are no text.
                if (!string.isEmpty() && !(node->type == XML_TEXT_NODE && isLayoutWhitespace(node, string))) {
                    text->appendString(string, style.attributes());
                    m_paragraphEnded = false;
                }
            } else if (node->type == XML_ELEMENT_NODE) {
                readElement(node, style);
            }
        }
    }

private:
    static bool isBlock(const xmlNode* node)
    {
        if (!node || node->type != XML_ELEMENT_NODE)
            return false;
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(node->name)).toLower();
        return name == u"p" || name == u"div";
    }

    // Blank text beside a paragraph or division.
    static bool isLayoutWhitespace(const xmlNode* node, const QString& string)
    {
        return string.trimmed().isEmpty() && (isBlock(node->prev) || isBlock(node->next));
    }

    // Text before a paragraph that is not yet ended (loose text) becomes a paragraph of its own.
    void startParagraph(const Style& style)
    {
        const QString string = text->string();
        if (!string.isEmpty() && !string.endsWith(u'\n'))
            text->appendString(QStringLiteral("\n"), style.attributes());
        m_paragraphEnded = false;
    }

    // Every paragraph ends with a line feed, an empty one too; a division whose last paragraph just
    // ended adds none of its own.
    void endParagraph(const Style& style)
    {
        if (!m_paragraphEnded)
            text->appendString(QStringLiteral("\n"), style.attributes());
        m_paragraphEnded = true;
    }

    void readElement(xmlNode* element, Style style)
    {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(element->name)).toLower();
        if (name == u"br") {
            text->appendString(QString(lineSeparator), style.attributes());
            m_paragraphEnded = false;
            return;
        }
        if (name == u"b" || name == u"strong")
            style.bold = true;
        else if (name == u"i" || name == u"em")
            style.italic = true;
        else if (name == u"u")
            style.underline = true;
        const bool block = isBlock(element);
        if (block)
            startParagraph(style);
        readChildren(element, style);
        if (block)
            endParagraph(style);
    }

    bool m_paragraphEnded { false };
};

Style styleOfAttributes(const qv::ValueDictionary& attributes)
{
    Style style;
    if (const auto* font = dynamic_cast<const qv::Font*>(attributes.value(qv::FontAttributeName).objectPointer())) {
        style.bold = font->traits() & qv::FontTrait::Bold;
        style.italic = font->traits() & qv::FontTrait::Italic;
    }
    style.underline = attributes.value(qv::UnderlineStyleAttributeName).toInteger() != 0;
    return style;
}

// The run's text inside its style's elements (b, then i, then u), line separators as "br". Written as
// one line: whitespace between elements would be text of its own.
QString markupOfRun(const QString& string, const Style& style)
{
    QString open;
    QString close;
    for (const auto& [on, name] : { std::pair(style.bold, "b"), std::pair(style.italic, "i"), std::pair(style.underline, "u") }) {
        if (!on)
            continue;
        open += QStringLiteral("<%1>").arg(QLatin1String(name));
        close.prepend(QStringLiteral("</%1>").arg(QLatin1String(name)));
    }
    QStringList lines;
    // A carriage return is written as a reference: a reader turns a bare one into a line feed, which
    // would split the paragraph when the item is saved next.
    for (const QString& line : string.split(lineSeparator))
        lines << QXXMLCleanText(line).toHtmlEscaped().replace(u'\r', QStringLiteral("&#13;"));
    return open + lines.join(QStringLiteral("<br/>")) + close;
}

} // namespace

qv::RefPtr<qv::AttributedString> attributedStringWithMarkup(const QString& markup)
{
    // The fragment inside an element of its own: a document type or entity declaration cannot stand
    // there, so none is ever read.
    const QByteArray data = QStringLiteral("<div xmlns=\"%1\">").arg(xhtmlNamespace).toUtf8() + markup.toUtf8() + QByteArrayLiteral("</div>");
    qv::XMLSafety::ForeignParseScope scope;
    QVXMLErrorTrap errors;
    xmlDocPtr document = xmlReadMemory(data.constData(), int(data.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document)
        return nullptr;
    MarkupReader reader;
    if (xmlNode* root = xmlDocGetRootElement(document))
        reader.readChildren(root, Style());
    xmlFreeDoc(document);
    // The last paragraph's end is the markup's, not the text's.
    QString string = reader.text->string();
    if (string.endsWith(u'\n'))
        reader.text->replaceCharactersInRange(qv::Range(string.size() - 1, 1), QString());
    return qv::RefPtr<qv::AttributedString>(reader.text.ptr());
}

QString markupWithAttributedString(const qv::AttributedString& text)
{
    QString markup;
    const QString string = text.string();
    qint64 start = 0;
    while (true) {
        qint64 end = start;
        while (end < string.size() && string[end] != u'\n' && string[end] != paragraphSeparator)
            ++end;
        markup += QStringLiteral("<p xmlns=\"%1\">").arg(xhtmlNamespace);
        for (qint64 at = start; at < end;) {
            qv::Range run;
            const qv::ValueDictionary attributes = text.attributesAtIndex(at, &run);
            const qint64 runEnd = std::min(end, run.location + run.length);
            markup += markupOfRun(string.mid(at, runEnd - at), styleOfAttributes(attributes));
            at = runEnd;
        }
        markup += QStringLiteral("</p>");
        if (end >= string.size())
            return markup;
        start = end + 1;
    }
}

namespace {

void install()
{
    RDFValueCoding::setXMLLiteralCoder({
        [](const qv::Object& object) -> std::optional<QString> {
            const auto* text = dynamic_cast<const qv::AttributedString*>(&object);
            return text ? std::optional<QString>(markupWithAttributedString(*text)) : std::nullopt;
        },
        [](const QString& markup) -> qv::RefPtr<qv::Object> { return qv::RefPtr<qv::Object>(attributedStringWithMarkup(markup).get()); },
    });
}

// Installed when the library loads: nothing that reads a model may come before it.
[[maybe_unused]] const bool installed = (install(), true);

} // namespace

} // namespace ProjectXMLLiterals
