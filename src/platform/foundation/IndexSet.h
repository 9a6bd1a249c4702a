#pragma once

// A set of non-negative indexes kept as sorted, disjoint ranges (touching ranges are merged), so a run
// of a thousand rows costs one range. Used for to-many change notices, selections of rows and items.
//
// `firstIndex`/`lastIndex` and the neighbour queries answer `NotFound` when there is no such index.

#include "platform/foundation/Range.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace qv {

class IndexSet {
public:
    IndexSet() = default;
    explicit IndexSet(qint64 index);
    explicit IndexSet(Range range);
    IndexSet(std::initializer_list<qint64> indexes);

    qint64 count() const;
    bool isEmpty() const { return m_ranges.empty(); }
    qint64 firstIndex() const;
    qint64 lastIndex() const;
    qint64 indexGreaterThanIndex(qint64 index) const;
    qint64 indexLessThanIndex(qint64 index) const;

    bool containsIndex(qint64 index) const;
    bool containsIndexesInRange(Range range) const;
    bool containsIndexes(const IndexSet& other) const;
    bool intersectsIndexesInRange(Range range) const;
    // How many members lie inside `range`.
    qint64 countOfIndexesInRange(Range range) const;

    void addIndex(qint64 index) { addIndexesInRange({ index, 1 }); }
    void addIndexesInRange(Range range);
    void addIndexes(const IndexSet& other);
    void removeIndex(qint64 index) { removeIndexesInRange({ index, 1 }); }
    void removeIndexesInRange(Range range);
    void removeIndexes(const IndexSet& other);
    void removeAllIndexes() { m_ranges.clear(); }

    // Moves every index >= `index` by `delta`. A negative delta drops the indexes it moves over
    // ([index + delta, index)), the way rows vanish when the ones before them are deleted.
    void shiftIndexesStartingAtIndex(qint64 index, qint64 delta);

    const std::vector<Range>& ranges() const { return m_ranges; }
    std::vector<qint64> indexes() const;

    template<typename F>
    void forEachIndex(F&& f) const
    {
        for (const Range& range : m_ranges)
            for (qint64 i = range.location; i < range.end(); ++i)
                f(i);
    }

    bool operator==(const IndexSet&) const = default;

    // "(2, 5-7)" for logs and test failures.
    QString toString() const;

private:
    std::vector<Range> m_ranges;
};

} // namespace qv
