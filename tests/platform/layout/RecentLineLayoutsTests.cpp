// The list of paragraphs whose line layouts were made or used last: the oldest comes off once the list is
// full, using a layout again matters only once it has grown old, and edits move or drop the entries.

#include "platform/layout/RecentLineLayouts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qv;

namespace {

std::vector<qint64> overflowing(RecentLineLayouts& recent)
{
    std::vector<qint64> taken;
    while (const auto entry = recent.takeOverflow())
        taken.push_back(entry->paragraph);
    return taken;
}

} // namespace

TEST(RecentLineLayoutsTests, TheOldestComesOffOnceTheListIsFullWithTheStampItWasGiven)
{
    RecentLineLayouts recent(3);
    std::vector<quint64> stamps;
    for (const qint64 paragraph : { 10, 11, 12 })
        stamps.push_back(recent.remember(paragraph));
    EXPECT_TRUE(overflowing(recent).empty()) << "three fit";
    EXPECT_LT(stamps[0], stamps[1]);
    EXPECT_LT(stamps[1], stamps[2]);

    recent.remember(13);
    const auto oldest = recent.takeOverflow();
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->paragraph, 10);
    EXPECT_EQ(oldest->stamp, stamps[0]);
    EXPECT_FALSE(recent.takeOverflow());

    // A smaller list gives up its oldest at once.
    recent.setCapacity(1);
    EXPECT_EQ(overflowing(recent), (std::vector<qint64> { 11, 12 }));
}

TEST(RecentLineLayoutsTests, OnlyTheNewerHalfCountsAsRecent)
{
    RecentLineLayouts recent(4);
    const quint64 first = recent.remember(1);
    const quint64 second = recent.remember(2);
    EXPECT_TRUE(recent.isRecent(first));
    const quint64 third = recent.remember(3);
    EXPECT_FALSE(recent.isRecent(first)) << "two newer ones came since";
    EXPECT_TRUE(recent.isRecent(second));
    EXPECT_TRUE(recent.isRecent(third));
    EXPECT_FALSE(recent.isRecent(0)) << "a paragraph never remembered";
    recent.remember(4);
    recent.remember(5);
    overflowing(recent);
    EXPECT_FALSE(recent.isRecent(first)) << "taken off the list";
    recent.clear();
    EXPECT_FALSE(recent.isRecent(third));
    EXPECT_GT(recent.remember(6), third) << "stamps are never handed out twice";
}

TEST(RecentLineLayoutsTests, ReplacedParagraphsDropOutAndTheOnesAfterThemMove)
{
    struct Case {
        const char* name;
        qint64 first, last, delta;
        std::vector<qint64> expected; // what comes off, oldest first
    };
    const Case cases[] = {
        { "a Return splits paragraph 4", 4, 4, 1, { 2, 7, 9 } },
        { "a Backspace joins paragraphs 4 and 5", 4, 5, -1, { 2, 5, 7 } },
        { "an edit after them all", 20, 21, 5, { 2, 4, 6, 8 } },
        { "an edit before them all", 0, 1, -1, { 1, 3, 5, 7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecentLineLayouts recent(4);
        for (const qint64 paragraph : { 2, 4, 6, 8 })
            recent.remember(paragraph);
        recent.paragraphsReplaced(c.first, c.last, c.delta);
        recent.setCapacity(0);
        EXPECT_EQ(overflowing(recent), c.expected);
    }
}
