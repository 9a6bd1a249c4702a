/*
 * Builds a sheet's text by appending to the end of the storage, so the order of calls is the order
 * of the text. Plain paragraphs take their attributes from the style sheet. Bound parts are set up
 * with the item as their object and the text as their delegate before they go in. The storage is
 * dereferenced unchecked, so it must exist before an append method is called.
 */
#include "QuorvelApp/model/items/TextFileSheetText.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/sheets/QXSheetObjectPropertyList.h"
#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOListSpan.h"
#include "QVWP/textobjects/QVKVOPlainTextSpan.h"
#include "platform/text/MutableAttributedString.h"

TextFileSheetText::TextFileSheetText(QXStyledTextObject& text, RDFResource& item)
    : m_text(text)
    , m_item(item)
{
}

qv::ValueDictionary TextFileSheetText::attributesOf(Style style) const
{
    // Indexed by the value of Style, so the order must match the enum: Heading1 is 0, Heading2 is
    // 1, Body is 2.
    static const QString names[] = { QStringLiteral("Heading 1"), QStringLiteral("Heading 2"), QStringLiteral("Body Text") };
    QVStylesheet* stylesheet = m_text.stylesheet();
    const qv::RefPtr<QVStyle> found = stylesheet ? stylesheet->styleForDisplayName(names[int(style)]) : nullptr;
    return found ? found->attributes() : qv::ValueDictionary();
}

void TextFileSheetText::appendParagraph(const QString& string, Style style)
{
    // The newline carries the same attributes as the text before it.
    m_text.textStorage()->appendAttributedString(*qv::AttributedString::create(string + u'\n', attributesOf(style)));
}

void TextFileSheetText::appendBoundParagraph(const QString& string, Style style, const QString& keyPath, SpanExtent extent)
{
    qv::Ref<QVKVOPlainTextSpan> span = qv::make<QVKVOPlainTextSpan>();
    span->setKeyPath(keyPath);
    span->setObjectValue(qv::RefPtr<qv::Object>(&m_item));
    span->valueForKeyPathDidChange();
    span->setEditable(true);
    span->setDelegate(&m_text);
    const bool wholeParagraph = extent == SpanExtent::Paragraph;
    span->setIsBlock(wholeParagraph);
    span->setAllowMultipleLines(wholeParagraph);

    QVStyledTextStorage& storage = *m_text.textStorage();
    // Taken before the append, so it is the position of the first new character.
    const qint64 start = storage.length();
    appendParagraph(string, style);
    // "Anna" appended at 10 gives location 10 and length 4 with Text, leaving the newline at 14
    // outside the span, and length 5 with Paragraph. An empty string with Text gives length 0, so
    // no character would carry the span.
    const qv::Range covered { start, string.size() + (wholeParagraph ? 1 : 0) };
    storage.addAttribute(QVTextSpanAttributeName, qv::Value(qv::RefPtr<qv::Object>(span.ptr())), covered);
}

void TextFileSheetText::appendPropertyList(const RDFClassDescription& classDesc, const QStringList& localNames)
{
    QList<qv::Ref<RDFPropertyDescription>> properties;
    // Names the class does not describe are skipped, so the list can be shorter than localNames.
    for (const QString& name : localNames) {
        if (qv::RefPtr<RDFPropertyDescription> property = classDesc.propertyForName(QuorvelNamespace + name))
            properties.append(*property);
    }
    // The text keeps the list: its runs carry it.
    qv::Ref<QXSheetObjectPropertyList> list = qv::make<QXSheetObjectPropertyList>();
    list->setObjectValue(qv::Value(qv::RefPtr<qv::Object>(&m_item)));
    list->setProperties(properties);
    list->setAttributes(attributesOf(Style::Body));
    list->setDelegate(&m_text);
    m_text.textStorage()->appendAttributedString(*list->attributedString());
}

void TextFileSheetText::appendCharacterPointList(const QString& itemTemplate)
{
    qv::Ref<QVKVOListSpan> span = qv::make<QVKVOListSpan>();
    span->setKeyPath(QStringLiteral("characterPoints"));
    // The variable name must match the one used in the template, which pointTemplate in
    // TextFileSheets writes.
    span->setListItemVariable(QStringLiteral("characterPoint"));
    span->setListItemTemplate(itemTemplate);
    span->setDelegate(&m_text);
    span->setObjectValue(qv::RefPtr<qv::Object>(&m_item));
    m_text.textStorage()->appendAttributedString(*span->attributedString());
}
