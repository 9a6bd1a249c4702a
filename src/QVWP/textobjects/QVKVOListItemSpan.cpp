/*
 * Turns one object and a template into one paragraph of styled text. Each placeholder found in the
 * template is replaced by the text of a link or plain span bound to the item itself, so its key
 * path starts at the item's variables and goes on into the object. The object therefore has to be
 * stored as a variable before the parts are bound. The parts have the item as delegate, and their
 * update requests pass through it to the item's own delegate.
 */
#include "QVWP/textobjects/QVKVOListItemSpan.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOLinkSpan.h"
#include "QVWP/textobjects/QVKVOPlainTextSpan.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

namespace {

// A placeholder: a key path between double braces, optionally followed by bars and a link type in double
// quotes, a class URI of the form of a web address. Its path may hold "#" (the vocabulary's namespace
// ends in one), and is one run of characters: a repeated run ("(...*)*") backtracks exponentially on a
// type that does not match. Templates come from sheets, so the search runs with the usual step budget.
const QString kPlaceholderPattern = QStringLiteral(
    "\\{\\{\\s*([A-Za-z0-9_\\.]+)\\s*\\|*\\s*(linkOfType:\\s*\"(https?:\\/\\/)?([\\da-z\\.-]+)\\.([a-z\\.]{2,6})([\\/\\w \\.#-]*)\\/?\")?\\s*\\}\\}");

// A string is shown as it is, even when empty, and an object by its description. Null, arrays,
// dictionaries and values without a text form become "Untitled".
QString shownText(const qv::Value& value)
{
    if (value.kind() == qv::Value::Kind::String)
        return value.toString();
    if (qv::Object* object = value.objectPointer())
        return object->description();
    if (!value.isNull() && value.kind() != qv::Value::Kind::Array && value.kind() != qv::Value::Kind::Dictionary) {
        const QString text = value.toString();
        if (!text.isEmpty())
            return text;
    }
    return qv::localizedString(QStringLiteral("Untitled"));
}

// Binds a part to the item span; a key path the observing cannot follow leaves the part unobserved.
void bindPart(QVKVOTextSpan& part, QVKVOListItemSpan& item)
{
    // A failed binding is logged and not passed on, so one bad key path does not stop the other
    // placeholders from being filled.
    try {
        part.setObjectValue(qv::RefPtr<qv::Object>(&item));
    } catch (const qv::Exception& exception) {
        qWarning("WARNING: a list item part cannot observe %s: %s", qPrintable(part.keyPath()), exception.what());
    }
}

} // namespace

QVKVOListItemSpan::QVKVOListItemSpan() = default;

const qv::KeyTable& QVKVOListItemSpan::keyTable() const
{
    // The table holds the base class's keys and is built once for all items; names outside it go
    // to the undefined-key methods below.
    static const qv::KeyTable table = qv::KeyTableBuilder<QVKVOListItemSpan>(QVKVOTextSpan::keyTable()).openEnded().build();
    return table;
}

qv::Value QVKVOListItemSpan::valueForUndefinedKey(const QString& key) const
{
    return m_variables.value(key);
}

void QVKVOListItemSpan::setValueForUndefinedKey(const qv::Value& value, const QString& key)
{
    m_variables.insert(key, value);
}

void QVKVOListItemSpan::textSpanNeedsUpdate(QVTextSpan&)
{
    // The item is marked before its delegate hears of it, so a delegate that checks needsUpdate at
    // once finds it set.
    setNeedsUpdate(true);
    if (QVTextSpanDelegate* spanDelegate = delegate())
        spanDelegate->textSpanNeedsUpdate(*this);
}

qv::Ref<qv::AttributedString> QVKVOListItemSpan::attributedStringWithAttributes(const qv::ValueDictionary& attributes)
{
    // The list stays empty when the pattern or the search fails, and the template then appears
    // with its braces unfilled.
    QList<qv::TextCheckingResult> matches;
    if (auto expression = qv::RegularExpression::create(kPlaceholderPattern, qv::RegularExpression::CaseInsensitive)) {
        if (auto found = expression->matchesInString(m_listItemTemplate))
            matches = *found;
        else
            qWarning("WARNING: a list item template could not be searched: %s", qPrintable(found.error().localizedDescription()));
    }
    // The text starts as the bare template, so the match ranges apply to it directly. The line
    // break goes at the end, where it shifts none of them, and makes each item a paragraph.
    auto text = qv::MutableAttributedString::create(m_listItemTemplate, attributes);
    text->appendString(QStringLiteral("\n"), attributes);
    // This has to come before the loop: bindPart and valueForKeyPath reach the object through this
    // variable.
    if (!m_listItemVariable.isEmpty())
        setValueForUndefinedKey(qv::Value(objectValue()), m_listItemVariable);

    // Working from the last match to the first keeps the earlier ranges valid. In "{{a.b}}:
    // {{a.c}}" the second placeholder starts at 9; putting the five letters of "Intro" in place of
    // the first one beforehand would move it to 7.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const qv::Range whole = match->range();
        const QString keyPath = m_listItemTemplate.mid(match->rangeAtIndex(1).location, match->rangeAtIndex(1).length);
        const qv::Range linkGroup = match->rangeAtIndex(2);
        QString linkType;
        if (linkGroup.location != qv::NotFound) {
            // The text linkOfType: "my.type" is cut down to my.type. The result only decides
            // between a link and a plain part; the type is not handed to the link span.
            linkType = m_listItemTemplate.mid(linkGroup.location, linkGroup.length).mid(QStringLiteral("linkOfType:").size());
            linkType = linkType.trimmed();
            linkType.remove(QLatin1Char('"'));
        }
        if (!linkType.isEmpty()) {
            auto link = qv::make<QVKVOLinkSpan>();
            link->setKeyPath(keyPath);
            link->setEditable(false);
            link->setDelegate(this);
            bindPart(*link, *this);
            auto linkText = link->attributedStringWithAttributes(attributes)->mutableCopy();
            // The mark covers the whole link text, as QVKVOListSpan finds a part's run by this
            // attribute alone.
            linkText->addAttribute(QVTextSpanPartAttributeName, qv::Value(link), qv::Range { 0, linkText->length() });
            text->replaceCharactersInRange(whole, *linkText);
        } else {
            auto plain = qv::make<QVKVOPlainTextSpan>();
            plain->setKeyPath(keyPath);
            plain->setEditable(true);
            plain->setDelegate(this);
            bindPart(*plain, *this);
            qv::Value value;
            try {
                value = valueForKeyPath(keyPath);
            } catch (const qv::Exception&) {
                // A key path the object does not answer shows as untitled.
            }
            // The mark is set before the text is replaced because the range measures the
            // placeholder; afterwards the shown text may be shorter or longer.
            text->addAttribute(QVTextSpanPartAttributeName, qv::Value(plain), whole);
            text->replaceCharactersInRange(whole, shownText(value));
        }
    }

    if (const qv::ParagraphStyle* paragraph = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()) {
        // The paragraph style must hold exactly one list, since only the first one supplies the
        // marker.
        QV_ASSERT(paragraph->textLists().size() == 1, QStringLiteral("p.textLists.count == 1"));
        const QString marker = QStringLiteral("\t%1\t").arg(paragraph->textLists().first()->markerForItemNumber(0));
        // The marker goes in after all replacements, because text inserted at 0 would shift every
        // match range. It gets only the caller's attributes, not the mark of a part.
        text->insertAttributedString(*qv::AttributedString::create(marker, attributes), 0);
    }
    // Added last, so that it also covers the marker and the line break. The reference held by the
    // attribute ties the item's life to the text that shows it.
    text->addAttribute(QVTextSpanListItemAttributeName, qv::Value(qv::RefPtr<qv::Object>(this)), qv::Range { 0, text->length() });
    return text;
}
