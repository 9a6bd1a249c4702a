/*
 * Builds a bulleted list and afterwards acts as a switchboard between the text view and the parts
 * inside it. The parts are not kept in a member: each call finds them again through
 * QVTextSpanPartAttributeName in the text storage and passes the work on with the part's own run.
 * Update requests travel upwards, from part to item to list to the list's delegate, and only set
 * flags. The rebuild comes back down through updateRange, which calls the parts that are marked.
 */
#include "QVWP/textobjects/QVKVOListSpan.h"

#include "QVWP/additions/QVWPParagraphStyleAdditions.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOListItemSpan.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

namespace {

// The result also covers any gap between the two: {2, 3} and {8, 2} give {2, 8}.
qv::Range unite(qv::Range a, qv::Range b)
{
    const qint64 start = std::min(a.location, b.location);
    return { start, std::max(a.end(), b.end()) - start };
}

// Ranges that only touch do not overlap: {0, 5} and {5, 3} give false. An empty range at the start
// of another gives false as well, which is why willChangeSelectionToRange tests a caret
// separately.
bool overlaps(qv::Range a, qv::Range b)
{
    return a.location < b.end() && b.location < a.end();
}

} // namespace

QVKVOListSpan::QVKVOListSpan() = default;

qv::Range QVKVOListSpan::rangeOfTextSpanPart(const QVTextSpan& part, qv::Range range, const QVTextViewInterface& textView) const
{
    qv::TextStorage* storage = textView.textStorage();
    qv::Range found { qv::NotFound, 0 };
    if (!storage)
        return found;
    storage->enumerateAttribute(QVTextSpanPartAttributeName, range.clippedToLength(storage->length()), 0,
        [&](const qv::Value& value, qv::Range run, bool& stop) {
            // Parts are compared by identity, so two parts with the same key path in different
            // items are never confused.
            if (value.objectPointer() == &part) {
                found = run;
                stop = true;
            }
        });
    return found;
}

qv::Ref<qv::AttributedString> QVKVOListSpan::attributedString()
{
    QList<qv::RefPtr<qv::Object>> objects;
    if (objectValue() && !keyPath().isEmpty()) {
        const qv::Value value = objectValue()->valueForKey(keyPath());
        if (value.kind() == qv::Value::Kind::Array) {
            for (const qv::Value& element : value.toArray())
                objects.append(element.toObject());
        } else if (!value.isNull()) {
            // A single value that is not an array is shown as a list of one; null gives no items.
            objects.append(value.toObject());
        }
    }
    qv::Ref<qv::MutableParagraphStyle> paragraph = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    paragraph->setParagraphSpacing(8.0);
    // Exactly one text list is applied, as QVKVOListItemSpan asserts that count before it writes
    // the marker.
    QVWPAdditions::applyLists(*paragraph, qv::TextListList { qv::TextList::create(QStringLiteral("{disc}")) });
    qv::ValueDictionary attributes;
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(paragraph->copy()));
    attributes.insert(qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(12.0)));

    auto text = qv::MutableAttributedString::create();
    for (const qv::RefPtr<qv::Object>& object : objects) {
        // Template, variable and object must all be set before the item's text is built, because
        // attributedStringWithAttributes reads the three of them.
        auto item = qv::make<QVKVOListItemSpan>();
        item->setListItemTemplate(m_listItemTemplate);
        item->setListItemVariable(m_listItemVariable);
        item->setDelegate(this);
        item->setObjectValue(object);
        text->appendAttributedString(*item->attributedStringWithAttributes(attributes));
    }
    // An empty list gives empty text, which has no characters to carry the list span's attribute.
    if (text->length() > 0)
        text->addAttribute(QVTextSpanAttributeName, qv::Value(qv::RefPtr<qv::Object>(this)), qv::Range { 0, text->length() });
    return text;
}

bool QVKVOListSpan::shouldChangeTextInRange(qv::Range affected, const std::optional<QString>& replacement, qv::Range,
    QVTextViewInterface& textView)
{
    qv::TextStorage* storage = textView.textStorage();
    if (!storage)
        return false;
    // A deletion that runs from one item's part into the next item's finds two parts, and one
    // inside a bullet marker finds none; neither goes further.
    const QList<qv::Ref<QVTextSpan>> parts = QVWPAdditions::textSpansForAttribute(*storage, QVTextSpanPartAttributeName, affected);
    if (parts.size() != 1)
        return false;
    QVTextSpan& part = *parts.first();
    // The part gets its own run here, not the range of the list. willChangeSelectionToRange
    // records that run with setRange.
    return part.shouldChangeTextInRange(affected, replacement, part.range(), textView);
}

void QVKVOListSpan::didChangeTextInRange(qv::Range range, QVTextViewInterface& textView)
{
    // The typing attributes tell which part was typed into. Its run is then looked up afresh,
    // since the edit has changed its length.
    auto* part = textView.typingAttributes().value(QVTextSpanPartAttributeName).object<QVKVOTextSpan>();
    if (!part)
        return;
    const qv::Range run = rangeOfTextSpanPart(*part, range, textView);
    if (run.location == qv::NotFound)
        return;
    // The part writes to the model here, and the model's answer may ask for an update. Running
    // this as an internal change keeps updateRange from rebuilding text that the user is still
    // typing.
    internally([&] { part->didChangeTextInRange(run, textView); });
}

void QVKVOListSpan::updateRange(qv::Range range, QVTextViewInterface& textView)
{
    if (!needsUpdate() || internalUpdate() != 0)
        return;
    qv::TextStorage* storage = textView.textStorage();
    if (!storage)
        return;
    // Rebuild from the last run to the first, so that the runs still to come keep their places.
    QList<QPair<qv::Ref<QVKVOTextSpan>, qv::Range>> stale;
    // Stale runs are collected first and rebuilt afterwards, because the storage must not change
    // while it is being enumerated. Parts that are up to date are left alone.
    storage->enumerateAttribute(QVTextSpanPartAttributeName, range.clippedToLength(storage->length()), 0,
        [&](const qv::Value& value, qv::Range run, bool&) {
            if (auto* part = value.object<QVKVOTextSpan>(); part && part->needsUpdate())
                stale.append({ qv::Ref<QVKVOTextSpan>(*part), run });
        });
    for (auto entry = stale.crbegin(); entry != stale.crend(); ++entry)
        entry->first->updateRange(entry->second, textView);
    setNeedsUpdate(false);
}

void QVKVOListSpan::beginEditingAtLocation(qint64, qv::Range, QVTextViewInterface&)
{
    QV_ASSERT_PARAMETER(0);
}

void QVKVOListSpan::endEditingInRange(qv::Range, QVTextViewInterface&)
{
    QV_ASSERT_PARAMETER(0);
}

qv::Range QVKVOListSpan::willChangeSelectionToRange(qv::Range proposed, qv::Range range, QVTextViewInterface& textView)
{
    qv::TextStorage* storage = textView.textStorage();
    // A position at or past the end of the text has no character, and so no part, to look up.
    if (!storage || proposed.location >= storage->length())
        return proposed;
    const QString string = storage->string();
    const qv::Range list = range.clippedToLength(storage->length());
    qv::Range result = proposed;
    QList<qv::Ref<QVTextSpan>> parts;
    QList<qv::Range> partRuns;
    // The list is walked one paragraph at a time, with each piece cut off at the end of the list.
    // Taking at least index + 1 as the next position makes sure the loop ends.
    qint64 index = list.location;
    while (index < list.end()) {
        const qv::Range paragraph = storage->paragraphRangeForRange(qv::Range { index, 0 });
        const qv::Range within { index, std::min(paragraph.end(), list.end()) - index };
        storage->enumerateAttribute(QVTextSpanPartAttributeName, within, 0, [&](const qv::Value& value, qv::Range run, bool&) {
            // A caret counts as overlapping the run it stands in.
            const bool touches = overlaps(run, proposed) || (proposed.length == 0 && run.location <= proposed.location && proposed.location < run.end());
            if (!touches)
                return;
            // A selection that leaves a part grows to take in the whole run. With parts at {10, 5}
            // and {20, 4}, a selection of {12, 10} first becomes {10, 12} and then {10, 14}.
            const bool inside = result.location >= run.location && result.location < run.end() && result.end() < run.end();
            if (!inside)
                result = unite(result, run);
            if (auto* part = value.object<QVTextSpan>()) {
                // The run is stored in the part because shouldChangeTextInRange later reads it
                // back through range().
                part->setRange(run);
                parts.append(qv::Ref<QVTextSpan>(*part));
                partRuns.append(run);
            }
        });
        index = std::max(paragraph.end(), index + 1);
    }
    // A selection that grew is widened to full paragraphs, and the parts are not asked.
    if (!(result == proposed)) {
        const qv::Range first = storage->paragraphRangeForRange(qv::Range { result.location, 0 });
        // The last selected character is looked up, not the position after it. A selection of {0,
        // 20} over a paragraph of 20 characters looks at 19; position 20 would already bring in
        // the next paragraph.
        const qv::Range last = storage->paragraphRangeForRange(qv::Range { std::max(result.end() - 1, result.location), 0 });
        return unite(first, last);
    }
    m_editingFromParts = false;
    qv::Range answer = proposed;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QVTextSpan& part = *parts[i];
        const qv::Range run = partRuns[i];
        const bool within = proposed.location >= run.location && proposed.end() <= run.end();
        // A part that still holds the selection is told even when the new one lies outside its
        // run, so that it can notice the selection leaving.
        if (part.selectionState() != QVTextSpan::SelectionElsewhere || within) {
            const qv::Range partAnswer = part.willChangeSelectionToRange(proposed, run, textView);
            // An answer counts only if it stays inside the part's own run, so a part being left
            // cannot pull the selection back. If several qualify, the last one wins.
            if (partAnswer.location >= run.location && partAnswer.end() <= run.end())
                answer = partAnswer;
        }
        if (part.isEditing())
            m_editingFromParts = true;
    }
    return answer;
}

QList<qv::Range> QVKVOListSpan::rolloverRangesInRange(qv::Range range, const QVTextViewInterface& textView) const
{
    QList<qv::Range> ranges;
    qv::TextStorage* storage = textView.textStorage();
    if (!storage)
        return ranges;
    storage->enumerateAttribute(QVTextSpanPartAttributeName, range.clippedToLength(storage->length()), 0,
        [&](const qv::Value& value, qv::Range run, bool&) {
            // QVKVOListItemSpan makes its link parts not editable, so their runs are left out.
            if (auto* part = value.object<QVTextSpan>(); part && part->isEditable())
                ranges.append(run);
        });
    return ranges;
}

void QVKVOListSpan::textSpanNeedsUpdate(QVTextSpan&)
{
    // Nothing is rebuilt here. The flag lets a later updateRange pass its first test, and the
    // delegate is told after it is set.
    setNeedsUpdate(true);
    if (QVTextSpanDelegate* spanDelegate = delegate())
        spanDelegate->textSpanNeedsUpdate(*this);
}

qv::RefPtr<qv::Object> QVKVOListSpan::textSpanObjectForTitle(QVTextSpan& span, const QString& title)
{
    QVTextSpanDelegate* spanDelegate = delegate();
    // The asking span is passed on, not the list, so the delegate can see who wants the object.
    // Without a delegate there is no match.
    return spanDelegate ? spanDelegate->textSpanObjectForTitle(span, title) : nullptr;
}

qv::ValueArray QVKVOListSpan::textSpanObjectsOfType(QVTextSpan& span, const qv::Value& type, const QString& prefix)
{
    QVTextSpanDelegate* spanDelegate = delegate();
    return spanDelegate ? spanDelegate->textSpanObjectsOfType(span, type, prefix) : qv::ValueArray {};
}
