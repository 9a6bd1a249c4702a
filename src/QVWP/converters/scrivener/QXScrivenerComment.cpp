/*
 * Reads and writes one comment or footnote in two XML forms. The legacy form spreads range, colour
 * and RTF over child elements, while the comments-file form keeps colour in an attribute and the
 * RTF directly in the element as CDATA. The format flag given on reading selects the form that
 * encodeWithXMLNode writes. Both forms share the colour and RTF conversions, so a change to either
 * conversion affects both kinds of file.
 */
#include "QXScrivenerComment.h"

#include "QXScrivenerXML.h"

#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"

#include <QStringList>
#include <QUuid>

#include <libxml/tree.h>

using namespace QXScrivenerXML;

namespace {

// A comment whose text holds "]]>" would end the section early: its ">" is written as the RTF escape of
// that character, which reads back as the same text.
void addCDATA(xmlNode* element, QByteArray data)
{
    data.replace("]]>", "]]\\'3e");
    xmlAddChild(element, xmlNewCDataBlock(element->doc, X(data.constData()), int(data.size())));
}

// Anything else, a missing value included, counts as no.
bool yes(const QString& value)
{
    return value.compare(u"Yes", Qt::CaseInsensitive) == 0 || value.compare(u"true", Qt::CaseInsensitive) == 0 || value == u"1";
}

} // namespace

QXScrivenerComment::QXScrivenerComment()
    : m_identifier(newIdentifier())
{
}

QXScrivenerComment::QXScrivenerComment(const _xmlNode* element, bool legacy)
    : m_isLegacyFormat(legacy)
{
    // A comment without an ID gets a fresh one, so it can still be referred to when written.
    m_identifier = attributeForName("ID", element);
    if (m_identifier.isEmpty())
        m_identifier = newIdentifier();
    if (!legacy) {
        m_isFootnote = attributeForName("Footnote", element) == u"Yes";
        const QString color = attributeForName("Color", element);
        // A null string leaves the colour as it was, whereas malformed text sets it to null, which
        // is written back as the default colour.
        if (!color.isNull())
            m_color = colorWithString(color);
        for (const xmlNode* child = element ? element->children : nullptr; child; child = child->next) {
            // addCDATA escapes "]]>", so text written here comes back as one section. Were there
            // several, each that parses would replace the text of the one before.
            if (child->type == XML_CDATA_SECTION_NODE && child->content)
                readText(QByteArray(reinterpret_cast<const char*>(child->content)));
        }
        return;
    }
    m_isFootnote = yes(attributeForName("IsFootnote", element));
    if (m_isFootnote)
        m_footnoteNumber = attributeForName("FootnoteNumber", element).toLongLong();
    m_collapsed = yes(attributeForName("Collapsed", element));
    for (const xmlNode* child = element ? element->children : nullptr; child; child = child->next) {
        if (isElementNamed(child, "Range")) {
            // "12,5" gives location 12 and length 5. A missing or non-numeric part reads as 0 and
            // a negative one is raised to 0, so "12" gives an empty range at 12.
            const QStringList parts = stringValueForNode(child).split(u',');
            const qint64 location = parts.value(0).trimmed().toLongLong();
            const qint64 length = parts.value(1).trimmed().toLongLong();
            m_range = { std::max<qint64>(location, 0), std::max<qint64>(length, 0) };
        } else if (isElementNamed(child, "Color")) {
            m_color = colorWithString(stringValueForNode(child));
        } else if (isElementNamed(child, "RTF")) {
            readText(stringValueForNode(child).toUtf8());
        }
    }
}

void QXScrivenerComment::readText(const QByteArray& rtf)
{
    qv::ValueDictionary attributes;
    qv::Error error;
    // RTF that can't be imported leaves the current text in place and the error is dropped; the
    // rest of the comment is still read.
    qv::RefPtr<QVStyledTextStorage> text = RTFAdditions::initWithQVRTF(rtf, &attributes, &error);
    if (text)
        m_attributedString = text;
}

// Expects exactly three numbers with single spaces between them; a doubled space yields a fourth,
// empty part and so null. Components are clamped to 0–1, so "0.5 1.2 -0.1" becomes 0.5, 1, 0.
// Alpha is always 1.
qv::RefPtr<qv::Color> QXScrivenerComment::colorWithString(const QString& string)
{
    const QStringList parts = string.split(u' ');
    if (parts.size() != 3)
        return nullptr;
    double components[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        components[i] = parts[i].toDouble(&ok);
        if (!ok)
            return nullptr;
        components[i] = std::clamp(components[i], 0.0, 1.0);
    }
    return qv::Color::colorWithCalibratedRed(components[0], components[1], components[2], 1.0);
}

// Inverse of colorWithString to three decimals: a component of 0.3333 is written as "0.333". Alpha
// is not kept.
QString QXScrivenerComment::stringWithColor(const qv::Color* color)
{
    if (!color)
        return DefaultColorString;
    return QString::asprintf("%1.3f %1.3f %1.3f", color->redComponent(), color->greenComponent(), color->blueComponent());
}

// A comment without text still yields the RTF of an empty string; the result is an empty array
// only when the writer returns nothing.
QByteArray QXScrivenerComment::RTFData() const
{
    const qv::Ref<qv::AttributedString> empty = qv::AttributedString::create(QString());
    const qv::AttributedString& text = m_attributedString ? *m_attributedString : *empty;
    return QVRTFWriter::dataFromAttributedString(text, nullptr).value_or(QByteArray());
}

void QXScrivenerComment::encodeWithXMLNode(_xmlNode* element) const
{
    if (m_isLegacyFormat)
        encodeLegacyFormatWithXMLNode(element);
    else
        encodeCommentsFileFormatWithXMLNode(element);
}

void QXScrivenerComment::encodeLegacyFormatWithXMLNode(_xmlNode* element) const
{
    setAttribute(element, "IsFootnote", m_isFootnote ? QStringLiteral("Yes") : QStringLiteral("No"));
    // Written for footnotes only, matching the reader, which ignores the number otherwise.
    if (m_isFootnote)
        setAttribute(element, "FootnoteNumber", QString::number(m_footnoteNumber));
    setAttribute(element, "Collapsed", m_collapsed ? QStringLiteral("Yes") : QStringLiteral("No"));
    setAttribute(element, "ID", m_identifier);
    const QByteArray range = QString::asprintf("%lld,%lld", m_range.location, m_range.length).toUtf8();
    xmlNewTextChild(element, nullptr, X("Range"), X(range.constData()));
    xmlNewTextChild(element, nullptr, X("Color"), X(stringWithColor(m_color.get()).toUtf8().constData()));
    addCDATA(xmlNewChild(element, nullptr, X("RTF"), nullptr), RTFData());
}

// Range, collapsed state and footnote number have no place in this form and are not written. The
// Footnote attribute is left out for ordinary comments, and the reader takes its absence as no.
void QXScrivenerComment::encodeCommentsFileFormatWithXMLNode(_xmlNode* element) const
{
    setAttribute(element, "ID", m_identifier);
    if (m_isFootnote)
        setAttribute(element, "Footnote", QStringLiteral("Yes"));
    setAttribute(element, "Color", stringWithColor(m_color.get()));
    addCDATA(element, RTFData());
}

QString QXScrivenerComment::newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
