#include "platform/text/RunDictionaryTable.h"

#include <cstring>
#include <unordered_map>

namespace qv {

namespace {

// Up to this many slots a linear scan finds a dictionary faster than a hash lookup, and small texts pay
// for no index.
constexpr size_t LinearScanSlots = 16;

} // namespace

struct RunDictionaryTable::IdentityIndex {
    std::unordered_map<quintptr, Slot> byIdentity;
};

RunDictionaryTable::RunDictionaryTable() = default;
RunDictionaryTable::RunDictionaryTable(RunDictionaryTable&& other) noexcept = default;
RunDictionaryTable& RunDictionaryTable::operator=(RunDictionaryTable&& other) noexcept = default;
RunDictionaryTable::~RunDictionaryTable() = default;

// The address of the dictionary's shared data: copies share it until one of them changes, so equal
// addresses mean the same dictionary. A dictionary is nothing but that pointer (null when never filled).
quintptr RunDictionaryTable::identity(const ValueDictionary& dictionary)
{
    static_assert(sizeof(ValueDictionary) == sizeof(quintptr));
    quintptr address = 0;
    std::memcpy(&address, static_cast<const void*>(&dictionary), sizeof address);
    return address;
}

void RunDictionaryTable::index(Slot slot)
{
    if (m_index)
        m_index->byIdentity.emplace(identity(m_entries[slot].dictionary), slot);
}

RunDictionaryTable::Slot RunDictionaryTable::acquire(const ValueDictionary& dictionary)
{
    const quintptr key = identity(dictionary);
    if (m_index) {
        auto found = m_index->byIdentity.find(key);
        if (found != m_index->byIdentity.end()) {
            ++m_entries[found->second].uses;
            return found->second;
        }
    } else {
        for (Slot slot = 0; slot < m_entries.size(); ++slot) {
            if (m_entries[slot].uses && identity(m_entries[slot].dictionary) == key) {
                ++m_entries[slot].uses;
                return slot;
            }
        }
    }
    Slot slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = Slot(m_entries.size());
        m_entries.emplace_back();
    }
    m_entries[slot] = { dictionary, 1 };
    if (!m_index && m_entries.size() > LinearScanSlots) {
        m_index = std::make_unique<IdentityIndex>();
        for (Slot s = 0; s < m_entries.size(); ++s) {
            if (m_entries[s].uses)
                index(s);
        }
    } else {
        index(slot);
    }
    return slot;
}

void RunDictionaryTable::release(Slot slot)
{
    Entry& entry = m_entries[slot];
    if (--entry.uses)
        return;
    if (m_index)
        m_index->byIdentity.erase(identity(entry.dictionary));
    entry.dictionary = ValueDictionary();
    m_free.push_back(slot);
}

bool RunDictionaryTable::isConsistent(const std::vector<quint32>& uses) const
{
    if (uses.size() > m_entries.size())
        return false;
    size_t live = 0;
    for (Slot slot = 0; slot < m_entries.size(); ++slot) {
        const Entry& entry = m_entries[slot];
        if (entry.uses != (slot < uses.size() ? uses[slot] : 0))
            return false;
        if (!entry.uses)
            continue;
        ++live;
        if (m_index) {
            auto found = m_index->byIdentity.find(identity(entry.dictionary));
            if (found == m_index->byIdentity.end() || found->second != slot)
                return false;
        } else {
            // Without the index, a dictionary must not sit in two slots either.
            for (Slot other = 0; other < slot; ++other) {
                if (m_entries[other].uses && identity(m_entries[other].dictionary) == identity(entry.dictionary))
                    return false;
            }
        }
    }
    return live + m_free.size() == m_entries.size() && (!m_index || m_index->byIdentity.size() == live);
}

} // namespace qv
