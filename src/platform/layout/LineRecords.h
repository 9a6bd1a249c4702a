#pragma once

// The laid-out line records of a layout manager, and the records an edit set aside to be taken back.
//
// One vector holds both, with a gap between them: the laid-out lines before an edit at its front, the
// set-aside lines at its back. An edit moves the set-aside lines by a shift (characters, paragraphs,
// containers) kept once for all of them and added as each is read, so that neither setting the lines
// after an edit aside, nor moving them when the text before them grows or shrinks, nor taking them all
// back touches them: typing costs the lines of the paragraphs it changes, however long the text. Lines
// taken back whole stay where they are, behind the gap and with their shift, and are read as laid-out
// lines; a later edit elsewhere moves only the lines between the two places across the gap.

#include "platform/foundation/Range.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <iterator>
#include <vector>

namespace qv {

struct LineRecord {
    qint64 container;
    QRectF rect;
    QRectF usedRect;
    Range glyphRange;
    qint64 paragraph;
    int lineNumber; // in the paragraph's QTextLayout
    double textWidth;
    QPointF position; // of the QTextLine, in container coordinates
    double baseline;
    // Above 0: the line ends inside a word, with a hyphen this wide drawn after it (LineHyphenation.h).
    double hyphenWidth { 0 };
};

class LineRecords {
public:
    // What is added to every record behind the gap when it is read.
    struct Shift {
        qint64 glyphs { 0 };
        qint64 paragraphs { 0 };
        qint64 containers { 0 };
    };

    // Iterates the laid-out lines (by value: a record behind the gap is made when it is read).
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = LineRecord;
        using difference_type = std::ptrdiff_t;
        using reference = LineRecord;
        struct Arrow {
            LineRecord line;
            const LineRecord* operator->() const { return &line; }
        };
        using pointer = Arrow;

        Iterator() = default;
        Iterator(const LineRecords* lines, std::ptrdiff_t index)
            : m_lines(lines)
            , m_index(index)
        {
        }
        LineRecord operator*() const { return (*m_lines)[size_t(m_index)]; }
        Arrow operator->() const { return { **this }; }
        LineRecord operator[](std::ptrdiff_t n) const { return *(*this + n); }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        Iterator& operator--()
        {
            --m_index;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator before = *this;
            --m_index;
            return before;
        }
        Iterator& operator+=(std::ptrdiff_t n)
        {
            m_index += n;
            return *this;
        }
        Iterator& operator-=(std::ptrdiff_t n)
        {
            m_index -= n;
            return *this;
        }
        friend Iterator operator+(Iterator it, std::ptrdiff_t n) { return it += n; }
        friend Iterator operator+(std::ptrdiff_t n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, std::ptrdiff_t n) { return it -= n; }
        friend std::ptrdiff_t operator-(const Iterator& a, const Iterator& b) { return a.m_index - b.m_index; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.m_index <=> b.m_index; }
        size_t index() const { return size_t(m_index); }

    private:
        const LineRecords* m_lines { nullptr };
        std::ptrdiff_t m_index { 0 };
    };

    // The laid-out lines.
    size_t size() const { return m_front + (m_backLaid ? m_store.size() - m_back : 0); }
    bool empty() const { return size() == 0; }
    LineRecord operator[](size_t index) const { return index < m_front ? m_store[index] : shifted(m_store[m_back + index - m_front]); }
    LineRecord back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return { this, 0 }; }
    Iterator end() const { return { this, std::ptrdiff_t(size()) }; }
    void push_back(const LineRecord& line);
    // Keeps the first `count` laid-out lines; set-aside lines stay.
    void truncate(size_t count);
    // Drops every line, laid out or set aside.
    void clear();

    // The laid-out lines from `kept` on are set aside, those from `dropped` to `kept` dropped. No lines
    // may be set aside already.
    void setAside(size_t dropped, size_t kept);
    // The set-aside lines.
    size_t staleCount() const { return m_backLaid ? 0 : m_store.size() - m_back; }
    LineRecord stale(size_t index) const { return shifted(m_store[m_back + index]); }
    // The set-aside lines, as iterators of their own.
    Iterator staleBegin() const { return { this, std::ptrdiff_t(m_front) }; }
    Iterator staleEnd() const { return { this, std::ptrdiff_t(m_front + staleCount()) }; }
    // The set-aside lines move by `shift` (an edit before them).
    void shiftStale(qint64 glyphs, qint64 paragraphs);
    // The first `count` set-aside lines are dropped (layout has passed them).
    void dropStale(size_t count);
    void clearStale();
    // The first `count` set-aside lines are laid out again, moved by `containers`.
    void takeBackStale(size_t count, qint64 containers);
    // Calls `change` on each set-aside line, which it may change in place.
    template<typename Change>
    void changeStale(Change change)
    {
        if (staleCount() == 0)
            return;
        materializeBack();
        for (size_t i = m_back; i < m_store.size(); ++i)
            change(m_store[i]);
    }

private:
    LineRecord shifted(LineRecord line) const
    {
        line.glyphRange.location += m_shift.glyphs;
        line.paragraph += m_shift.paragraphs;
        line.container += m_shift.containers;
        return line;
    }
    LineRecord unshifted(LineRecord line) const
    {
        line.glyphRange.location -= m_shift.glyphs;
        line.paragraph -= m_shift.paragraphs;
        line.container -= m_shift.containers;
        return line;
    }
    // The first `count` lines behind the gap go to the front.
    void moveBackToFront(size_t count);
    // The last `count` lines of the front go behind the gap.
    void moveFrontToBack(size_t count);
    // The gap holds at least `count` records.
    void reserveGap(size_t count);
    // The lines behind the gap have their shift applied, which becomes zero.
    void materializeBack();
    // Nothing behind the gap: the store ends with the front.
    void dropBack();

    std::vector<LineRecord> m_store;
    size_t m_front { 0 };
    size_t m_back { 0 };
    // The lines behind the gap are laid out (taken back) rather than set aside.
    bool m_backLaid { false };
    Shift m_shift;
};

} // namespace qv
