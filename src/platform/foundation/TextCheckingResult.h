#pragma once

// One match of a regular expression: the range of the whole match (index 0) and of every capture group.
// A group that took no part in the match has the range (NotFound, 0).

#include "platform/foundation/Range.h"

#include <QList>

namespace qv {

class TextCheckingResult {
public:
    TextCheckingResult() = default;
    explicit TextCheckingResult(QList<Range> ranges)
        : m_ranges(std::move(ranges)) { }

    Range range() const { return rangeAtIndex(0); }
    qint64 numberOfRanges() const { return m_ranges.size(); }
    // (NotFound, 0) for an index past the last group.
    Range rangeAtIndex(qint64 index) const
    {
        return index >= 0 && index < m_ranges.size() ? m_ranges[index] : Range { NotFound, 0 };
    }
    const QList<Range>& ranges() const { return m_ranges; }

    bool operator==(const TextCheckingResult&) const = default;

private:
    QList<Range> m_ranges;
};

} // namespace qv
