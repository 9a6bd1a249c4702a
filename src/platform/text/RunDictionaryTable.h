#pragma once

// The distinct attribute dictionaries of one run array, each in a numbered slot with the number of runs
// that hold it. Runs keep a slot number instead of the dictionary, so the run tree stays small and dense;
// a text's many runs usually repeat a few dictionaries.
//
// Slots are found by the identity of a dictionary's shared data, never by equality: a run hands back the
// very dictionary it was given (a copy sharing its data), not an equal one. A slot whose last run goes
// away drops its dictionary at once and is reused.

#include "platform/foundation/Value.h"

#include <memory>
#include <vector>

namespace qv {

class RunDictionaryTable {
public:
    using Slot = quint32;

    RunDictionaryTable();
    RunDictionaryTable(const RunDictionaryTable&) = delete;
    RunDictionaryTable(RunDictionaryTable&& other) noexcept;
    RunDictionaryTable& operator=(const RunDictionaryTable&) = delete;
    RunDictionaryTable& operator=(RunDictionaryTable&& other) noexcept;
    ~RunDictionaryTable();

    // The slot of `dictionary` (added when new), with one more run holding it.
    [[nodiscard]] Slot acquire(const ValueDictionary& dictionary);
    void retain(Slot slot) { ++m_entries[slot].uses; }
    // One run fewer holds the slot's dictionary; the last one frees the slot.
    void release(Slot slot);

    const ValueDictionary& at(Slot slot) const { return m_entries[slot].dictionary; }
    bool equal(Slot a, Slot b) const { return a == b || m_entries[a].dictionary == m_entries[b].dictionary; }

    // Checks that `uses[slot]`, counted by the caller over every run, matches each slot's count and that
    // the free slots and the identity index agree with the entries (for tests).
    bool isConsistent(const std::vector<quint32>& uses) const;
    size_t slotCount() const { return m_entries.size(); }

private:
    struct Entry {
        ValueDictionary dictionary;
        quint32 uses { 0 };
    };
    struct IdentityIndex;

    static quintptr identity(const ValueDictionary& dictionary);
    void index(Slot slot);

    std::vector<Entry> m_entries;
    std::vector<Slot> m_free;
    // Built once the table outgrows a short linear scan.
    std::unique_ptr<IdentityIndex> m_index;
};

} // namespace qv
