/*
 * Finds copies and picturers by the address of their prototype, in two separate lists that are
 * filled on first request. Each lookup first drops the entries whose prototype is gone, and only
 * then compares addresses.
 */
#include "QVAppKit/editors/boards/QVStackViewCopyPool.h"

#include "QVAppKit/editors/boards/QVStackPicturer.h"
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

#include <algorithm>

QVStackViewCopyPool::QVStackViewCopyPool() = default;
QVStackViewCopyPool::~QVStackViewCopyPool() = default;

QVStackViewItemContainer& QVStackViewCopyPool::copyOf(const QVStackViewItemContainer& prototype)
{
    if (!prototype.copiesCanBeReused()) {
        // The assignment destroys the previous one-off copy, so two of them cannot be in use
        // together.
        m_oneOff = prototype.makeCopy();
        ++m_copiesMade;
        return *m_oneOff;
    }
    // A prototype that went away leaves its copy behind; its address may come back with another view.
    std::erase_if(m_entries, [](const Entry& entry) { return entry.prototype.isNull(); });
    auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.prototype == &prototype; });
    if (found == m_entries.end()) {
        m_entries.push_back({ &prototype, prototype.makeCopy() });
        ++m_copiesMade;
        // The copy lives on the heap, so this reference holds even when the vector later moves its
        // entries.
        return *m_entries.back().copy;
    }
    return *found->copy;
}

const QVStackPicturer* QVStackViewCopyPool::picturerOf(const QVStackViewItemContainer& prototype)
{
    std::erase_if(m_picturers, [](const Picturer& entry) { return entry.prototype.isNull(); });
    auto found = std::ranges::find_if(m_picturers, [&](const Picturer& entry) { return entry.prototype == &prototype; });
    if (found == m_picturers.end()) {
        // A null picturer is stored as well, so a kind without one is not asked again at every
        // lookup.
        m_picturers.push_back({ &prototype, prototype.makePicturer() });
        return m_picturers.back().picturer.get();
    }
    return found->picturer.get();
}

void QVStackViewCopyPool::clear()
{
    m_entries.clear();
    m_picturers.clear();
}
