/*
 * Checks which stacks a board ends up with selected, which one it names as last selected, and how
 * often it announces a selection. Most tests send mouse or key events straight to the board and
 * then read its state back; one sets the selection by indexes instead. Each test builds its own
 * board, so nothing carries over from test to test. A SelectionNotices counter counts from the
 * moment it is made, so its place after or before the setup decides which notices a test sees.
 */
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVStackCell.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using BoardTesting::GridBoard;

// Six stacks in four columns: 0 1 2 3 in the top row, 4 5 below.
constexpr int StackCount = 6;

// A click on a stack announces once even when the selection stays as it was: three clicks give 3,
// the repeated Shift-click makes 4, and the two plain clicks make 6. Replacing three selected
// stacks with one is a single notice too, unlike a non-extending setSelectionIndexes, which
// announces the deselection separately.
TEST(QVStackViewSelection, ShiftAndControlClicksExtendAndAPlainClickSelectsAlone)
{
    GridBoard b(StackCount);
    BoardTesting::SelectionNotices notices(*b.board);
    const auto click = [&](qint64 index, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(b.board, Qt::LeftButton, modifiers, b.cellFrame(index).center().toPoint());
    };

    click(0);
    click(2, Qt::ShiftModifier);
    click(3, Qt::ControlModifier);
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet({ 0, 2, 3 }));
    EXPECT_EQ(b.board->lastSelectedIndex(), 3);
    EXPECT_EQ(notices.count, 3);

    // Extending never toggles: a Shift-click on a selected stack only announces.
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet({ 0, 2, 3 }));
    EXPECT_EQ(notices.count, 4);

    click(2);
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(2));
    EXPECT_EQ(b.board->selectedObjects(), std::vector<qv::Object*> { b.source->objects[2].ptr() });
    EXPECT_FALSE(b.board->cellForStackIndex(0).isHighlighted());
    EXPECT_TRUE(b.board->cellForStackIndex(2).isHighlighted());
    click(2); // the only selected stack again: announced, nothing changes
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(2));
    EXPECT_EQ(notices.count, 6);
}

// Selecting by indexes (select all, a controller's `selectItems`) selects the new stacks in one step with one
// notice, the last new one the last selected; stacks already selected or beyond the board change nothing.
TEST(QVStackViewSelection, SelectingByIndexesSelectsTheNewStacksAtOnceAndAnnouncesOnce)
{
    GridBoard b(StackCount);
    BoardTesting::SelectionNotices notices(*b.board);
    const struct {
        qv::IndexSet indexes;
        bool extend;
        qv::IndexSet selection;
        qint64 lastSelected;
        int notices; // since the step before
    } steps[] = {
        { qv::IndexSet({ 1, 3, 4 }), false, qv::IndexSet({ 1, 3, 4 }), 4, 2 }, // the deselection, then the three
        { qv::IndexSet({ 3, 5, 9 }), true, qv::IndexSet({ 1, 3, 4, 5 }), 5, 1 },
        { qv::IndexSet(3), true, qv::IndexSet({ 1, 3, 4, 5 }), 5, 1 }, // only announced
        { qv::IndexSet(9), true, qv::IndexSet({ 1, 3, 4, 5 }), 5, 0 },
        { qv::IndexSet({ 0, 2 }), false, qv::IndexSet({ 0, 2 }), 2, 2 },
    };
    // The steps share one board, so each starts from the selection the step before left, and their
    // order matters. In the second step 3 is already selected and 9 is beyond the six stacks, so
    // only 5 is new and becomes the last selected.
    for (const auto& step : steps) {
        const int before = notices.count;
        b.board->setSelectionIndexes(step.indexes, step.extend);
        EXPECT_EQ(b.board->selectionIndexes(), step.selection);
        EXPECT_EQ(b.board->lastSelectedIndex(), step.lastSelected);
        EXPECT_EQ(notices.count - before, step.notices);
        for (qint64 index = 0; index < StackCount; ++index)
            EXPECT_EQ(b.board->cellForStackIndex(index).isHighlighted(), step.selection.containsIndex(index)) << index;
    }
}

// Cells are 134 points square and start at 13 + 144 × column or row, so the top row covers y 13 to
// 147 and the second row 157 to 291. The start point (580, 300) lies just past the last column,
// which ends at 579, and below the second row.
TEST(QVStackViewSelection, ARubberBandSelectsTheStacksItMeetsAndAnnouncesOnlyChanges)
{
    GridBoard b(StackCount);
    b.board->selectStackAtIndex(0);
    const QPoint empty(580, 300); // right of the second row
    ASSERT_EQ(b.board->gridIndexForPoint(empty), qv::NotFound);
    BoardTesting::SelectionNotices notices(*b.board);

    QTest::mousePress(b.board, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(b.board->isTrackingSelection());
    EXPECT_TRUE(b.board->selectionIndexes().isEmpty()); // the press deselects
    // Later counts are taken relative to this one, so the test does not depend on how many notices
    // the deselecting press sends.
    const int afterPress = notices.count;

    QTest::mouseMove(b.board, QPoint(200, 100));
    EXPECT_EQ(b.board->selectionRect(), QRectF(QPointF(200, 100), QPointF(580, 300)));
    // The band covers x 200 to 580 and y 100 to 300. Stack 4 ends at x 147 and is missed; stack 1
    // spans 157 to 291 and is taken though only partly covered.
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet({ 1, 2, 3, 5 }));
    EXPECT_EQ(notices.count, afterPress + 1);

    QTest::mouseMove(b.board, QPoint(210, 110)); // meets the same stacks
    EXPECT_EQ(notices.count, afterPress + 1);

    QTest::mouseMove(b.board, QPoint(500, 100)); // shrinks to meet stack 3 only
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet({ 3 }));
    QTest::mouseRelease(b.board, Qt::LeftButton, {}, QPoint(500, 100));
    EXPECT_FALSE(b.board->isTrackingSelection());
    EXPECT_TRUE(b.board->selectionRect().isNull());
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet({ 3 }));

    // A band that ends where it started leaves the board deselected.
    QTest::mouseClick(b.board, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(b.board->selectionIndexes().isEmpty());
}

// The band from (580, 300) to (20, 20) would meet all six stacks, so an empty selection shows that
// the refusal stopped it. The source is taken off and set again because the board reads the
// implemented methods when a source is set, and setting the same one twice does nothing.
TEST(QVStackViewSelection, ADataSourceRefusingEditingBlocksTheRubberBand)
{
    GridBoard b(StackCount);
    b.source->methods |= QVStackViewDataSourceMethod::ShouldBeginEditing;
    b.source->allowsEditing = false;
    b.board->setDataSource(nullptr, nullptr);
    b.board->setDataSource(b.source.ptr(), b.source.ptr());

    QTest::mousePress(b.board, Qt::LeftButton, {}, QPoint(580, 300));
    QTest::mouseMove(b.board, QPoint(20, 20));
    QTest::mouseRelease(b.board, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(b.board->selectionIndexes().isEmpty());
}

struct KeyStroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Left, Right and the tab keys step by one and wrap at the ends; Up and Down step by a row of four
// and stay put when there is no stack there, as from 2 to 6. With Shift the last selected stack is
// the moving end: from 2, Shift-Left gives 1 and 2, and Shift-Right then drops 1 again. A Range
// holds a start and a length, so { 1, 5 } means stacks 1 to 5.
TEST(QVStackViewSelection, KeysMoveAndExtendTheSelectionOverTheGrid)
{
    constexpr qint64 none = qv::NotFound;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    struct Case {
        const char* name;
        qint64 start;
        std::vector<KeyStroke> keys;
        qv::IndexSet selection;
        qint64 last;
    };
    const Case cases[] = {
        { "right from nothing", none, { { Qt::Key_Right, {} } }, qv::IndexSet(0), 0 },
        { "right wraps from the last", 5, { { Qt::Key_Right, {} } }, qv::IndexSet(0), 0 },
        { "left wraps from the first", 0, { { Qt::Key_Left, {} } }, qv::IndexSet(5), 5 },
        { "up in the top row stays", 2, { { Qt::Key_Up, {} } }, qv::IndexSet(2), 2 },
        { "up from nothing takes the first", none, { { Qt::Key_Up, {} } }, qv::IndexSet(0), 0 },
        { "down moves a row", 1, { { Qt::Key_Down, {} } }, qv::IndexSet(5), 5 },
        { "down past the last stays", 2, { { Qt::Key_Down, {} } }, qv::IndexSet(2), 2 },
        { "up moves a row", 5, { { Qt::Key_Up, {} } }, qv::IndexSet(1), 1 },
        { "shift-right extends", 1, { { Qt::Key_Right, shift } }, qv::IndexSet({ 1, 2 }), 2 },
        { "shift-right after shift-left shrinks", 2, { { Qt::Key_Left, shift }, { Qt::Key_Right, shift } }, qv::IndexSet(2), 2 },
        { "shift-left after shift-right shrinks", 2, { { Qt::Key_Right, shift }, { Qt::Key_Left, shift } }, qv::IndexSet(2), 2 },
        { "shift-down takes the rows between", 1, { { Qt::Key_Down, shift } }, qv::IndexSet(qv::Range { 1, 5 }), 5 },
        { "shift-up after shift-down shrinks", 1, { { Qt::Key_Down, shift }, { Qt::Key_Up, shift } }, qv::IndexSet(1), 1 },
        { "shift-up takes the rows between", 5, { { Qt::Key_Up, shift } }, qv::IndexSet(qv::Range { 1, 5 }), 1 },
        { "tab wraps from the last", 5, { { Qt::Key_Tab, {} } }, qv::IndexSet(0), 0 },
        { "backtab wraps from the first", 0, { { Qt::Key_Backtab, shift } }, qv::IndexSet(5), 5 },
        { "select all", 1, { { Qt::Key_A, Qt::ControlModifier } }, qv::IndexSet(qv::Range { 0, 6 }), 5 },
    };
    for (const Case& c : cases) {
        GridBoard b(StackCount);
        // The expected results of Up and Down hold only for rows of four, so a different layout
        // stops the test here.
        ASSERT_EQ(b.board->navigationColumns(), 4U);
        if (c.start != none)
            b.board->selectStackAtIndex(c.start);
        for (const KeyStroke& stroke : c.keys)
            QTest::keyClick(b.board, stroke.key, stroke.modifiers);
        EXPECT_EQ(b.board->selectionIndexes(), c.selection) << c.name << ": " << b.board->selectionIndexes().toString().toStdString();
        EXPECT_EQ(b.board->lastSelectedIndex(), c.last) << c.name;
    }
}

// With no stacks there is no index to wrap to or to start from, so the movement keys must leave
// the selection empty and Return must not begin editing.
TEST(QVStackViewSelection, KeysDoNothingOnAnEmptyBoard)
{
    GridBoard b(0);
    for (Qt::Key key : { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return })
        QTest::keyClick(b.board, key);
    EXPECT_TRUE(b.board->selectionIndexes().isEmpty());
    EXPECT_FALSE(b.board->isEditing());
}

} // namespace
