#include "platform/text/RunDictionaryTable.h"

#include <cstring>
#include <utility>

namespace qv {

namespace {

// Up to this many slots a linear scan finds a dictionary faster than a hash lookup, and small texts pay
// for no index.
constexpr size_t LinearScanSlots = 16;

} // namespace

// Slots by identity in one flat array, probed linearly: no node to allocate per dictionary, and a look-up
// reads one or two neighbouring buckets. A removal shifts the following entries of its cluster back, so
// no tombstones pile up.
struct RunDictionaryTable::IdentityIndex {
    struct Bucket {
        quintptr key;
        Slot slotPlusOne; // 0: empty (a dictionary never filled has identity 0, so the key cannot mark it)
    };
    std::vector<Bucket> buckets = std::vector<Bucket>(64);
    size_t count = 0;

    size_t home(quintptr key) const
    {
        // Fibonacci hashing: dictionary data sit at aligned heap addresses, whose low bits repeat.
        return size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> 32) & (buckets.size() - 1);
    }
    size_t next(size_t bucket) const { return (bucket + 1) & (buckets.size() - 1); }

    const Bucket* find(quintptr key) const
    {
        for (size_t b = home(key);; b = next(b)) {
            const Bucket& bucket = buckets[b];
            if (!bucket.slotPlusOne)
                return nullptr;
            if (bucket.key == key)
                return &bucket;
        }
    }

    void insert(quintptr key, Slot slot)
    {
        if ((count + 1) * 2 > buckets.size())
            grow();
        size_t b = home(key);
        while (buckets[b].slotPlusOne)
            b = next(b);
        buckets[b] = { key, slot + 1 };
        ++count;
    }

    void erase(quintptr key)
    {
        size_t hole = home(key);
        while (buckets[hole].slotPlusOne && buckets[hole].key != key)
            hole = next(hole);
        if (!buckets[hole].slotPlusOne)
            return;
        --count;
        // Each later entry of the cluster whose home is not between the hole and itself moves into the hole.
        for (size_t b = next(hole); buckets[b].slotPlusOne; b = next(b)) {
            const size_t wanted = home(buckets[b].key);
            const bool reachable = hole <= b ? (wanted <= hole || wanted > b) : (wanted <= hole && wanted > b);
            if (reachable) {
                buckets[hole] = buckets[b];
                hole = b;
            }
        }
        buckets[hole] = {};
    }

    void grow()
    {
        std::vector<Bucket> old = std::exchange(buckets, std::vector<Bucket>(buckets.size() * 2));
        count = 0;
        for (const Bucket& bucket : old) {
            if (bucket.slotPlusOne)
                insert(bucket.key, bucket.slotPlusOne - 1);
        }
    }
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
        m_index->insert(identity(m_entries[slot].dictionary), slot);
}

RunDictionaryTable::Slot RunDictionaryTable::acquire(const ValueDictionary& dictionary)
{
    const quintptr key = identity(dictionary);
    if (m_index) {
        if (const IdentityIndex::Bucket* found = m_index->find(key)) {
            ++m_entries[found->slotPlusOne - 1].uses;
            return found->slotPlusOne - 1;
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
        m_index->erase(identity(entry.dictionary));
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
            const IdentityIndex::Bucket* found = m_index->find(identity(entry.dictionary));
            if (!found || found->slotPlusOne != slot + 1)
                return false;
        } else {
            // Without the index, a dictionary must not sit in two slots either.
            for (Slot other = 0; other < slot; ++other) {
                if (m_entries[other].uses && identity(m_entries[other].dictionary) == identity(entry.dictionary))
                    return false;
            }
        }
    }
    return live + m_free.size() == m_entries.size() && (!m_index || m_index->count == live);
}

} // namespace qv
