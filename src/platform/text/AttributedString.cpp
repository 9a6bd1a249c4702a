/*
 * Stores text as one QString plus a run array whose lengths add up to the string's length, and
 * answers every question about attributes from the two. Constructors and the substring operation
 * fill both together. The widening look-ups, run collection, comparison and list queries reach the
 * text through the virtual `string`, `length` and `attributesAtIndex`, so they also work on a
 * subclass that overrides those. Walks over the text all go the same way: look up the run at a
 * position, use it, then jump to its end, or to its start when going backwards.
 */
#include "platform/text/AttributedString.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"

#include <QHash>
#include <QStringList>

namespace qv {

namespace {

// `run` widened over its neighbours inside `limit` whose value (`valueAt(index, &range)`) equals `value`.
// Runs of this class never have equal neighbours, but a subclass's may.
template<typename T, typename ValueAt>
Range widenedRun(Range run, const T& value, Range limit, const ValueAt& valueAt)
{
    // Grows outwards one whole neighbouring run at a time, so the cost follows the number of runs,
    // not of characters. The loops stop at the first unequal neighbour or once the limit is
    // reached or passed.
    qint64 start = run.location;
    while (start > limit.location) {
        Range previous;
        if (valueAt(start - 1, &previous) != value)
            break;
        start = previous.location;
    }
    qint64 end = run.end();
    while (end < limit.end()) {
        Range next;
        if (valueAt(end, &next) != value)
            break;
        end = next.end();
    }
    // Both the first run and the neighbours may reach past the limit, so the clipping comes last.
    // With run {4, 3}, limit {2, 4} and an equal neighbour {0, 4}, start goes to 0 and back to 2,
    // end goes from 7 to 6, and the result is {2, 4}.
    start = std::max(start, limit.location);
    end = std::min(end, limit.end());
    return { start, end - start };
}

// Hands `block` each run of `range` with its value, forwards or backwards, until it sets `stop`.
// `valueAt(index, &run, limit)` gives the value at `index` and its run: the longest within `*limit`, or
// the stored run when `limit` is null.
template<typename Block, typename ValueAt>
void enumerateRuns(const AttributedString& string, Range range, quint64 options, const Block& block, const ValueAt& valueAt)
{
    const bool longest = !(options & AttributedStringEnumeration::LongestEffectiveRangeNotRequired);
    // Recomputed for each look-up, because the look-ups with a limit raise an exception when the
    // limit reaches beyond the current text.
    auto runAt = [&](qint64 index, Range* run) {
        // The block may have shortened the text; the limit follows.
        const Range limit = Range::intersection(range, { 0, string.length() });
        if (longest)
            return valueAt(index, run, &limit);
        auto value = valueAt(index, run, nullptr);
        *run = Range::intersection(*run, limit);
        return value;
    };
    bool stop = false;
    if (options & AttributedStringEnumeration::Reverse) {
        qint64 position = range.end();
        while (position > range.location && !stop) {
            // After the block has removed characters, the old position can lie past the text's
            // end, where a look-up would raise.
            position = std::min(position, string.length());
            if (position <= range.location)
                break;
            Range run;
            // `position` is exclusive, so the run is found through the character before it. Over
            // runs {0, 6} and {6, 4}, position 10 looks up 9, then position 6 looks up 5.
            const auto value = runAt(position - 1, &run);
            block(value, run, stop);
            // Continuing from the run's start keeps the walk valid when the block changes the
            // length of its stretch, since the characters before it do not move.
            position = run.location;
        }
        return;
    }
    qint64 position = range.location;
    while (position < range.end() && position < string.length() && !stop) {
        Range run;
        const auto value = runAt(position, &run);
        block(value, run, stop);
        // This end was computed before the block ran, so a block that changes the length here
        // would make the walk skip characters or visit them twice.
        position = run.end();
    }
}

} // namespace

AttributedString::AttributedString(const QString& string, const ValueDictionary& attributes)
    : m_string(string)
{
    // An empty string gets no run at all, so a run of length zero is never stored.
    if (!string.isEmpty())
        m_runs.replace({ 0, 0 }, { { string.size(), attributes } });
}

// Reads `other` through its virtual operations, so a subclass that keeps its text elsewhere is
// copied with its real contents. The base is default-constructed and takes nothing over from
// `other`.
AttributedString::AttributedString(const AttributedString& other)
    : Object(), m_string(other.string())
{
    m_runs.replace({ 0, 0 }, other.runsInRange({ 0, other.length() }));
}

ValueDictionary AttributedString::attributesAtIndex(qint64 index, Range* effectiveRange) const
{
    checkIndex(index, m_string.size(), "attributesAtIndex");
    RunArray::Found found = m_runs.runAt(index);
    if (effectiveRange)
        *effectiveRange = found.range;
    return *found.attributes;
}

ValueDictionary AttributedString::attributesAtIndex(qint64 index, Range* effectiveRange, RunArray::Cursor& cursor) const
{
    const qint64 textLength = length();
    checkIndex(index, textLength, "attributesAtIndex");
    // A subclass keeping its text elsewhere leaves these runs empty.
    if (m_runs.length() != textLength)
        return attributesAtIndex(index, effectiveRange);
    RunArray::Found found = m_runs.runAt(index, cursor);
    if (effectiveRange)
        *effectiveRange = found.range;
    return *found.attributes;
}

ValueDictionary AttributedString::attributesAtIndex(qint64 index, Range* longestEffectiveRange, Range rangeLimit) const
{
    checkRange(rangeLimit, length(), "attributesAtIndex");
    checkIndex(index, length(), "attributesAtIndex");
    Range run;
    ValueDictionary attributes = attributesAtIndex(index, &run);
    if (longestEffectiveRange) {
        *longestEffectiveRange = widenedRun(run, attributes, rangeLimit,
            [&](qint64 at, Range* neighbour) { return attributesAtIndex(at, neighbour); });
    }
    return attributes;
}

// The range is that of the whole dictionary's run, so it can be shorter than the stretch over
// which this one value holds. If four characters share a font and the last two also carry a link,
// asking for the font at 0 gives {0, 2}; the overload with a limit of {0, 4} gives {0, 4}.
Value AttributedString::attribute(const QString& name, qint64 index, Range* effectiveRange) const
{
    return attributesAtIndex(index, effectiveRange).value(name);
}

Value AttributedString::attribute(const QString& name, qint64 index, Range* longestEffectiveRange, Range rangeLimit) const
{
    checkRange(rangeLimit, length(), "attribute");
    checkIndex(index, length(), "attribute");
    Range run;
    Value value = attribute(name, index, &run);
    if (longestEffectiveRange)
        *longestEffectiveRange = widenedRun(run, value, rangeLimit, [&](qint64 at, Range* neighbour) { return attribute(name, at, neighbour); });
    return value;
}

void AttributedString::enumerateAttributesInRange(Range range, quint64 options, const AttributesBlock& block) const
{
    checkRange(range, length(), "enumerateAttributesInRange");
    enumerateRuns(*this, range, options, block, [&](qint64 index, Range* run, const Range* limit) {
        return limit ? attributesAtIndex(index, run, *limit) : attributesAtIndex(index, run);
    });
}

void AttributedString::enumerateAttribute(const QString& name, Range range, quint64 options, const AttributeBlock& block) const
{
    checkRange(range, length(), "enumerateAttribute");
    enumerateRuns(*this, range, options, block, [&](qint64 index, Range* run, const Range* limit) {
        return limit ? attribute(name, index, run, *limit) : attribute(name, index, run);
    });
}

void AttributedString::forEachRun(Range range, const RunVisitor& visit) const
{
    checkRange(range, m_string.size(), "forEachRun");
    m_runs.forEachRun(range, visit);
}

std::vector<RunArray::Run> AttributedString::runsInRange(Range range) const
{
    checkRange(range, length(), "runsInRange");
    std::vector<RunArray::Run> runs;
    qint64 position = range.location;
    while (position < range.end()) {
        Range run;
        ValueDictionary attributes = attributesAtIndex(position, &run);
        // `position` may start inside a run, so measuring from it clips the front as this clips
        // the back. Range {2, 5} over runs {0, 4} and {4, 6} yields lengths 2 and 3.
        qint64 end = std::min(run.end(), range.end());
        // Joining equal neighbours matters because callers insert this list straight into a run
        // array, where neighbouring runs must differ.
        if (!runs.empty() && runs.back().attributes == attributes)
            runs.back().length += end - position;
        else
            runs.push_back({ end - position, std::move(attributes) });
        position = end;
    }
    return runs;
}

Ref<AttributedString> AttributedString::attributedSubstringFromRange(Range range) const
{
    checkRange(range, length(), "attributedSubstringFromRange");
    auto result = make<AttributedString>();
    result->m_string = string().mid(range.location, range.length);
    // The clipped lengths add up to `range.length`, which keeps runs and characters in step; an
    // empty range gives no runs.
    result->m_runs.replace({ 0, 0 }, runsInRange(range));
    return result;
}

bool AttributedString::isEqualToAttributedString(const AttributedString& other) const
{
    if (this == &other)
        return true;
    if (length() != other.length() || string() != other.string())
        return false;
    qint64 position = 0;
    while (position < length()) {
        Range mine;
        Range theirs;
        if (attributesAtIndex(position, &mine) != other.attributesAtIndex(position, &theirs))
            return false;
        // The two texts may be split into runs differently and still be equal, so each step goes
        // only to the nearer run end. Runs of 3 + 3 against 2 + 4 are compared at 0, 2 and 3.
        position = std::min(mine.end(), theirs.end());
    }
    return true;
}

bool AttributedString::isEqual(const Object& other) const
{
    auto* string = dynamic_cast<const AttributedString*>(&other);
    return string && isEqualToAttributedString(*string);
}

// Attributes are left out, which keeps equal texts on equal hashes; texts differing only in
// attributes collide and are told apart by `isEqual`.
size_t AttributedString::hash() const { return qHash(string()); }

QString AttributedString::description() const
{
    QString text;
    const QString characters = string();
    qint64 position = 0;
    for (const auto& run : runsInRange({ 0, length() })) {
        QStringList pairs;
        for (auto it = run.attributes.begin(); it != run.attributes.end(); ++it)
            pairs.append(it.key() + QStringLiteral(" = ") + it.value().debugString());
        text += characters.mid(position, run.length) + u'{' + pairs.join(QStringLiteral("; ")) + u'}';
        position += run.length;
    }
    return text;
}

// The `qv::` is needed because the member of the same name hides the free function.
Range AttributedString::paragraphRangeForRange(Range range) const { return qv::paragraphRangeForRange(string(), range); }

void AttributedString::getParagraphStart(qint64* start, qint64* end, qint64* contentsEnd, Range range) const
{
    qv::getParagraphStart(string(), start, end, contentsEnd, range);
}

bool AttributedString::listContains(const TextList& list, qint64 paragraphStart, qint64* depth) const
{
    // A position at the text's end has no character to carry a paragraph style, so it belongs to
    // no list.
    if (paragraphStart >= length())
        return false;
    // The paragraph's first character speaks for the whole paragraph.
    auto* style = attribute(ParagraphStyleAttributeName, paragraphStart).object<ParagraphStyle>();
    if (!style)
        return false;
    const auto& lists = style->textLists();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        if (lists[i].ptr() == &list) {
            if (depth)
                *depth = lists.size() - i; // 1: the list is the paragraph's innermost
            return true;
        }
    }
    return false;
}

Range AttributedString::rangeOfTextList(const TextList& list, qint64 index) const
{
    checkIndex(index, length(), "rangeOfTextList");
    const QString text = string();
    Range paragraph = qv::paragraphRangeForRange(text, { index, 0 });
    if (!listContains(list, paragraph.location))
        return { NotFound, 0 };
    qint64 start = paragraph.location;
    while (start > 0) {
        // `start - 1` is the last character of the paragraph before, so this finds that whole
        // paragraph. Paragraphs nested deeper still carry the list in their styles and do not end
        // the range.
        Range previous = qv::paragraphRangeForRange(text, { start - 1, 0 });
        if (!listContains(list, previous.location))
            break;
        start = previous.location;
    }
    qint64 end = paragraph.end();
    while (end < length()) {
        Range next = qv::paragraphRangeForRange(text, { end, 0 });
        if (!listContains(list, next.location))
            break;
        end = next.end();
    }
    return { start, end - start };
}

qint64 AttributedString::itemNumberInTextList(const TextList& list, qint64 index) const
{
    Range range = rangeOfTextList(list, index);
    if (range.location == NotFound)
        return 0;
    const QString text = string();
    qint64 items = 0;
    qint64 position = range.location;
    while (position < range.end()) {
        Range paragraph = qv::paragraphRangeForRange(text, { position, 0 });
        qint64 depth = 0;
        // Only paragraphs with this list innermost count. In a list starting at 1 with an item, a
        // nested paragraph and another item, the last one sees two items and gets 1 + 1 = 2, while
        // the nested one gets 1, the number of the item above it.
        if (listContains(list, paragraph.location, &depth) && depth == 1)
            ++items;
        if (paragraph.contains(index) || paragraph.end() >= range.end())
            break;
        position = paragraph.end();
    }
    // A nested paragraph before the first item counts as the first item.
    return list.startingItemNumber() + std::max<qint64>(items - 1, 0);
}

// Hands out this same object, which can stand for a copy only while its contents do not change; a
// subclass with editing operations has to override it.
Ref<AttributedString> AttributedString::copy() const
{
    return Ref<AttributedString>(const_cast<AttributedString&>(*this));
}

Ref<MutableAttributedString> AttributedString::mutableCopy() const { return make<MutableAttributedString>(*this); }

} // namespace qv
