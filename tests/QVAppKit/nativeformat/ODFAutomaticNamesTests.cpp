/*
 * Checks how ODFAutomaticNames hands out names made of a prefix and a number: the lowest number
 * still free for that prefix within one list. A name handed out counts as used from then on, and
 * names reported beforehand with noteName are passed by, so the order of calls decides the
 * results.
 */
#include "QVAppKit/model/nativeformat/ODFAutomaticNames.h"

#include <gtest/gtest.h>

TEST(ODFAutomaticNames, FirstFreeNumberPerListAndFormat)
{
    ODFAutomaticNames names;
    EXPECT_EQ(names.nextName(ODFAutomaticNames::Styles, QStringLiteral("P")), QStringLiteral("P1"));
    EXPECT_EQ(names.nextName(ODFAutomaticNames::Styles, QStringLiteral("T")), QStringLiteral("T1"));
    EXPECT_EQ(names.nextName(ODFAutomaticNames::Styles, QStringLiteral("P")), QStringLiteral("P2"));
    // Another list counts on its own.
    EXPECT_EQ(names.nextName(ODFAutomaticNames::ListStyles, QStringLiteral("P")), QStringLiteral("P1"));
}

TEST(ODFAutomaticNames, SkipsNamesAlreadyBorne)
{
    ODFAutomaticNames names;
    names.noteName(ODFAutomaticNames::PageLayouts, QStringLiteral("pm1"));
    names.noteName(ODFAutomaticNames::PageLayouts, QStringLiteral("pm3"));
    names.noteName(ODFAutomaticNames::PageLayouts, QStringLiteral("Standard"));
    // With pm1 and pm3 noted, the gap at 2 is filled first; 3 is taken, so 4 follows. "Standard"
    // does not disturb the count.
    EXPECT_EQ(names.nextName(ODFAutomaticNames::PageLayouts, QStringLiteral("pm")), QStringLiteral("pm2"));
    EXPECT_EQ(names.nextName(ODFAutomaticNames::PageLayouts, QStringLiteral("pm")), QStringLiteral("pm4"));
    EXPECT_TRUE(names.isUsed(ODFAutomaticNames::PageLayouts, QStringLiteral("pm4")));
    EXPECT_FALSE(names.isUsed(ODFAutomaticNames::Styles, QStringLiteral("pm4")));
}

TEST(ODFAutomaticNames, ManyNamesStayDistinctAndDense)
{
    ODFAutomaticNames names;
    for (int i = 1; i <= 5000; ++i)
        ASSERT_EQ(names.nextName(ODFAutomaticNames::Styles, QStringLiteral("P")), QStringLiteral("P%1").arg(i));
}
