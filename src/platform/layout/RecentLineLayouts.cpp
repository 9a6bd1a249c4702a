/*
 * Keeps a queue of paragraph numbers in which an entry's stamp is its place: the front stamp plus
 * its index. Entries leave only from the front or all at once, so stamps stay consecutive and none
 * is handed out twice; a replaced paragraph is therefore marked where it stands, not erased.
 */
#include "platform/layout/RecentLineLayouts.h"

namespace qv {

namespace {

// What an entry of a replaced paragraph points at: no paragraph.
constexpr qint64 Replaced = -1;

} // namespace

quint64 RecentLineLayouts::remember(qint64 paragraph)
{
    m_paragraphs.push_back(paragraph);
    return m_frontStamp + m_paragraphs.size() - 1;
}

bool RecentLineLayouts::isRecent(quint64 stamp) const
{
    const quint64 end = m_frontStamp + m_paragraphs.size();
    // With capacity 8 and `end` at 21, stamps 17 to 20 are recent.
    return stamp >= m_frontStamp && stamp < end && end - stamp <= m_capacity / 2;
}

std::optional<RecentLineLayouts::Entry> RecentLineLayouts::takeOverflow()
{
    while (m_paragraphs.size() > m_capacity) {
        const Entry oldest { m_paragraphs.front(), m_frontStamp };
        m_paragraphs.pop_front();
        ++m_frontStamp;
        if (oldest.paragraph != Replaced)
            return oldest;
    }
    return std::nullopt;
}

void RecentLineLayouts::paragraphsReplaced(qint64 first, qint64 last, qint64 delta)
{
    for (qint64& paragraph : m_paragraphs) {
        if (paragraph > last)
            paragraph += delta;
        else if (paragraph >= first)
            paragraph = Replaced;
    }
}

void RecentLineLayouts::clear()
{
    m_frontStamp += m_paragraphs.size();
    m_paragraphs.clear();
}

} // namespace qv
