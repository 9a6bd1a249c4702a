/*
 * Checks how QVAnimatedCellLayout keeps stack cells in drawing order and moves their frames and
 * parameters along timed curves. A test adds cells to the layout of a CellLayoutFixture, starts
 * moves, advances the fixture's clock by hand and calls tick(), which brings the cells to the
 * place the clock calls for. Nothing waits on real time, so halfway values can be compared
 * exactly. The areas the layout asks to have redrawn collect in the fixture, where tests compare
 * them with the old and new places of a cell. The later tests cover ordering, hits and refused
 * calls.
 */
#include "QVAppKit/editors/boards/QVAnimatedCellLayout.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Both callbacks capture this, so a fixture must stay where it was built and not be copied or
// moved. The clock value and the list are declared before the layout because members are built in
// that order, and the callbacks use them.
struct CellLayoutFixture {
    double now = 10.0;
    std::vector<QRectF> redrawn;
    QVAnimatedCellLayout layout { [this](const QRectF& area) { redrawn.push_back(area); }, [this] { return now; } };
};

TEST(QVAnimatedCellLayout, MotionCurvesEaseAsTheTableSays)
{
    struct Case {
        int motion;
        double t;
        double expected;
    };
    // Curve 3 is divided by 1 - 1/e, about 0.632, so that it ends at 1: halfway it gives 0.3935 /
    // 0.632, about 0.62. Curve 4 gives 0.75 halfway, as 1 - (1 - t)² does. Motion 5 is already at
    // its end at a tenth of the time.
    const Case cases[] = {
        { 1, 0.25, (1 - std::cos(std::numbers::pi * 0.25)) / 2 },
        { 1, 0.5, 0.5 },
        { 2, 0.5, std::sin(std::numbers::pi / 4) },
        { 3, 0.5, (1 - std::exp(-0.5)) / 0.6321205588285577 },
        { 3, 0.999999, 1.0 },
        { 4, 0.5, 0.75 },
        { 5, 0.1, 1.0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QVMotionFraction(c.motion, c.t), c.expected, 1e-6) << "motion " << c.motion << " at " << c.t;
}

TEST(QVAnimatedCellLayout, AddingTwiceKeepsOneEntryAndTheFirstFrame)
{
    CellLayoutFixture l;
    auto cell = qv::make<QVStackCell>();
    EXPECT_TRUE(l.layout.addCellIfAbsent(cell, { 0, 0, 10, 10 }, 0.5F));
    // The second add is refused as a whole: neither its frame nor its parameter replaces the first
    // ones, and the false result is how a caller learns that the cell was there.
    EXPECT_FALSE(l.layout.addCellIfAbsent(cell, { 50, 50, 10, 10 }, 1.0F));
    EXPECT_EQ(l.layout.cells().size(), 1U);
    EXPECT_EQ(l.layout.frameOfCell(cell), QRectF(0, 0, 10, 10));
    EXPECT_FLOAT_EQ(l.layout.parameterOfCell(cell), 0.5F);
}

TEST(QVAnimatedCellLayout, MovesFollowTheirCurveAndEndAtTheTarget)
{
    CellLayoutFixture l;
    auto cell = qv::make<QVStackCell>();
    ASSERT_TRUE(l.layout.addCellIfAbsent(cell, { 0, 0, 10, 10 }, 0));
    // Origin and size both change here, and both follow the same curve. At half time x is 0 + 0.75
    // × 100 = 75 and the width is 10 + 0.75 × 20 = 25.
    l.layout.moveCellFrame(cell, { 100, 0, 30, 10 }, 1.0, 4);
    l.layout.moveCellParameter(cell, 1, 1.0, 4);
    EXPECT_TRUE(l.layout.isAnimating());

    l.now += 0.5;
    l.layout.tick();
    EXPECT_DOUBLE_EQ(l.layout.frameOfCell(cell).x(), 75.0); // e(0.5) = 0.75
    EXPECT_DOUBLE_EQ(l.layout.frameOfCell(cell).width(), 25.0);
    EXPECT_NEAR(l.layout.parameterOfCell(cell), 0.75, 1e-6);

    l.now += 0.5;
    l.layout.tick();
    EXPECT_EQ(l.layout.frameOfCell(cell), QRectF(100, 0, 30, 10));
    EXPECT_FLOAT_EQ(l.layout.parameterOfCell(cell), 1.0F);
    // The last move ended in that tick; the timer stops at the first tick with nothing to move.
    EXPECT_TRUE(l.layout.isAnimating());
    l.layout.tick();
    EXPECT_FALSE(l.layout.isAnimating());
}

TEST(QVAnimatedCellLayout, RetargetingContinuesFromWhereTheCellIs)
{
    CellLayoutFixture l;
    auto cell = qv::make<QVStackCell>();
    ASSERT_TRUE(l.layout.addCellIfAbsent(cell, { 0, 0, 10, 10 }, 1));
    l.layout.moveCellFrame(cell, { 100, 0, 10, 10 }, 1.0, 4);
    l.now += 0.5;
    l.layout.tick();
    ASSERT_DOUBLE_EQ(l.layout.frameOfCell(cell).x(), 75.0);

    // The new move starts from the 75 reached so far and not from the old start or target, so the
    // cell does not jump. Half a second later it has covered three quarters of the way back: 75 -
    // 56.25 = 18.75.
    l.layout.moveCellFrame(cell, { 0, 0, 10, 10 }, 1.0, 4);
    l.now += 0.5;
    l.layout.tick();
    EXPECT_DOUBLE_EQ(l.layout.frameOfCell(cell).x(), 75.0 - 0.75 * 75.0);
    // The new move replaced the old one; two moves of the same origin would pull the cell to
    // different places.
    EXPECT_EQ(l.layout.moveCount(), 1);
}

TEST(QVAnimatedCellLayout, ImmediateMotionSetsTheTargetAndCancelsTheRunningMove)
{
    CellLayoutFixture l;
    auto cell = qv::make<QVStackCell>();
    ASSERT_TRUE(l.layout.addCellIfAbsent(cell, { 0, 0, 10, 10 }, 1));
    l.layout.moveCellFrame(cell, { 100, 0, 10, 10 }, 1.0, 2);
    ASSERT_EQ(l.layout.moveCount(), 1); // the size does not change: only the origin moves
    // Emptied so that the first area in the list comes from the immediate move and not from the
    // adding or the animated move before it.
    l.redrawn.clear();

    l.layout.moveCellFrame(cell, { 40, 40, 10, 10 }, 1.0, QVAnimatedCellLayout::ImmediateMotion);
    EXPECT_EQ(l.layout.frameOfCell(cell), QRectF(40, 40, 10, 10));
    EXPECT_EQ(l.layout.moveCount(), 0);
    // The old place must be redrawn as well as the new one, or the cell's former picture would
    // stay on screen.
    EXPECT_TRUE(l.redrawn.front().contains(QRectF(0, 0, 10, 10)));
    EXPECT_TRUE(l.redrawn.back().contains(QRectF(40, 40, 10, 10)));
}

TEST(QVAnimatedCellLayout, ATargetEqualToTheCurrentValueStopsTheMove)
{
    CellLayoutFixture l;
    auto cell = qv::make<QVStackCell>();
    ASSERT_TRUE(l.layout.addCellIfAbsent(cell, { 0, 0, 10, 10 }, 0));
    l.layout.moveCellParameter(cell, 1, 1.0, 2);
    ASSERT_EQ(l.layout.moveCount(), 1);
    // The clock has not advanced since the first move, so the parameter is still 0 and the new
    // target equals it. The running move has to be dropped even so, or the cell would go on to 1.
    l.layout.moveCellParameter(cell, 0, 1.0, 2);
    EXPECT_EQ(l.layout.moveCount(), 0);
    EXPECT_FLOAT_EQ(l.layout.parameterOfCell(cell), 0.0F);
}

TEST(QVAnimatedCellLayout, OrderingDecidesDrawingOrderAndHits)
{
    CellLayoutFixture l;
    auto below = qv::make<QVStackCell>();
    auto above = qv::make<QVStackCell>();
    auto gone = qv::make<QVStackCell>();
    ASSERT_TRUE(l.layout.addCellIfAbsent(below, { 0, 0, 20, 20 }, 1));
    ASSERT_TRUE(l.layout.addCellIfAbsent(above, { 10, 10, 20, 20 }, 1));
    ASSERT_TRUE(l.layout.addCellIfAbsent(gone, { 100, 100, 20, 20 }, 1));
    // The point lies in both frames, which overlap from 10 to 20 on each axis; the cell later in
    // the order is drawn on top and takes the hit.
    EXPECT_EQ(l.layout.cellAtPoint({ 15, 15 }), above.ptr());

    // With false the listed cells go to the end of the order, on top, and the others keep their
    // order below them. With true, as further down, the list is the whole new order and cells left
    // out of it are removed.
    l.layout.orderCells({ below.ptr() }, false);
    EXPECT_EQ(l.layout.cells(), (std::vector<QVStackCell*> { above.ptr(), gone.ptr(), below.ptr() }));
    EXPECT_EQ(l.layout.cellAtPoint({ 15, 15 }), below.ptr());
    EXPECT_EQ(l.layout.cellAtPoint({ 30, 30 }), nullptr); // right and bottom edges lie outside

    l.layout.orderCells({ above.ptr(), below.ptr() }, true);
    EXPECT_EQ(l.layout.cells(), (std::vector<QVStackCell*> { above.ptr(), below.ptr() }));
    EXPECT_FALSE(l.layout.containsCell(gone));
}

TEST(QVAnimatedCellLayout, MisuseIsAProgrammingError)
{
    CellLayoutFixture l;
    auto cell = qv::make<QVStackCell>();
    EXPECT_THROW(l.layout.moveCellParameter(cell, 1, 0.5, 2), qv::Exception); // not in the layout
    ASSERT_TRUE(l.layout.addCellIfAbsent(cell, { 0, 0, 10, 10 }, 0));
    EXPECT_THROW(l.layout.moveCellParameter(cell, 1, -0.5, 2), qv::Exception);
}

TEST(QVAnimatedCellLayout, PlacingACellEndsItsMovesAndLookupsFollowEveryReordering)
{
    CellLayoutFixture l;
    auto a = qv::make<QVStackCell>();
    auto b = qv::make<QVStackCell>();
    auto c = qv::make<QVStackCell>();
    // placeCell also adds a cell that the layout does not hold yet.
    l.layout.placeCell(a, { 0, 0, 10, 10 }, 1);
    ASSERT_TRUE(l.layout.addCellIfAbsent(b, { 20, 0, 10, 10 }, 0));
    ASSERT_TRUE(l.layout.addCellIfAbsent(c, { 40, 0, 10, 10 }, 0));
    l.layout.moveCellFrame(a, { 100, 0, 10, 10 }, 1.0, 4);
    ASSERT_EQ(l.layout.moveCount(), 1);

    l.layout.placeCell(a, { 0, 50, 20, 20 }, 0.5F);
    EXPECT_EQ(l.layout.moveCount(), 0);
    EXPECT_EQ(l.layout.frameOfCell(a), QRectF(0, 50, 20, 20));
    EXPECT_FLOAT_EQ(l.layout.parameterOfCell(a), 0.5F);
    // The clock stood still, so the cell was still at (0, 0, 10, 10). United with (0, 50, 20, 20)
    // that gives 20 wide and 70 high.
    EXPECT_EQ(l.redrawn.back(), QRectF(0, 0, 20, 70)); // where it was and where it is

    l.layout.orderCells({ c.ptr(), a.ptr() }, true);
    // Two cells have changed position and one is gone, so the lookups by cell and by point below
    // would return another cell's frame if they still used the old positions.
    EXPECT_EQ(l.layout.cells(), (std::vector<QVStackCell*> { c.ptr(), a.ptr() }));
    EXPECT_FALSE(l.layout.containsCell(b));
    EXPECT_EQ(l.layout.frameOfCell(a), QRectF(0, 50, 20, 20));
    EXPECT_EQ(l.layout.frameOfCell(c), QRectF(40, 0, 10, 10));
    EXPECT_EQ(l.layout.cellAtPoint({ 45, 5 }), c.ptr());
    EXPECT_THROW(l.layout.orderCells({ a.ptr(), a.ptr() }, false), qv::Exception); // listed twice
    EXPECT_THROW(l.layout.orderCells({ b.ptr() }, false), qv::Exception); // removed
    EXPECT_EQ(l.layout.cells(), (std::vector<QVStackCell*> { c.ptr(), a.ptr() })) << "a refused order changes nothing";

    // The same order again keeps everything; a new order of the same cells still moves them.
    l.layout.orderCells({ c.ptr(), a.ptr() }, true);
    EXPECT_EQ(l.layout.cells(), (std::vector<QVStackCell*> { c.ptr(), a.ptr() }));
    EXPECT_EQ(l.layout.cellAtPoint({ 45, 5 }), c.ptr());
    l.layout.orderCells({ a.ptr(), c.ptr() }, true);
    EXPECT_EQ(l.layout.cells(), (std::vector<QVStackCell*> { a.ptr(), c.ptr() }));
    EXPECT_EQ(l.layout.frameOfCell(c), QRectF(40, 0, 10, 10));
    EXPECT_EQ(l.layout.cellAtPoint({ 5, 55 }), a.ptr());
}

} // namespace
