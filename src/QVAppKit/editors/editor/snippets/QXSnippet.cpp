/*
 * Converts snippets to and from dictionaries and builds the text that is inserted for them. A
 * value missing on reading is kept as a null string, and that null later keeps the snippet from
 * being written. For insertion, each closed placeholder shrinks to one attachment character whose
 * cell carries the name, while the text around it keeps the caller's attributes.
 */
#include "QVAppKit/editors/editor/snippets/QXSnippet.h"

#include "QVAppKit/editors/editor/attachments/QXTokenAttachmentCell.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

namespace {

QString stringValue(const qv::ValueDictionary& dictionary, const QString& key)
{
    const qv::Value value = dictionary.value(key);
    return value.kind() == qv::Value::Kind::String ? value.toString() : QString();
}

const QString PlaceholderStart = QStringLiteral("<#");
const QString PlaceholderEnd = QStringLiteral("#>");

} // namespace

qv::Ref<QXSnippet> QXSnippet::initWithDictionary(const qv::ValueDictionary& dictionary)
{
    return create(stringValue(dictionary, QStringLiteral("title")), stringValue(dictionary, QStringLiteral("shortcut")),
        stringValue(dictionary, QStringLiteral("snippet")));
}

std::optional<qv::ValueDictionary> QXSnippet::jsonObject() const
{
    // Tests for null, not for empty: a snippet with an empty title is still written.
    if (m_title.isNull() || m_shortcut.isNull() || m_snippet.isNull())
        return std::nullopt;
    return qv::ValueDictionary {
        { QStringLiteral("title"), m_title },
        { QStringLiteral("shortcut"), m_shortcut },
        { QStringLiteral("snippet"), m_snippet },
    };
}

qv::Ref<qv::MutableAttributedString> QXSnippet::attributedStringWithAttributes(const qv::ValueDictionary& attributes) const
{
    qv::ValueDictionary plain = attributes;
    // An attachment among the caller's attributes would otherwise spread over the whole snippet.
    plain.remove(qv::AttachmentAttributeName);
    qv::ValueDictionary tokenTextAttributes = plain;
    tokenTextAttributes.remove(qv::ParagraphStyleAttributeName);
    qv::Ref<qv::MutableAttributedString> result = qv::MutableAttributedString::create(m_snippet, plain);
    qint64 position = 0;
    while (position < result->length()) {
        // Fetched again on each pass, because every replacement shortens the text and shifts what
        // follows.
        const QString text = result->string();
        const qsizetype open = text.indexOf(PlaceholderStart, position);
        if (open < 0)
            break;
        // The search starts behind "<#", so "<#>" does not close itself. An unclosed placeholder
        // ends the loop and stays as plain text.
        const qsizetype close = text.indexOf(PlaceholderEnd, open + PlaceholderStart.size());
        if (close < 0)
            break;
        // In "Hi <#name#>!" open is 3 and close is 9: the name is 4 characters from 5, and range
        // {3, 8} is replaced.
        const QString name = text.mid(open + PlaceholderStart.size(), close - open - PlaceholderStart.size());
        qv::Ref<QXTokenAttachmentCell> cell = QXTokenAttachmentCell::initTextCell(name);
        cell->setTokenText(qv::AttributedString::create(name, tokenTextAttributes));
        qv::Ref<qv::TextAttachment> attachment = qv::TextAttachment::create();
        attachment->setAttachmentCell(cell);
        qv::ValueDictionary tokenAttributes = plain;
        tokenAttributes.insert(qv::AttachmentAttributeName, qv::Value(attachment));
        result->replaceCharactersInRange({ open, close + PlaceholderEnd.size() - open }, QString(QChar(qv::AttachmentCharacter)),
            tokenAttributes);
        position = open + 1;
    }
    return result;
}
