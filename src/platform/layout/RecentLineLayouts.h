#pragma once

// The paragraphs whose line layouts (QTextLayout) a layout manager made or used last, oldest first, so
// that it keeps the line layouts of the paragraphs near what is being laid out, drawn or asked about,
// not of every paragraph it has laid out: a line layout costs some kilobytes even without its shaping,
// and a long text has hundreds of thousands of paragraphs. A paragraph let go of is shaped again from
// its recorded lines when it is next asked about or drawn.
//
// Each paragraph remembered gets a stamp, which it keeps beside its line layout: an entry whose stamp
// the paragraph no longer holds (its layout was made again or dropped since) is stale and ignored. Using
// a line layout remembers it again only when it has fallen into the older half of the list, so that
// one paragraph asked about many times in a row does not push the others out.

#include <QtGlobal>

#include <cstddef>
#include <deque>
#include <optional>

namespace qv {

class RecentLineLayouts {
public:
    struct Entry {
        qint64 paragraph;
        quint64 stamp;
    };

    explicit RecentLineLayouts(size_t capacity)
        : m_capacity(capacity)
    {
    }

    size_t capacity() const { return m_capacity; }
    void setCapacity(size_t capacity) { m_capacity = capacity; }

    // The paragraph's line layout was made or used now: its new stamp.
    quint64 remember(qint64 paragraph);
    // Whether a stamp lies in the newer half of the list (then using the layout need not remember it).
    bool isRecent(quint64 stamp) const;
    // The oldest entry once the list holds more than its capacity, taken off it; none otherwise.
    std::optional<Entry> takeOverflow();
    // Paragraphs `first` to `last` (inclusive) were replaced and those after them moved by `delta`.
    void paragraphsReplaced(qint64 first, qint64 last, qint64 delta);
    void clear();

private:
    // Stamps are counted from the first one handed out: the front entry's is m_frontStamp.
    std::deque<qint64> m_paragraphs;
    quint64 m_frontStamp { 1 };
    size_t m_capacity;
};

} // namespace qv
