/*
 * Builds the text of a property sheet in one pass and widens selection frames to whole paragraphs.
 * attributedString() derives one set of line attributes, then for each property appends a plain
 * label and a value that carries a span bound to the item. When all lines are in place, the whole
 * text is tagged with this object. The spans keep the key path and the item, so the text itself is
 * a snapshot of the values at the time of the call.
 */
#include "QVAppKit/editors/sheets/QXSheetObjectPropertyList.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOPlainTextSpan.h"
#include "QVWP/textobjects/QVKVOTokenSpan.h"
#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"

namespace {

// The dictionary comes in by value, so the span is added to a copy and the caller's line
// attributes stay free of it for the next label. A null span leaves the text without one, as for
// labels.
void appendText(qv::MutableAttributedString& text, const QString& string, qv::ValueDictionary attributes, qv::Object* span)
{
    if (span)
        attributes.insert(QVTextSpanAttributeName, qv::Value(qv::RefPtr<qv::Object>(span)));
    text.appendString(string, attributes);
}

// Binds the span to the item and the property's key, not to the value read for display. Both span
// classes are set up the same way here; what differs is left to the caller.
template<typename Span>
qv::Ref<Span> makeSpan(const RDFPropertyDescription& property, const qv::Value& item, qv::Object* delegate)
{
    qv::Ref<Span> span = qv::make<Span>();
    span->setKeyPath(property.key());
    span->setObjectValue(item.toObject());
    span->setEditable(true);
    span->setDelegate(delegate);
    span->setIsBlock(true);
    return span;
}

} // namespace

qv::Ref<qv::AttributedString> QXSheetObjectPropertyList::attributedString() const
{
    qv::Ref<qv::MutableParagraphStyle> paragraph = qv::MutableParagraphStyle::create();
    // Copied before the indent and tabs are set, so that those two override the base style.
    // Without a base style the new one keeps its defaults.
    if (const auto* base = m_attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>())
        paragraph->setParagraphStyle(*base);
    paragraph->setHeadIndent(HeadIndent);
    // One tab for each "\t" of the label string: the first right-aligns the label to end at 90,
    // the second starts the value at 99, which leaves 9 points between them.
    paragraph->setTabStops({ qv::TextTab::create(qv::TextTab::Right, LabelTabLocation), qv::TextTab::create(qv::TextTab::Left, ValueTabLocation) });
    qv::ValueDictionary line = m_attributes;
    line.insert(qv::ParagraphStyleAttributeName, qv::Value(qv::RefPtr<qv::Object>(paragraph.ptr())));

    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create();
    const qv::Object* item = objectValue().toObject().get();
    for (const qv::Ref<RDFPropertyDescription>& property : m_properties) {
        appendText(*text, QStringLiteral("\t%1:\t").arg(property->label()), line, nullptr);
        // Without an item the value is null, and the label still appears with an empty value after
        // it.
        const qv::Value value = item ? item->valueForKey(property->key()) : qv::Value();
        if (dynamic_cast<const RDFDatatypeProperty*>(property.ptr())) {
            qv::Ref<QVKVOPlainTextSpan> span = makeSpan<QVKVOPlainTextSpan>(*property, objectValue(), m_delegate);
            appendText(*text, value.isNull() ? QString() : value.toString().trimmed(), line, span.ptr());
            // The line break belongs to the span too, so an empty value still has one character
            // that carries it.
            appendText(*text, QStringLiteral("\n"), line, span.ptr());
        } else if (dynamic_cast<const RDFObjectProperty*>(property.ptr())) {
            qv::Ref<QVKVOTokenSpan> span = makeSpan<QVKVOTokenSpan>(*property, objectValue(), m_delegate);
            span->setPropertyClass(qv::Value(property->rdfsRange()));
            // Null counts as an empty list. A value of another kind than an array adds no titles,
            // but the line is still ended below.
            if (value.isNull() || value.kind() == qv::Value::Kind::Array) {
                const qv::ValueArray members = value.isNull() ? qv::ValueArray() : value.toArray();
                for (qsizetype index = 0; index < members.size(); ++index) {
                    auto* member = members[index].object<RDFResource>();
                    if (!member)
                        continue;
                    // The link goes into a copy, so it covers the title alone and the separator
                    // after it stays unlinked, while both share the property's span.
                    qv::ValueDictionary linked = line;
                    linked.insert(qv::LinkAttributeName, qv::Value(member->URL()));
                    appendText(*text, member->title(), linked, span.ptr());
                    if (index + 1 < members.size())
                        appendText(*text, QStringLiteral(", "), line, span.ptr());
                }
            }
            appendText(*text, QStringLiteral("\n"), line, span.ptr());
        }
    }
    // Done last, when the length is final, so that labels, values and line breaks all lead back to
    // this object.
    text->addAttribute(QXSheetObjectAttributeName, qv::Value(qv::RefPtr<qv::Object>(const_cast<QXSheetObjectPropertyList*>(this))), { 0, text->length() });
    return qv::Ref<qv::AttributedString>(*text);
}

QRectF QXSheetObjectPropertyList::selectionFrameForRange(qv::Range range, const QVTextViewInterface& textView) const
{
    // The range passed in counts only when there is no storage or no selection. Otherwise the
    // first selected range is widened to its paragraphs: three characters selected inside a value
    // give the frame of the whole line, label included.
    qv::TextStorage* storage = textView.textStorage();
    const QList<qv::Range> selected = textView.selectedRanges();
    if (!storage || selected.isEmpty())
        return QXSheetObject::selectionFrameForRange(range, textView);
    return QXSheetObject::selectionFrameForRange(storage->paragraphRangeForRange(selected.first()), textView);
}
