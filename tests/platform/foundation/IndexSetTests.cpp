/*
 * Checks a set of integers kept as sorted, separate ranges. Ranges are written as start and
 * length, so { 2, 3 } means 2, 3 and 4. Adding and removing must leave the ranges in their
 * simplest form, which the tests compare directly, while queries and shifts are checked by
 * members. A search that finds nothing answers NotFound.
 */
#include "platform/foundation/IndexSet.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

std::vector<Range> rangesOf(const IndexSet& set)
{
    return set.ranges();
}

TEST(IndexSet, AddingMergesTouchingAndOverlappingRanges)
{
    struct Case {
        const char* name;
        std::vector<Range> added;
        std::vector<Range> expected;
    };
    // In "touching", { 2, 3 } stops just before 5, where { 5, 2 } begins, so they join as { 2, 5
    // }. In "bridge", 2 to 5 fills the gap between 0-1 and 6-7, leaving one range of eight.
    const Case cases[] = {
        { "separate", { { 5, 1 }, { 2, 1 } }, { { 2, 1 }, { 5, 1 } } },
        { "touching", { { 2, 3 }, { 5, 2 } }, { { 2, 5 } } },
        { "touching before", { { 5, 2 }, { 2, 3 } }, { { 2, 5 } } },
        { "overlap", { { 2, 4 }, { 4, 4 } }, { { 2, 6 } } },
        { "bridge", { { 0, 2 }, { 6, 2 }, { 2, 4 } }, { { 0, 8 } } },
        { "swallow", { { 1, 1 }, { 3, 1 }, { 5, 1 }, { 0, 10 } }, { { 0, 10 } } },
        { "inside", { { 0, 10 }, { 3, 2 } }, { { 0, 10 } } },
        { "empty range", { { 3, 0 } }, {} },
    };
    for (const Case& c : cases) {
        IndexSet set;
        for (Range r : c.added)
            set.addIndexesInRange(r);
        EXPECT_EQ(rangesOf(set), c.expected) << c.name << ": " << set.toString().toStdString();
    }
}

TEST(IndexSet, RemovingSplitsRanges)
{
    IndexSet set(Range { 0, 10 });
    // Taking 3 and 4 out of 0-9 leaves 0-2 and 5-9, and removing 9 then shortens the second to
    // 5-8: seven members in all.
    set.removeIndexesInRange({ 3, 2 });
    set.removeIndex(9);
    EXPECT_EQ(rangesOf(set), (std::vector<Range> { { 0, 3 }, { 5, 4 } }));
    EXPECT_EQ(set.count(), 7);
    IndexSet other { 0, 1, 2, 6 };
    set.removeIndexes(other);
    EXPECT_EQ(set, (IndexSet { 5, 7, 8 }));
}

TEST(IndexSet, QueriesAnswerMembersAndNeighbours)
{
    IndexSet set { 2, 5, 6, 7, 10 };
    EXPECT_EQ(set.count(), 5);
    EXPECT_EQ(set.firstIndex(), 2);
    EXPECT_EQ(set.lastIndex(), 10);
    EXPECT_TRUE(set.containsIndex(6));
    EXPECT_FALSE(set.containsIndex(4));
    EXPECT_TRUE(set.containsIndexesInRange({ 5, 3 }));
    // The range reaches 8, which is not a member; one missing index is enough for false.
    EXPECT_FALSE(set.containsIndexesInRange({ 5, 4 }));
    EXPECT_TRUE(set.containsIndexes(IndexSet { 2, 7 }));
    EXPECT_FALSE(set.containsIndexes(IndexSet { 2, 3 }));
    // The range covers 3 to 7, and of those 5, 6 and 7 are in the set.
    EXPECT_EQ(set.countOfIndexesInRange({ 3, 5 }), 3);
    EXPECT_EQ(set.indexGreaterThanIndex(2), 5);
    EXPECT_EQ(set.indexGreaterThanIndex(5), 6);
    EXPECT_EQ(set.indexGreaterThanIndex(10), NotFound);
    EXPECT_EQ(set.indexLessThanIndex(5), 2);
    // The starting index need not be a member itself.
    EXPECT_EQ(set.indexLessThanIndex(9), 7);
    EXPECT_EQ(set.indexLessThanIndex(2), NotFound);
    EXPECT_EQ(set.indexes(), (std::vector<qint64> { 2, 5, 6, 7, 10 }));
    EXPECT_EQ(set.toString(), "(2, 5-7, 10)");

    IndexSet empty;
    EXPECT_EQ(empty.firstIndex(), NotFound);
    EXPECT_EQ(empty.lastIndex(), NotFound);
}

TEST(IndexSet, ShiftingMovesLaterIndexesAndDropsOverwrittenOnes)
{
    struct Case {
        const char* name;
        IndexSet start;
        qint64 at;
        qint64 delta;
        IndexSet expected;
    };
    // A negative delta drops the members it moves over. In "delete rows", shifting from 5 by -2
    // removes 3 and 4, moves 8 to 6 and leaves 1 alone. In "split a range", 4 and 5 move to 7 and
    // 8 while 2 and 3 stay.
    const Case cases[] = {
        { "insert before", { 2, 5 }, 3, 2, { 2, 7 } },
        { "split a range", IndexSet(Range { 2, 4 }), 4, 3, { 2, 3, 7, 8 } },
        { "delete rows", { 1, 3, 4, 8 }, 5, -2, { 1, 6 } },
        { "delete at start", { 0, 1, 5 }, 2, -2, { 3 } },
        { "nothing after", { 1 }, 4, 3, { 1 } },
    };
    for (const Case& c : cases) {
        IndexSet set = c.start;
        set.shiftIndexesStartingAtIndex(c.at, c.delta);
        EXPECT_EQ(set, c.expected) << c.name << ": " << set.toString().toStdString();
    }
}

} // namespace
