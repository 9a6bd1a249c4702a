#include "platform/layout/LineRecords.h"

#include <algorithm>

namespace qv {

namespace {

// Room made at once when the front grows into the lines behind the gap (a paragraph that gained a
// line), so that moving those lines is rare.
constexpr size_t GapRoom = 256;

} // namespace

void LineRecords::push_back(const LineRecord& line)
{
    if (m_backLaid) {
        m_store.push_back(unshifted(line));
        return;
    }
    if (m_back == m_store.size()) {
        m_store.push_back(line);
        m_front = m_back = m_store.size();
        return;
    }
    reserveGap(1);
    m_store[m_front++] = line;
}

void LineRecords::truncate(size_t count)
{
    if (count >= size())
        return;
    if (m_backLaid && count >= m_front) {
        m_store.resize(m_back + (count - m_front));
        if (m_store.size() == m_back)
            dropBack();
        return;
    }
    if (m_backLaid || m_back == m_store.size()) {
        m_front = count;
        dropBack();
        return;
    }
    m_front = count; // the set-aside lines stay behind a wider gap
}

void LineRecords::clear()
{
    m_store.clear();
    m_front = m_back = 0;
    m_backLaid = false;
    m_shift = {};
}

void LineRecords::setAside(size_t dropped, size_t kept)
{
    if (m_backLaid) {
        if (kept >= m_front) {
            // The edit lies among the lines taken back: those before it join the front.
            moveBackToFront(std::max<size_t>(dropped, m_front) - m_front);
            m_back += kept - std::max(dropped, m_front);
        } else {
            // The edit lies before the lines taken back: the front's lines after it go behind the gap.
            moveFrontToBack(m_front - kept);
        }
        m_front = std::min(m_front, dropped);
        m_backLaid = false;
        if (m_back == m_store.size())
            dropBack();
        return;
    }
    // Only laid-out lines: those from `kept` on stay where they are, behind the gap.
    m_back = kept;
    m_front = dropped;
    m_shift = {};
    if (m_back == m_store.size())
        dropBack();
}

void LineRecords::shiftStale(qint64 glyphs, qint64 paragraphs)
{
    if (staleCount() == 0)
        return;
    m_shift.glyphs += glyphs;
    m_shift.paragraphs += paragraphs;
}

void LineRecords::dropStale(size_t count)
{
    m_back += std::min(count, staleCount());
    if (m_back == m_store.size())
        dropBack();
}

void LineRecords::clearStale()
{
    if (!m_backLaid)
        dropBack();
}

void LineRecords::takeBackStale(size_t count, qint64 containers)
{
    count = std::min(count, staleCount());
    if (count == 0)
        return;
    if (count == staleCount()) {
        m_shift.containers += containers;
        m_backLaid = true;
        return;
    }
    m_shift.containers += containers;
    moveBackToFront(count);
    m_shift.containers -= containers;
}

void LineRecords::moveBackToFront(size_t count)
{
    // The front grows into the gap; a record is read before its place is written (the front never
    // passes the back).
    for (size_t i = 0; i < count; ++i)
        m_store[m_front + i] = shifted(m_store[m_back + i]);
    m_front += count;
    m_back += count;
}

void LineRecords::moveFrontToBack(size_t count)
{
    reserveGap(count);
    for (size_t i = 0; i < count; ++i)
        m_store[m_back - 1 - i] = unshifted(m_store[m_front - 1 - i]);
    m_front -= count;
    m_back -= count;
}

void LineRecords::reserveGap(size_t count)
{
    const size_t gap = m_back - m_front;
    if (gap >= count)
        return;
    const size_t room = std::max(count - gap, std::max(GapRoom, (m_store.size() - m_back) / 8));
    m_store.insert(m_store.begin() + std::ptrdiff_t(m_back), room, LineRecord {});
    m_back += room;
}

void LineRecords::materializeBack()
{
    for (size_t i = m_back; i < m_store.size(); ++i)
        m_store[i] = shifted(m_store[i]);
    m_shift = {};
}

void LineRecords::dropBack()
{
    m_store.resize(m_front);
    m_back = m_front;
    m_backLaid = false;
    m_shift = {};
}

} // namespace qv
