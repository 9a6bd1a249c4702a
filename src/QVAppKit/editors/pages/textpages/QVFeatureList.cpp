/*
 * Keeps the owned features in one ordered vector and rebuilds the capability lists from it after
 * each change. Removal has two paths: at once when no walk runs, or by a note in `m_takenOut` that
 * `dropTakenOut` settles when the outermost walk ends.
 */
#include "QVAppKit/editors/pages/textpages/QVFeatureList.h"

#include <algorithm>

QVFeatureList::QVFeatureList() = default;

QVFeatureList::~QVFeatureList() = default;

// One counter outside the templates, so no two capabilities share a slot.
std::size_t QVFeatureList::newSlot()
{
    static std::size_t next = 0;
    return next++;
}

// With [A, C] and C closing, `m_closingStart` is 1. B in order goes to 1, giving [A, B, C] and
// start 2; a closing D then goes to 2, giving [A, B, D, C] with the start unchanged.
void QVFeatureList::insert(std::unique_ptr<QVPageFeature> feature, Place place)
{
    switch (place) {
    case Place::First:
        m_order.insert(m_order.begin(), std::move(feature));
        ++m_closingStart;
        break;
    case Place::InOrder:
        m_order.insert(m_order.begin() + std::ptrdiff_t(m_closingStart), std::move(feature));
        ++m_closingStart;
        break;
    case Place::Closing:
        m_order.insert(m_order.begin() + std::ptrdiff_t(m_closingStart), std::move(feature));
        break;
    }
    // A walk compares this number around each visit to learn that its position may have shifted.
    ++m_insertions;
    refill();
}

void QVFeatureList::remove(const QVPageFeature& feature)
{
    for (std::size_t index = 0; index < m_order.size(); ++index) {
        if (m_order[index].get() == &feature && !isTakenOut(feature)) {
            takeOut(index);
            return;
        }
    }
}

void QVFeatureList::removeAllBut(const QVPageFeature* kept)
{
    // From the back, so an erase does not shift the entries still to be looked at.
    for (std::size_t index = m_order.size(); index-- > 0;) {
        if (m_order[index].get() != kept && !isTakenOut(*m_order[index]))
            takeOut(index);
    }
}

bool QVFeatureList::isTakenOut(const QVPageFeature& feature) const
{
    return !m_takenOut.empty() && std::ranges::find(m_takenOut, &feature) != m_takenOut.end();
}

void QVFeatureList::takeOut(std::size_t index)
{
    // A walk may be calling it, or about to: it stays where the walks find it until they end.
    if (m_walks > 0) {
        m_takenOut.push_back(m_order[index].get());
        return;
    }
    std::unique_ptr<QVPageFeature> gone = std::move(m_order[index]);
    m_order.erase(m_order.begin() + std::ptrdiff_t(index));
    if (index < m_closingStart)
        --m_closingStart;
    refill();
    // `gone` goes only now, with the lists already without it.
}

void QVFeatureList::dropTakenOut()
{
    // Destroyed on return, after the refill, so no list still points to a feature being deleted.
    std::vector<std::unique_ptr<QVPageFeature>> gone;
    for (std::size_t index = m_order.size(); index-- > 0;) {
        if (std::ranges::find(m_takenOut, m_order[index].get()) == m_takenOut.end())
            continue;
        gone.push_back(std::move(m_order[index]));
        m_order.erase(m_order.begin() + std::ptrdiff_t(index));
        if (index < m_closingStart)
            --m_closingStart;
    }
    m_takenOut.clear();
    refill();
}

void QVFeatureList::refill()
{
    for (const auto& list : m_lists) {
        if (list)
            list->fill(m_order);
    }
}
