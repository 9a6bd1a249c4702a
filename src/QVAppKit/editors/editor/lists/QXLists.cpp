/*
 * Finds and rewrites the plain-text markers of list items. `checkInList` only reads, locating the
 * marker with `markerRangeInRange`; `updateMarkersForListAtIndex` uses the same function while it
 * walks a list and replaces markers that are out of date. Paragraph styles decide which list a
 * paragraph belongs to, and the tabs in the text decide where its marker ends. Each replacement
 * asks the view first, then edits the storage, notifies the view and shifts the selection, in that
 * order.
 */
#include "QVAppKit/editors/editor/lists/QXLists.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

namespace {

// The innermost list of the paragraph style in `attributes`; null outside a list.
qv::RefPtr<qv::TextList> innermostList(const qv::ValueDictionary& attributes)
{
    const auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    if (!style || style->textLists().isEmpty())
        return nullptr;
    return qv::RefPtr<qv::TextList>(style->textLists().last());
}

// Moves the view's selection with the text when `changed` (as it was) became `newLength` long.
void shiftSelection(qv::TextView& view, qv::Range changed, qint64 newLength)
{
    const qint64 delta = newLength - changed.length;
    if (delta == 0)
        return;
    QList<qv::Range> ranges = view.selectedRanges();
    for (qv::Range& range : ranges) {
        // For a marker at {10, 4} growing to 5, an insertion point at 14 moves to 15, and a
        // selection {5, 9} that ends there becomes {5, 10}. A range ending before 14 stays as it
        // is.
        if (range.location >= changed.end())
            range.location += delta;
        else if (range.end() >= changed.end())
            range.length += delta;
        range.location = std::max<qint64>(range.location, 0);
        // A selection that starts inside a shrinking marker can go below zero: {15, 2} against
        // {10, 6} shrinking to 3 would get length -1.
        range.length = std::max<qint64>(range.length, 0);
    }
    view.setSelectedRanges(ranges);
}

} // namespace

namespace QXLists {

qv::Range markerRangeInRange(const qv::AttributedString& text, qv::Range paragraphRange)
{
    const QString& string = text.string();
    const qint64 end = std::min(paragraphRange.end(), text.length());
    const qint64 first = string.indexOf(u'\t', paragraphRange.location);
    // The search runs through the whole text, so a tab found in a later paragraph must be rejected
    // here.
    if (first < 0 || first >= end)
        return { paragraphRange.location, 0 };
    const qint64 second = string.indexOf(u'\t', first + 1);
    if (second < 0 || second >= end)
        return { paragraphRange.location, 0 };
    // With "\t3.\tMilk" starting at 20 the tabs are at 20 and 23, which gives {20, 4}.
    return { paragraphRange.location, second + 1 - paragraphRange.location };
}

QXListItemPosition checkInList(const qv::TextView& view, qv::Range range)
{
    QXListItemPosition position;
    const qv::TextStorage* storage = view.textStorage();
    if (!storage)
        return position;
    range = range.clippedToLength(storage->length());
    qint64 start = 0;
    qint64 end = 0;
    qint64 contentsEnd = 0;
    storage->getParagraphStart(&start, &end, &contentsEnd, range);
    if (start < storage->length())
        position.inList = bool(innermostList(storage->attributesAtIndex(start)));
    position.markerRange = markerRangeInRange(*storage, { start, end - start });
    position.listStart = range.location >= position.markerRange.location && range.end() <= position.markerRange.end();
    // Also true for an empty paragraph with no marker, whether or not it is in a list, so read it
    // together with `inList`.
    position.emptyListItem = contentsEnd == position.markerRange.end();
    position.atListEnd = range.location == end;
    return position;
}

void reformatListAtIndex(qv::TextView& view, qint64 index) { updateMarkersForListAtIndex(view, index); }

void updateMarkersForListAtIndex(qv::TextView& view, qint64 index)
{
    qv::TextStorage* storage = view.textStorage();
    if (!storage || index < 0 || index >= storage->length())
        return;
    // Held while the text changes under it.
    const qv::RefPtr<qv::TextList> list = innermostList(storage->attributesAtIndex(index));
    if (!list)
        return;
    const qv::Range listRange = storage->rangeOfTextList(*list, index);
    if (listRange.location == qv::NotFound)
        return;

    qint64 number = list->startingItemNumber();
    qint64 position = listRange.location;
    qint64 listEnd = listRange.end();
    while (position < listEnd && position < storage->length()) {
        qv::Range paragraph = storage->paragraphRangeForRange({ position, 0 });
        const qv::ValueDictionary attributes = storage->attributesAtIndex(paragraph.location);
        if (innermostList(attributes) == list) {
            const QString marker = QLatin1Char('\t') + list->markerForItemNumber(number) + QLatin1Char('\t');
            const qv::Range markerRange = markerRangeInRange(*storage, paragraph);
            // Markers that are already right cause no edit. If the view refuses a change, the old
            // marker stays but the item is still counted, so later items keep their numbers.
            if (storage->string().mid(markerRange.location, markerRange.length) != marker
                && view.shouldChangeTextInRange(markerRange, marker)) {
                storage->replaceCharactersInRange(markerRange, marker, attributes);
                view.didChangeText();
                shiftSelection(view, markerRange, marker.size());
                const qint64 delta = marker.size() - markerRange.length;
                // Going from "\t9.\t" to "\t10.\t" adds one character. Without the correction the
                // next `position` would fall inside this same paragraph and count it twice, and
                // the list's last item could be cut off.
                paragraph.length += delta;
                listEnd += delta;
            }
            ++number;
        }
        position = paragraph.end();
    }
}

} // namespace QXLists
