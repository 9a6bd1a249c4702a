/*
 * Table-driven checks of how a range is cut to a text of a given length. Each row pairs a range
 * and a length with the expected result, and one parameterized test body compares them, printing
 * the actual range on a mismatch. The row's name becomes the test's suffix, so names must be
 * unique and free of spaces.
 */
#include "platform/foundation/Range.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint64 Largest = std::numeric_limits<qint64>::max();
constexpr qint64 Smallest = std::numeric_limits<qint64>::min();

struct ClipCase {
    const char* name;
    qv::Range range;
    qint64 textLength;
    qv::Range expected;
};

class RangeClipping : public testing::TestWithParam<ClipCase> { };

TEST_P(RangeClipping, KeepsThePartInsideTheText)
{
    EXPECT_EQ(GetParam().range.clippedToLength(GetParam().textLength), GetParam().expected)
        << qPrintable(GetParam().range.clippedToLength(GetParam().textLength).toString());
}

// A negative start keeps its end: { -3, 5 } ends at 2, leaving { 0, 2 }. In { 3, Largest } the sum
// of start and length does not fit a qint64, yet { 3, 7 } is expected.
INSTANTIATE_TEST_SUITE_P(Range, RangeClipping,
    testing::Values(
        ClipCase { "Inside", { 2, 3 }, 10, { 2, 3 } },
        ClipCase { "WholeText", { 0, 10 }, 10, { 0, 10 } },
        ClipCase { "EndPastTheText", { 8, 5 }, 10, { 8, 2 } },
        ClipCase { "StartAtTheEnd", { 10, 4 }, 10, { 10, 0 } },
        ClipCase { "StartPastTheEnd", { 12, 4 }, 10, { 10, 0 } },
        ClipCase { "NotFoundStart", { qv::NotFound, 0 }, 10, { 10, 0 } },
        ClipCase { "NegativeStartKeepsItsEnd", { -3, 5 }, 10, { 0, 2 } },
        ClipCase { "EndsBeforeTheText", { -5, 2 }, 10, { 0, 0 } },
        ClipCase { "NegativeLength", { 4, -2 }, 10, { 4, 0 } },
        ClipCase { "LengthThatOverflows", { 3, Largest }, 10, { 3, 7 } },
        ClipCase { "NegativeOverflow", { -1, Smallest }, 10, { 0, 0 } },
        ClipCase { "EmptyText", { 0, 3 }, 0, { 0, 0 } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
