/*
 * Checks the mapping between a line spacing mode and the three numbers of a paragraph record:
 * multiple, minimum and maximum line height. One direction classifies the numbers and yields an
 * info value, the other builds the numbers from mode and info. The tests cover the order in which
 * the numbers decide, the way back for each listed mode, and the fallbacks for unknown modes and
 * absent info.
 */
#include "QVWP/styles/QVLineSpacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace QVLineSpacing;

// Three input numbers with the mode and info they must give; an empty info means the mode needs no
// number.
struct ModeCase {
    double mult, min, max;
    quint64 mode;
    qv::Value info;
};

TEST(QVLineSpacing, ModeOfTheThreeNumbers)
{
    // A multiple other than 0 decides alone, so 1.2 with minimum 14 is still Multiple. With
    // multiple 0, equal positive heights mean Exactly, a positive minimum or maximum otherwise
    // means AtLeast with the minimum as info, and the rest is Single.
    const ModeCase cases[] = {
        { 1.0, 0, 0, Single, {} },
        { 1.0, 14, 14, Single, {} }, // the multiple decides first
        { 1.5, 0, 0, OneAndAHalf, {} },
        { 2.0, 0, 0, Double, {} },
        { 1.2, 0, 0, Multiple, 1.2 },
        { 1.2, 14, 0, Multiple, 1.2 },
        { 0, 0, 0, Single, {} },
        { 0, 14, 14, Exactly, 14.0 },
        { 0, 14, 0, AtLeast, 14.0 },
        { 0, 0, 20, AtLeast, 0.0 },
        { 0, 14, 20, AtLeast, 14.0 },
        { 0, -1, 0, Single, {} },
        { 0, -1, -1, Single, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mult << " " << c.min << " " << c.max);
        // Starts with a leftover value, so modes without info must clear it rather than leave it.
        qv::Value info = QStringLiteral("stale");
        EXPECT_EQ(modeForValues({ c.mult, c.min, c.max }, &info), c.mode);
        EXPECT_EQ(info, c.info);
        // The info pointer is optional; passing null must not change the mode.
        EXPECT_EQ(modeForValues({ c.mult, c.min, c.max }, nullptr), c.mode);
    }
}

TEST(QVLineSpacing, NotANumberMultipleIsMultiple)
{
    qv::Value info;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(modeForValues({ nan, 0, 0 }, &info), Multiple);
    // NaN is not equal to itself, so the info is tested with isnan and not by comparison.
    EXPECT_TRUE(std::isnan(info.toDouble()));
}

TEST(QVLineSpacing, ValuesOfEachModeFoldBackToTheMode)
{
    const std::pair<quint64, qv::Value> modes[] = {
        { Single, {} },
        { OneAndAHalf, {} },
        { Double, {} },
        { AtLeast, 14.0 },
        { Exactly, 16.0 },
        { Multiple, 1.2 },
    };
    for (const auto& [mode, info] : modes) {
        SCOPED_TRACE(mode);
        qv::Value back;
        // Info must return too: Exactly with 16 sets minimum and maximum to 16, which classifies
        // as Exactly with 16 again.
        EXPECT_EQ(modeForValues(valuesForMode(mode, info), &back), mode);
        EXPECT_EQ(back, info);
    }
}

TEST(QVLineSpacing, UnknownModesAndAbsentInfo)
{
    // Unknown modes ignore the info 3.0 and give multiple 1 with no limits, the numbers of Single.
    for (quint64 mode : { quint64(6), quint64(7), quint64(99) }) {
        const Values v = valuesForMode(mode, 3.0);
        EXPECT_EQ(v.lineHeightMultiple, 1.0);
        EXPECT_EQ(v.minimumLineHeight, 0.0);
        EXPECT_EQ(v.maximumLineHeight, 0.0);
    }
    // Absent info counts as 0. Three zeros classify as Single, so Exactly without a height does
    // not survive the way back.
    const Values exactly = valuesForMode(Exactly, qv::Value());
    EXPECT_EQ(exactly.minimumLineHeight, 0.0);
    EXPECT_EQ(exactly.maximumLineHeight, 0.0);
    EXPECT_EQ(exactly.lineHeightMultiple, 0.0);
}

} // namespace
