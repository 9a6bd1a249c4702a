/*
 * Stores indexes as ranges and answers membership, neighbour and counting queries from them.
 * Additions go through addIndexesInRange and removals through removeIndexesInRange, a single index
 * being a range of length one; shifting builds on both. They keep m_ranges sorted, without empty
 * entries and with a gap between neighbours. The queries lean on that order to stop early or to
 * search by halves, and equality compares the ranges themselves, so two touching entries left
 * unmerged would make equal sets differ.
 */
#include "platform/foundation/IndexSet.h"

#include "platform/foundation/Exception.h"

#include <QStringList>
#include <algorithm>

namespace qv {

IndexSet::IndexSet(qint64 index)
{
    addIndex(index);
}

IndexSet::IndexSet(Range range)
{
    addIndexesInRange(range);
}

IndexSet::IndexSet(std::initializer_list<qint64> indexes)
{
    for (qint64 index : indexes)
        addIndex(index);
}

qint64 IndexSet::count() const
{
    qint64 total = 0;
    for (const Range& range : m_ranges)
        total += range.length;
    return total;
}

qint64 IndexSet::firstIndex() const
{
    return m_ranges.empty() ? NotFound : m_ranges.front().location;
}

qint64 IndexSet::lastIndex() const
{
    return m_ranges.empty() ? NotFound : m_ranges.back().end() - 1;
}

qint64 IndexSet::indexGreaterThanIndex(qint64 index) const
{
    for (const Range& range : m_ranges) {
        // The first range whose last member exceeds index holds the answer. In (2, 5-7), index 2
        // gives max(5, 3) = 5 and index 5 gives max(5, 6) = 6.
        if (range.end() - 1 > index)
            return std::max(range.location, index + 1);
    }
    return NotFound;
}

qint64 IndexSet::indexLessThanIndex(qint64 index) const
{
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it) {
        // Walking backwards, the first range that starts below index holds the answer: in (2,
        // 5-7), index 6 gives min(7, 5) = 5.
        if (it->location < index)
            return std::min(it->end() - 1, index - 1);
    }
    return NotFound;
}

bool IndexSet::containsIndex(qint64 index) const
{
    return containsIndexesInRange({ index, 1 });
}

bool IndexSet::containsIndexesInRange(Range range) const
{
    // An empty range is never contained, whereas containsIndexes answers true for an empty set.
    if (range.length <= 0)
        return false;
    // The first range that ends after the start of `range` is the only one that can hold it whole.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), range.location,
        [](qint64 location, const Range& r) { return location < r.end(); });
    return it != m_ranges.end() && it->location <= range.location && it->end() >= range.end();
}

bool IndexSet::containsIndexes(const IndexSet& other) const
{
    return std::all_of(other.m_ranges.begin(), other.m_ranges.end(),
        [this](const Range& range) { return containsIndexesInRange(range); });
}

bool IndexSet::intersectsIndexesInRange(Range range) const
{
    return countOfIndexesInRange(range) > 0;
}

qint64 IndexSet::countOfIndexesInRange(Range range) const
{
    qint64 total = 0;
    for (const Range& r : m_ranges) {
        // The ranges are sorted, so no later one can reach into the queried range either.
        if (r.location >= range.end())
            break;
        Range overlap = Range::intersection(r, range);
        total += overlap.length;
    }
    return total;
}

void IndexSet::addIndexesInRange(Range range)
{
    if (range.length <= 0)
        return;
    if (range.location < 0)
        raiseRange(QStringLiteral("Index set: negative index %1").arg(range.location));
    // Ranges that overlap or touch `range` merge with it.
    auto first = std::lower_bound(m_ranges.begin(), m_ranges.end(), range.location,
        [](const Range& r, qint64 location) { return r.end() < location; });
    auto last = first;
    qint64 start = range.location;
    qint64 end = range.end();
    // The comparison includes equality so that touching ranges merge too: adding 5 to (2-4), whose
    // end is 5, replaces it with (2-5).
    while (last != m_ranges.end() && last->location <= end) {
        start = std::min(start, last->location);
        end = std::max(end, last->end());
        ++last;
    }
    auto at = m_ranges.erase(first, last);
    m_ranges.insert(at, Range { start, end - start });
}

void IndexSet::addIndexes(const IndexSet& other)
{
    for (const Range& range : other.m_ranges)
        addIndexesInRange(range);
}

void IndexSet::removeIndexesInRange(Range range)
{
    if (range.length <= 0)
        return;
    std::vector<Range> kept;
    // Cutting inside one range splits it in two, so the result can hold one entry more than
    // before.
    kept.reserve(m_ranges.size() + 1);
    for (const Range& r : m_ranges) {
        if (r.end() <= range.location || r.location >= range.end()) {
            kept.push_back(r);
            continue;
        }
        // Both ends may survive: removing 6-7 from 5-9 keeps 5 and 8-9.
        if (r.location < range.location)
            kept.push_back({ r.location, range.location - r.location });
        if (r.end() > range.end())
            kept.push_back({ range.end(), r.end() - range.end() });
    }
    m_ranges = std::move(kept);
}

void IndexSet::removeIndexes(const IndexSet& other)
{
    for (const Range& range : other.m_ranges)
        removeIndexesInRange(range);
}

void IndexSet::shiftIndexesStartingAtIndex(qint64 index, qint64 delta)
{
    if (delta == 0 || m_ranges.empty())
        return;
    // The indexes about to be overrun go first; with index 5 and delta -2 these are 3 and 4.
    // Otherwise they would remain as members beside the moved ones.
    if (delta < 0) {
        qint64 removedStart = std::max<qint64>(0, index + delta);
        removeIndexesInRange({ removedStart, index - removedStart });
    }
    std::vector<Range> shifted;
    shifted.reserve(m_ranges.size() + 1);
    for (const Range& r : m_ranges) {
        if (r.end() <= index) {
            shifted.push_back(r);
        } else if (r.location >= index) {
            shifted.push_back({ r.location + delta, r.length });
        } else {
            // A range across index is split and only its upper part moves: 3-7 with index 5 and
            // delta 2 becomes 3-4 and 7-9.
            shifted.push_back({ r.location, index - r.location });
            shifted.push_back({ index + delta, r.end() - index });
        }
    }
    // Moved ranges may now touch unmoved ones, so the set is rebuilt through addIndexesInRange,
    // which merges them.
    m_ranges.clear();
    for (const Range& r : shifted)
        addIndexesInRange(r);
}

std::vector<qint64> IndexSet::indexes() const
{
    std::vector<qint64> all;
    all.reserve(size_t(count()));
    forEachIndex([&](qint64 i) { all.push_back(i); });
    return all;
}

QString IndexSet::toString() const
{
    QStringList parts;
    for (const Range& r : m_ranges) {
        if (r.length == 1)
            parts << QString::number(r.location);
        else
            parts << QStringLiteral("%1-%2").arg(r.location).arg(r.end() - 1);
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace qv
