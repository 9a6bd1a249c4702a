/*
 * Walks attributed text by recursive descent and sends XHTML elements to an XML writer. Blocks are
 * tried as a list and then as a paragraph; the inline content of either is tried as a link and
 * then as a plain run. Each encoder returns the index after the text it handled, and the list and
 * link encoders return `qv::NotFound` to decline. The top of `m_attributeStack` describes the
 * enclosing block, against which styles are reduced. The writer and source pointers are set only
 * while `encodeAttributedString()` runs.
 */
#include "QVCSS/QVHTMLWriter.h"

#include "QVCSS/QVCSSStyleDeclaration.h"

#include "QVXML/QVXMLURLExtensions.h"
#include "QVXML/QVXMLWriter.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

namespace {

const qv::ParagraphStyle* paragraphStyleOf(const qv::ValueDictionary& attributes)
{
    return attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

} // namespace

QString QVHTMLWriter::listStyleForList(const qv::TextList& list)
{
    return list.keyword();
}

void QVHTMLWriter::encodeAttributedString(const qv::AttributedString& text, QVXMLWriter& writer)
{
    qv::ValueDictionary base;
    base.insert(qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(12)));
    base.insert(qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()));
    encodeAttributedString(text, writer, base);
}

void QVHTMLWriter::encodeAttributedString(const qv::AttributedString& text, QVXMLWriter& writer, const qv::ValueDictionary& baseAttributes)
{
    // Both arguments are borrowed for the length of this call. The base attributes are pushed
    // first so that the outermost elements have something to differ from, and popped so that the
    // writer object can be used again.
    m_writer = &writer;
    m_listLevel = 0;
    m_source = &text;
    m_attributeStack.append(baseAttributes);
    encodeBlocksInRange(0, text.length());
    m_attributeStack.removeLast();
    m_writer = nullptr;
    m_source = nullptr;
}

void QVHTMLWriter::startElement(const QString& name)
{
    // The prefix is used only together with a namespace URI; on its own it has no effect.
    if (!m_namespaceURI.isEmpty())
        m_writer->startElement(name, m_prefix, m_namespaceURI);
    else
        m_writer->startElement(name);
}

qv::Ref<QVCSSMutableStyleDeclaration> QVHTMLWriter::differingStyle(const qv::ValueDictionary& attributes) const
{
    qv::Ref<QVCSSMutableStyleDeclaration> style = QVCSSMutableStyleDeclaration::styleDeclarationFromAttributes(attributes);
    if (!m_attributeStack.isEmpty())
        QVCSSMutableStyleDeclaration::styleDeclarationFromAttributes(m_attributeStack.last())->removeDuplicatePropertiesFromStyle(style.ptr());
    return style;
}

void QVHTMLWriter::writeStyle(const QVCSSMutableStyleDeclaration& style)
{
    // Must directly follow `startElement()`, as attributes belong to the start tag. An empty block
    // writes no attribute.
    if (style.length() > 0)
        m_writer->writeAttribute(QStringLiteral("style"), style.cssText());
}

qint64 QVHTMLWriter::encodeBlocksInRange(qint64 start, qint64 length)
{
    const qint64 end = start + length;
    qint64 index = start;
    while (index < end) {
        qint64 next = encodeListInRange(index, end - index);
        if (next == qv::NotFound)
            next = encodeParagraphInRange(index, end - index);
        // Moves on by at least one character, so an encoder that returns its own start index
        // cannot keep the loop running forever.
        index = std::max(next, index + 1);
    }
    return index;
}

// Writes up to the paragraph's own end and ignores the length. For "abc\ndef" from 0, the contents
// end at 3 and the paragraph at 4: "abc" is written without its line break and 4 is returned.
qint64 QVHTMLWriter::encodeParagraphInRange(qint64 start, qint64)
{
    qint64 paragraphStart = 0;
    qint64 paragraphEnd = 0;
    qint64 contentsEnd = 0;
    m_source->getParagraphStart(&paragraphStart, &paragraphEnd, &contentsEnd, qv::Range { start, 0 });
    const qv::ValueDictionary attributes = m_source->attributesAtIndex(start);
    startElement(QStringLiteral("p"));
    writeStyle(differingStyle(attributes));
    // Pushed after the paragraph's own style is written, which is compared with the outer block.
    // Runs inside are then compared with the paragraph's first character, so text that looks like
    // it needs no "span".
    m_attributeStack.append(attributes);
    encodeInlinesInRange(start, contentsEnd - start);
    m_writer->endElement();
    m_attributeStack.removeLast();
    return paragraphEnd;
}

qint64 QVHTMLWriter::encodeInlinesInRange(qint64 start, qint64 length)
{
    const qint64 end = start + length;
    qint64 index = start;
    while (index < end) {
        qint64 next = encodeLinkInRange(index, end - index);
        if (next == qv::NotFound)
            next = encodeSpanInRange(index, end - index);
        index = std::max(next, index + 1);
    }
    return index;
}

qint64 QVHTMLWriter::encodeLinkInRange(qint64 start, qint64 length)
{
    qv::Range range;
    // The lookup is confined to the remaining inline range, so a link is sought within the current
    // paragraph and the next paragraph does its own lookup.
    const qv::Value link = m_source->attribute(qv::LinkAttributeName, start, &range, qv::Range { start, length });
    if (link.isNull())
        return qv::NotFound;
    startElement(QStringLiteral("a"));
    // The attribute may hold either a string or a URL value.
    const QUrl url = link.kind() == qv::Value::Kind::String ? QUrl(link.toString()) : link.toUrl();
    m_writer->writeAttribute(QStringLiteral("href"), QVXMLExtensions::stringRelativeToURL(url, m_baseURL));
    qint64 index = range.location;
    // Style changes inside the link become spans within one "a". Nothing is pushed on the stack
    // here, so they still differ from the paragraph.
    while (index < range.location + range.length)
        index = std::max(encodeSpanInRange(index, range.location + range.length - index), index + 1);
    m_writer->endElement();
    return range.location + range.length;
}

qint64 QVHTMLWriter::encodeSpanInRange(qint64 start, qint64 length)
{
    qv::Range range;
    qv::ValueDictionary attributes = m_source->attributesAtIndex(start, &range);
    // A run can reach beyond the requested text: a run over 0 to 10 asked for from 2 with length 3
    // ends at 5.
    const qint64 end = std::min(range.location + range.length, start + length);
    // The system text colour draws as black; written as plain opaque black.
    if (const qv::Color* color = attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>(); color && color->isSystemTextColor())
        attributes.insert(qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithSRGBRed(0, 0, 0, 1)));
    qv::Ref<QVCSSMutableStyleDeclaration> style = differingStyle(attributes);
    const QString characters = m_source->string().mid(start, end - start);
    if (style->length() > 0) {
        startElement(QStringLiteral("span"));
        writeStyle(style);
        m_writer->writeString(characters);
        m_writer->endElement();
    } else {
        m_writer->writeString(characters);
    }
    return end;
}

qint64 QVHTMLWriter::encodeListInRange(qint64 start, qint64 length)
{
    const qv::ValueDictionary attributes = m_source->attributesAtIndex(start);
    const qv::ParagraphStyle* paragraph = paragraphStyleOf(attributes);
    // `m_listLevel` counts the lists already open. With two lists on a paragraph, level 0 opens
    // the first and level 1 the second; at level 2 this declines and the caller writes a
    // paragraph.
    if (!paragraph || m_listLevel >= quint64(paragraph->textLists().size()))
        return qv::NotFound;
    qv::Ref<qv::TextList> list = paragraph->textLists().at(qsizetype(m_listLevel));
    ++m_listLevel;

    startElement(QStringLiteral("ul"));
    qv::Ref<QVCSSMutableStyleDeclaration> style = QVCSSMutableStyleDeclaration::styleDeclarationFromAttributes(attributes);
    const QString keyword = listStyleForList(*list);
    // "disc" is the initial value of this property in CSS, so it is left out.
    if (!keyword.isEmpty() && keyword != QStringLiteral("disc"))
        style->setProperty(QStringLiteral("list-style-type"), keyword);
    // Replaces the paragraph's own indents on the "ul". Enclosing blocks spell zero as
    // "0.000000px", so these texts do not match them and stay in the style.
    style->setProperty(QStringLiteral("margin-left"), QStringLiteral("0px"));
    style->setProperty(QStringLiteral("text-indent"), QStringLiteral("0px"));
    if (!m_attributeStack.isEmpty())
        QVCSSMutableStyleDeclaration::styleDeclarationFromAttributes(m_attributeStack.last())->removeDuplicatePropertiesFromStyle(style.ptr());
    writeStyle(style);
    m_attributeStack.append(attributes);

    const qv::Range listRange = m_source->rangeOfTextList(*list, start);
    // The list is cut to the requested range: one covering 0 to 40, asked for from 10 with length
    // 20, is written from 10 to 30.
    const qint64 limit = std::min(listRange.location + listRange.length, start + length);
    qint64 index = std::max(listRange.location, start);
    while (index < limit) {
        qint64 paragraphStart = 0;
        qint64 paragraphEnd = 0;
        qint64 contentsEnd = 0;
        m_source->getParagraphStart(&paragraphStart, &paragraphEnd, &contentsEnd, qv::Range { index, 0 });
        const qv::ParagraphStyle* itemStyle = paragraphStyleOf(m_source->attributesAtIndex(index));
        // The level was raised above, so equality means that this list is the paragraph's
        // innermost one. Deeper paragraphs open a nested "ul" below, and shallower ones are
        // written as "p".
        if (itemStyle && quint64(itemStyle->textLists().size()) == m_listLevel) {
            const QString marker = QStringLiteral("\t%1\t").arg(list->markerForItemNumber(m_source->itemNumberInTextList(*list, index)));
            qint64 contentStart = index;
            // The marker is part of the text, but a "ul" draws its own. If the marker is "1.", the
            // text "\t1.\tMilk" starts 4 characters later, at "Milk". Text without the exact
            // marker is kept whole.
            if (m_source->string().mid(index, contentsEnd - index).startsWith(marker))
                contentStart += marker.size();
            startElement(QStringLiteral("li"));
            encodeInlinesInRange(contentStart, contentsEnd - contentStart);
            m_writer->endElement();
            index = std::max(paragraphEnd, index + 1);
        } else {
            qint64 next = encodeListInRange(index, limit - index);
            if (next == qv::NotFound)
                next = encodeParagraphInRange(index, limit - index);
            index = std::max(next, index + 1);
        }
    }

    m_writer->endElement();
    // Undoes the push and the level change made on entry, so that the caller continues with its
    // own enclosing block and depth.
    m_attributeStack.removeLast();
    --m_listLevel;
    return index;
}
