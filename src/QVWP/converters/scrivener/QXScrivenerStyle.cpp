/*
 * Reads a style element into plain members once, then copies them into a QVStyle on request. The
 * constructor takes the XML attributes, imports the RTF sample inside the element and keeps the
 * formatting found at one word of it, along with a heading level. Applying works from those
 * members alone, so the XML tree may be gone by then, and the kinds joined in the type decide
 * which groups of properties are copied.
 */
#include "QXScrivenerStyle.h"

#include "QXScrivenerComment.h"
#include "QXScrivenerStyleMarkers.h"
#include "QXScrivenerXML.h"

#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <QStringList>

#include <libxml/tree.h>

using namespace QXScrivenerXML;

namespace {

// Compares whole parts, so "Para+Char" contains "Para" and "Char", while "Paragraph" contains
// neither. An empty string splits into one empty part and matches no kind.
bool hasPart(const QString& joined, QStringView part)
{
    const QStringList parts = joined.split(u'+');
    return std::any_of(parts.begin(), parts.end(), [&](const QString& each) { return each == part; });
}

} // namespace

QXScrivenerStyle::QXScrivenerStyle(const _xmlNode* element)
{
    m_name = attributeForName("Name", element);
    m_type = attributeForName("Type", element);
    m_shortcut = attributeForName("Shortcut", element);
    m_fontChange = attributeForName("FontChange", element);
    m_identifier = attributeForName("ID", element);
    // The styles file keys its map by identifier, so styles without one would replace each other
    // under the empty key.
    if (m_identifier.isEmpty())
        m_identifier = QXScrivenerComment::newIdentifier();
    for (const xmlNode* format = element ? element->children : nullptr; format; format = format->next) {
        if (!isElementNamed(format, "Format"))
            continue;
        for (const xmlNode* child = format->children; child; child = child->next) {
            // The sample is taken from CDATA only; whitespace and ordinary text nodes around it
            // are skipped.
            if (child->type != XML_CDATA_SECTION_NODE || !child->content)
                continue;
            qv::ValueDictionary documentAttributes;
            qv::Error error;
            qv::RefPtr<QVStyledTextStorage> sample = RTFAdditions::initWithQVRTF(QByteArray(reinterpret_cast<const char*>(child->content)), &documentAttributes, &error);
            if (!sample)
                continue;
            const QString text = sample->string();
            const qsizetype word = text.indexOf(u"Attributes");
            // Without the word the attributes stay empty, and applying the style then sets no
            // font, colour or paragraph measures.
            if (word >= 0)
                m_attributes = sample->attributesAtIndex(word);
            const QList<QXScrivenerStyleMarker> markers = QXScrivenerStyleMarkers::find(text);
            // Only the first marker counts: a sample beginning with "<$Scr_H::2>" gives level 2,
            // while one whose first marker is of another kind keeps -1.
            if (!markers.isEmpty() && markers.first().kind == QXScrivenerStyleMarker::Kind::Heading)
                m_headerLevel = markers.first().digit;
            break;
        }
    }
}

bool QXScrivenerStyle::isParagraphStyle() const
{
    return hasPart(m_type, u"Para");
}

void QXScrivenerStyle::applyToStyle(QVStyle& style) const
{
    style.setDisplayName(m_name);
    style.setStyleName(QVStylesheet::styleNameForDisplayName(m_name));
    const bool paragraph = hasPart(m_type, u"Para");
    if (paragraph) {
        // -1 means that no heading marker was found, and the target then keeps the level it has.
        if (m_headerLevel != -1)
            style.setHeaderLevel(m_headerLevel);
        if (const auto* p = m_attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()) {
            style.setAlignment(p->alignment());
            style.setLineSpacing(p->lineSpacing());
            style.setParagraphSpacingBefore(p->paragraphSpacingBefore());
            style.setParagraphSpacing(p->paragraphSpacing());
            style.setHeadIndent(p->headIndent());
            style.setTailIndent(p->tailIndent());
            style.setFirstLineHeadIndent(p->firstLineHeadIndent());
            style.setMinimumLineHeight(p->minimumLineHeight());
            style.setMaximumLineHeight(p->maximumLineHeight());
            style.setLineHeightMultiple(p->lineHeightMultiple());
            style.setDefaultTabInterval(p->defaultTabInterval());
            style.setBaseWritingDirection(p->baseWritingDirection());
            style.setHyphenationFactor(p->hyphenationFactor());
            style.setTabStops(p->tabStops());
        }
    }
    // A type of "Para" alone ends here and leaves the font to the parent style; "Para+Char" passes
    // through both halves.
    if (!hasPart(m_type, u"Char"))
        return;
    auto* font = m_attributes.value(qv::FontAttributeName).object<qv::Font>();
    if (!font)
        return;
    // A paragraph style takes the sample's font even when FontChange doesn't list "Face"; a pure
    // character style needs that part.
    if (hasPart(m_fontChange, u"Face") || paragraph)
        style.setFont(qv::RefPtr<qv::Font>(font));
    if (hasPart(m_fontChange, u"Size"))
        style.setFontSize(font->pointSize());
    if (auto* color = m_attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>())
        style.setForegroundColor(qv::RefPtr<qv::Color>(color));
}
