#include "platform/text/RunDictionaryTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace qv;

// Many dictionaries come and go in random order, past the short list into the index and through its
// growth: every live dictionary keeps its slot, a freed one is found no more, and the counts and the
// index agree after each step (a removal that broke a probe chain would lose the entries behind it).
TEST(RunDictionaryTable, SlotsFollowDictionariesThroughRandomAcquiresAndReleases)
{
    std::mt19937 random(7);
    RunDictionaryTable table;
    struct Held {
        ValueDictionary dictionary;
        RunDictionaryTable::Slot slot;
        quint32 uses;
    };
    std::vector<Held> held;
    auto uses = [&] {
        std::vector<quint32> counted(table.slotCount());
        for (const Held& h : held)
            counted[h.slot] += h.uses;
        return counted;
    };
    for (int step = 0; step < 4000; ++step) {
        const bool adding = held.size() < 8 || (held.size() < 600 && random() % 3 != 0);
        if (adding && (held.empty() || random() % 4 != 0)) {
            // A new dictionary (the empty one too, whose data is null), or another use of one held.
            ValueDictionary dictionary = step % 97 == 0 ? ValueDictionary() : ValueDictionary { { QStringLiteral("k"), qint64(step) } };
            const bool known = std::ranges::any_of(held, [&](const Held& h) { return h.dictionary.isSharedWith(dictionary); });
            const RunDictionaryTable::Slot slot = table.acquire(dictionary);
            auto found = std::ranges::find_if(held, [&](const Held& h) { return h.dictionary.isSharedWith(dictionary); });
            if (known) {
                ASSERT_EQ(slot, found->slot) << step;
                ++found->uses;
            } else {
                held.push_back({ dictionary, slot, 1 });
            }
        } else if (adding) {
            Held& h = held[random() % held.size()];
            ASSERT_EQ(table.acquire(ValueDictionary(h.dictionary)), h.slot) << step;
            ++h.uses;
        } else {
            const size_t index = random() % held.size();
            table.release(held[index].slot);
            if (--held[index].uses == 0)
                held.erase(held.begin() + qsizetype(index));
        }
        ASSERT_TRUE(table.isConsistent(uses())) << step;
        for (const Held& h : held)
            ASSERT_TRUE(table.at(h.slot).isSharedWith(h.dictionary)) << step;
    }
}
