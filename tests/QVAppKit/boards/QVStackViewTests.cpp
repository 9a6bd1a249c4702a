/*
 * Checks how a board takes stacks from its data source, lays them out as a grid or free form, and
 * keeps its state over reloads, clicks and resizes. A test changes the source's objects, frames or
 * methods, has the board reload, and compares cell frames, items, selection and notice counts. A
 * cell frame is the stack's scaled drawing rectangle grown by 3 points on each side, which is
 * where the 3s and 6s in the expected values come from. A source's methods must be filled in
 * before it is set, since the board reads them at that moment.
 */
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "platform/foundation/Exception.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using BoardTesting::GridBoard;

TEST(QVStackView, ANewBoardHasTheDefaults)
{
    QVStackView board;
    EXPECT_EQ(board.cellSize(), QSizeF(0, 0)); // derived at once: no stacks and no prototype
    EXPECT_EQ(board.intercellSpacing(), QSizeF(16, 16));
    EXPECT_EQ(board.margin(), QSizeF(16, 16));
    // This is the size before a data source is set; a board whose source has no stacks shrinks its
    // content to the margin, 16 by 16.
    EXPECT_EQ(board.contentSize(), QSizeF(256, 256));
    EXPECT_EQ(board.size(), QSize(256, 256));
    EXPECT_EQ(board.scaleFactor(), 1.0);
    EXPECT_EQ(board.motion(), 2);
    EXPECT_EQ(board.duration(), 0.4);
    EXPECT_EQ(board.numberOfColumns(), 0U);
    EXPECT_EQ(board.stackViewStyle(), QVStackView::GridStyle);
    EXPECT_TRUE(board.selectionIndexes().isEmpty());
    EXPECT_EQ(board.lastSelectedIndex(), qv::NotFound);
    EXPECT_TRUE(board.stackViewItems().empty());

    // The cell size follows the prototype as soon as it is set, without a data source or a reload.
    auto prototype = BoardTesting::makePrototype({ 128, 96 });
    board.setItemPrototype(prototype.get());
    EXPECT_EQ(board.cellSize(), QSizeF(128, 96));
}

// Setting an incomplete source throws, yet the board holds on to it and marks it invalid. That
// mark is what keeps the later reloadData from asking the source for its count or building items.
TEST(QVStackView, ADataSourceWithoutTheMinimumIsRefusedAndNeverAsked)
{
    BoardTesting::ScrolledBoard scrolled({ 600, 400 });
    auto source = qv::make<BoardTesting::ListSource>();
    source->objects = BoardTesting::ListSource::makeObjects(2);
    source->methods = QVStackViewMinimumDataSourceMethods & ~QVStackViewDataSourceMethods(QVStackViewDataSourceMethod::ItemsInStack);
    try {
        scrolled.board->setDataSource(source.ptr(), source.ptr());
        ADD_FAILURE() << "an incomplete data source was accepted";
    } catch (const qv::Exception& error) {
        // The reason is compared letter for letter, so the board's message and this text have to
        // change together.
        EXPECT_EQ(error.reason(), QStringLiteral("QVStackView must support the mimimum datasource API"));
    }
    EXPECT_EQ(scrolled.board->dataSource(), source.ptr()); // kept, but never reloaded from
    EXPECT_FALSE(scrolled.board->dataSourceIsValid());
    scrolled.board->reloadData();
    EXPECT_EQ(source->countRequests, 0);
    EXPECT_TRUE(scrolled.board->stackViewItems().empty());
}

// Building the board already asked for the count once. Because a repeated set is ignored, tests
// that change a source's methods afterwards set a null source in between.
TEST(QVStackView, SettingTheSameDataSourceAgainDoesNotReload)
{
    GridBoard b(2);
    ASSERT_EQ(b.source->countRequests, 1);
    b.board->setDataSource(b.source.ptr(), b.source.ptr());
    EXPECT_EQ(b.source->countRequests, 1);
}

// The content size and the widget size differ here: the content is only the margin, while the
// widget grows to the viewport so that the whole visible area belongs to the board.
TEST(QVStackView, AnEmptyBoardCoversTheMarginAndFillsTheScrollView)
{
    GridBoard b(0, { 500, 300 });
    EXPECT_EQ(b.board->contentSize(), QSizeF(16, 16));
    EXPECT_EQ(b.board->size(), QSize(500, 300));
}

// A column fits when its picture and the right margin still lie inside the viewport, which the
// pair 447 and 448 pins to the point. A desired column count other than 0 overrides the width, and
// at least one stack goes into each row.
TEST(QVStackView, StacksFillRowsOfColumnsThatFitTheWidth)
{
    struct Case {
        int viewportWidth;
        quint64 columns;
        int stacksPerRow;
    };
    // One column takes 128 + 16; the margins 16 on each side.
    const Case cases[] = {
        { 600, 0, 4 }, // 16 + 4 × 144 = 592, and 592 + 128 + 16 > 600 wraps after four
        { 447, 0, 2 }, // a third column needs 16 + 2 × 144 + 128 + 16 = 448
        { 448, 0, 3 },
        { 60, 0, 1 }, // narrower than one column: still one stack per row
        { 600, 3, 3 },
        { 100, 2, 2 }, // the desired columns, not the viewport, decide
    };
    for (const Case& c : cases) {
        GridBoard b(7, { c.viewportWidth, 400 });
        b.board->setNumberOfColumns(c.columns);
        const std::vector<double> rows = b.rows();
        // The index i - i % stacksPerRow is the first stack of the same row: with three per row,
        // stack 5 is compared with stack 3.
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], rows[i - i % c.stacksPerRow]) << c.viewportWidth << " stack " << i;
        // Seven stacks are more than the widest case's four per row, so this index exists and is
        // the first stack of the second row.
        EXPECT_GT(rows[static_cast<size_t>(c.stacksPerRow)], rows[0]) << c.viewportWidth;
        // Cells are 128 + 3 + 3 wide around a picture at (16 + column × 144, 16 + row × 144).
        EXPECT_EQ(b.cellFrame(1 % c.stacksPerRow), QRectF(16 - 3 + (1 % c.stacksPerRow) * 144, 16 - 3, 134, 134)) << c.viewportWidth;
    }
}

TEST(QVStackView, TheLayoutWidthOfDesiredColumnsFitsExactlyThatMany)
{
    GridBoard b(7);
    b.board->setMargin({ 10.5, 16 });
    b.board->setIntercellSpacing({ 16.7, 16 });
    b.board->setNumberOfColumns(3);
    // Scaled margin and spacing round down: ceil(2 × 10 + 3 × (128 + 16)).
    EXPECT_EQ(b.board->layoutWidth(), 452.0);
    b.board->setScaleFactor(0.5);
    EXPECT_EQ(b.board->layoutWidth(), std::ceil(2 * 5 + 3 * (64 + 8)));
    // The rows confirm that the rounded width really holds three columns: the third stack stays in
    // the first row and the fourth wraps.
    const std::vector<double> rows = b.rows();
    EXPECT_EQ(rows[2], rows[0]);
    EXPECT_GT(rows[3], rows[2]);
}

// The content is the size of the area the cells cover plus one margin: 566 + 16 = 582 wide and 278
// + 16 = 294 high.
TEST(QVStackView, TheContentSizeIsTheCoveredAreaAndTheMargin)
{
    GridBoard b(5, { 600, 200 });
    // Two rows: cells from (13, 13) to (13 + 3 × 144 + 134, 13 + 144 + 134).
    EXPECT_EQ(b.board->contentSize(), QSizeF(3 * 144 + 134 + 16, 144 + 134 + 16));
    // Each dimension takes the larger of content and viewport: the width 600 is the viewport's,
    // the height 294 the content's, as the viewport is only 200 high.
    EXPECT_EQ(b.board->size(), QSize(600, 294));
}

// A picture 60 wide in a column 128 wide leaves 68 points, so it moves right by 34; its top stays
// on the row's top edge. Only the cell is shifted: the item's frame keeps the column's own origin.
TEST(QVStackView, ANarrowStackIsCentredInItsColumnAndTopAligned)
{
    GridBoard b(0);
    auto narrow = BoardTesting::makePrototype({ 60, 40 });
    struct NarrowFirst : BoardTesting::ListSource {
        QVStackViewItemContainer* view = nullptr;
        QVStackViewItemContainer* prototypeViewForStack(QVStackView&, qv::Object& object) override
        {
            // For a null answer the board falls back to its own prototype, which is why the second
            // stack has the full 134 point cell.
            return &object == objects.front().ptr() ? view : nullptr;
        }
    };
    auto source = qv::make<NarrowFirst>();
    source->objects = BoardTesting::ListSource::makeObjects(2);
    source->view = narrow.get();
    source->methods |= QVStackViewDataSourceMethod::PrototypeViewForStack;
    b.board->setDataSource(source.ptr(), source.ptr());

    EXPECT_EQ(b.cellFrame(0), QRectF(16 + 34 - 3, 16 - 3, 66, 46));
    EXPECT_EQ(b.cellFrame(1), QRectF(16 + 144 - 3, 16 - 3, 134, 134));
    EXPECT_EQ(b.board->stackViewItems()[0]->frame(), QRectF(16, 16, 60, 40)); // the grid point, unscaled
}

// The reload restores the selection by object, not by index, so the added second stack of a
// selected object comes up selected as well and, being the later one, becomes the last selected.
// Each stack still has a cell of its own. No notice is sent, because the selected objects are the
// same as before.
TEST(QVStackView, TheSameObjectTwiceGivesTwoStacksBothSelected)
{
    GridBoard b(3);
    b.board->selectStackAtIndex(1);
    BoardTesting::SelectionNotices notices(*b.board);
    b.source->objects.push_back(b.source->objects[1]);
    b.board->reloadData();

    const auto& items = b.board->stackViewItems();
    ASSERT_EQ(items.size(), 4U);
    EXPECT_EQ(&items[1]->representedObject(), &items[3]->representedObject());
    EXPECT_NE(&items[1]->cell(), &items[3]->cell());
    EXPECT_EQ(b.board->selectionIndexes(), (qv::IndexSet { 1, 3 }));
    EXPECT_EQ(b.board->lastSelectedIndex(), 3);
    EXPECT_TRUE(items[3]->cell().isHighlighted());
    EXPECT_EQ(notices.count, 0);
}

// The dropped stack was selected: whoever shows the selection hears once that it is empty now.
TEST(QVStackView, AReloadKeepsStacksOfKeptObjectsAndAnnouncesASelectionItDropped)
{
    GridBoard b(3);
    // The address is kept to show that the reload reuses the cell: the object moves from index 2
    // to index 1 and must bring the same cell along.
    QVStackCell* kept = &b.board->cellForStackIndex(2);
    b.board->selectStackAtIndex(0);
    BoardTesting::SelectionNotices notices(*b.board);
    b.source->objects.erase(b.source->objects.begin());
    b.board->reloadData();

    EXPECT_EQ(&b.board->cellForStackIndex(1), kept);
    EXPECT_TRUE(b.board->selectionIndexes().isEmpty());
    EXPECT_EQ(b.board->lastSelectedIndex(), qv::NotFound);
    EXPECT_EQ(notices.count, 1);
    // The layout must let go of the dropped stack's cell too, or it would still hold three.
    EXPECT_EQ(b.board->cellLayout().cells().size(), 2U);

    // Dropping a stack that was not selected changes no selection and announces nothing.
    b.board->selectStackAtIndex(0);
    // A second counter starts after the new selection, so it hears only what the next reload
    // sends.
    BoardTesting::SelectionNotices later(*b.board);
    b.source->objects.pop_back();
    b.board->reloadData();
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet { 0 });
    EXPECT_EQ(later.count, 0);
}

// The clock stands still between the two reloads, so the checks see every animation at its
// starting point: a sliding stack still at its old place, a fading one already at its new place
// but with opacity 0.
TEST(QVStackView, AnimatedReloadsFadeInNewStacksAndRowChangersButSlideDraggedOnes)
{
    GridBoard b(4, { 600, 400 }); // four per row
    const QRectF firstRowEnd = b.cellFrame(3);
    b.source->objects.insert(b.source->objects.begin(), qv::make<qv::Object>());
    // The index counts in the order after the reload: inserting at the front moves the old stack 3
    // to 4, although the board still has only stacks 0 to 3 at this point.
    b.board->setDraggedStackIndexes(qv::IndexSet { 4 }); // the old last stack
    b.board->reloadDataWithAnimation();

    EXPECT_FLOAT_EQ(b.opacity(0), 0.0F); // new: fades in where it belongs
    EXPECT_EQ(b.cellFrame(0), QRectF(13, 13, 134, 134));
    EXPECT_FLOAT_EQ(b.opacity(1), 1.0F); // same row: slides sideways from where it was
    EXPECT_EQ(b.cellFrame(1), QRectF(13, 13, 134, 134));
    EXPECT_EQ(b.cellFrame(4), firstRowEnd); // changes rows but is dragged: slides
    EXPECT_FLOAT_EQ(b.opacity(4), 1.0F);

    b.board->setDraggedStackIndexes({});
    // This second insertion arrives while the first animation is still at its start. Stack 4 is
    // now the one that was at 3 in the first row, and since nothing is dragged any more it fades
    // instead of sliding.
    b.source->objects.insert(b.source->objects.begin(), qv::make<qv::Object>());
    b.board->reloadDataWithAnimation();
    EXPECT_FLOAT_EQ(b.opacity(4), 0.0F); // moved to the second row: vanishes and fades in there
    EXPECT_EQ(b.cellFrame(4), QRectF(13 + 0 * 144, 13 + 144, 134, 134));

    *b.time.now += 1.0;
    // Moving the clock alone changes no cell; the tick applies the new time, and by then the
    // animations have reached their ends.
    b.board->cellLayout().tick();
    EXPECT_FLOAT_EQ(b.opacity(4), 1.0F);
    EXPECT_EQ(b.cellFrame(1), QRectF(13 + 144, 13, 134, 134));
}

// The source hears of the click once and gets the object, not the index. The source is set anew
// because ClickedOnStack was added after the board had read its methods.
TEST(QVStackView, AClickSelectsTheStackUnderThePointer)
{
    GridBoard b(3);
    b.source->methods |= QVStackViewDataSourceMethod::ClickedOnStack;
    b.board->setDataSource(nullptr, nullptr);
    b.board->setDataSource(b.source.ptr(), b.source.ptr());
    BoardTesting::SelectionNotices notices(*b.board);
    const QPoint onSecond = b.cellFrame(1).center().toPoint();

    QTest::mouseClick(b.board, Qt::LeftButton, {}, onSecond);
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(1));
    EXPECT_EQ(b.board->lastSelectedIndex(), 1);
    EXPECT_TRUE(b.board->cellForStackIndex(1).isHighlighted());
    EXPECT_EQ(notices.count, 1);
    ASSERT_EQ(b.source->clicked.size(), 1U);
    EXPECT_EQ(b.source->clicked[0], b.source->objects[1].ptr());

    // The point lies left of the first cell, which starts at x 13, and below the only row, which
    // ends at y 147. Such a click clears the selection and counts as one more notice.
    QTest::mouseClick(b.board, Qt::LeftButton, {}, QPoint(5, 300)); // empty board area
    EXPECT_TRUE(b.board->selectionIndexes().isEmpty());
    EXPECT_EQ(notices.count, 2);
}

// The limit of 12 is inclusive and holds for x and y separately: (12, 12) is about 17 points away
// and still a click. The press is at the cell's centre, (80, 80), so even the moves by 13 end
// inside the same cell and only the distance decides.
TEST(QVStackView, APressReleasedWithinTwelvePointsIsAClick)
{
    struct Case {
        QPoint moved;
        bool click;
    };
    const Case cases[] = { { { 12, 12 }, true }, { { -12, 0 }, true }, { { 13, 0 }, false }, { { 0, -13 }, false } };
    for (const Case& c : cases) {
        GridBoard b(3);
        const QPoint press = b.cellFrame(0).center().toPoint();
        QTest::mousePress(b.board, Qt::LeftButton, {}, press);
        QTest::mouseRelease(b.board, Qt::LeftButton, {}, press + c.moved);
        EXPECT_EQ(b.board->selectionIndexes().containsIndex(0), c.click) << c.moved.x() << ", " << c.moved.y();
    }
}

// At 320 points two columns need 16 + 144 + 128 + 16 = 304 and fit, while three need 448. The grid
// wraps anew from the resize alone, without a reload.
TEST(QVStackView, ResizingTheScrollViewRelaysTheGridOut)
{
    GridBoard b(4, { 600, 400 });
    ASSERT_EQ(b.cellFrame(3).y(), b.cellFrame(0).y());
    b.area.resize(320, 400);
    EXPECT_EQ(b.cellFrame(1).y(), b.cellFrame(0).y()); // two per row now
    EXPECT_GT(b.cellFrame(2).y(), b.cellFrame(1).y());
    EXPECT_EQ(b.board->width(), 320);
}

} // namespace

namespace {

// Stacks whose frames the data source keeps: a target frame each, or sizes and origins.
struct PlacingSource : BoardTesting::ListSource {
    // Runs parallel to objects: entry i belongs to object i, so there must be at least as many
    // frames as objects.
    std::vector<QRectF> frames;
    // Finds the object by address and gives an empty rectangle for one that is not in the list. An
    // object listed twice gets the frame of its first place.
    QRectF frameOf(const qv::Object& object) const
    {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].ptr() == &object)
                return frames[i];
        }
        return {};
    }
    // This and the two methods below answer from the same stored frame, so the source can offer it
    // whole or as size and origin; its methods decide which way the board asks.
    QRectF targetFrameForStack(QVStackView&, qv::Object& object) override { return frameOf(object); }
    QSizeF sizeForStack(QVStackView&, qv::Object& object) override { return frameOf(object).size(); }
    QPointF originForStack(QVStackView&, qv::Object& object) override { return frameOf(object).topLeft(); }
};

// Both ways of storing a frame must give the same layout, so the same checks run for each. In the
// grid a stored width of 80 leaves 48 of the column's 128 points, hence the shift by 24, and the
// stored origin is ignored.
TEST(QVStackView, StoredFramesPlaceStacksOnlyOnTheFreeFormBoard)
{
    const QVStackViewDataSourceMethods targetFrames = BoardTesting::ListSource().methods | QVStackViewDataSourceMethod::TargetFrameForStack;
    const QVStackViewDataSourceMethods placement = BoardTesting::ListSource().methods | QVStackViewDataSourceMethod::OriginForStack
        | QVStackViewDataSourceMethod::SetOriginForStack | QVStackViewDataSourceMethod::SizeForStack;
    for (const QVStackViewDataSourceMethods methods : { targetFrames, placement }) {
        GridBoard b(0);
        auto source = qv::make<PlacingSource>();
        source->objects = BoardTesting::ListSource::makeObjects(2);
        source->frames = { { 301, 101, 80, 60 }, { 0, 0, 0, 0 } }; // the second takes the view's own size
        source->methods = methods;
        b.board->setDataSource(source.ptr(), source.ptr());

        // Grid: the size is the stored one, the place the grid's; a narrow stack is centred.
        EXPECT_EQ(b.cellFrame(0), QRectF(16 + 24 - 3, 16 - 3, 86, 66));
        EXPECT_EQ(b.cellFrame(1), QRectF(16 + 144 - 3, 16 - 3, 134, 134));

        b.board->setStackViewStyle(QVStackView::FreeFormStyle);
        b.board->reloadData();
        b.board->setScaleFactor(1.5);
        // Free form: origin × scale rounded to whole points, size × scale rounded up.
        EXPECT_EQ(b.cellFrame(0), QRectF(std::round(301 * 1.5) - 3, std::round(101 * 1.5) - 3, 120 + 6, 90 + 6));
        // The board reports the origin in the source's unscaled points, untouched by the scale of
        // 1.5 and the rounding.
        EXPECT_EQ(b.board->originForStack(*source->objects[0]), QPointF(301, 101));
        EXPECT_EQ(b.cellFrame(1), QRectF(0 - 3, 0 - 3, 192 + 6, 192 + 6));
    }
}

// The new width of 100 leaves 28 points of the column, so the stack moves right by 14. The layout
// must not be animating afterwards, since the frame is already the final one.
TEST(QVStackView, ReloadingOneStackTakesItsNewFrameAtOnce)
{
    GridBoard b(0);
    auto source = qv::make<PlacingSource>();
    source->objects = BoardTesting::ListSource::makeObjects(2);
    source->frames = { { 0, 0, 128, 128 }, { 0, 0, 128, 128 } };
    source->methods |= QVStackViewDataSourceMethod::TargetFrameForStack;
    b.board->setDataSource(source.ptr(), source.ptr());
    QVStackCell& cell = b.board->cellForStackIndex(0);
    // Invalidates the cell's cache beforehand, so the reload has to work on a cell without a valid
    // cache.
    b.board->updateAllStacks();
    ASSERT_FALSE(cell.cacheIsValid());

    source->frames[0] = { 0, 0, 100, 50 };
    b.board->reloadStack(*source->objects[0]);
    EXPECT_EQ(b.cellFrame(0), QRectF(16 + 14 - 3, 16 - 3, 106, 56));
    EXPECT_FALSE(b.board->cellLayout().isAnimating());

    // Reloading an object the board does not show must do nothing. The first stack's stored frame
    // is changed as well, so a reload that touched the other stacks would show up as a smaller
    // cell.
    auto stranger = qv::make<qv::Object>();
    source->frames[0] = { 0, 0, 20, 20 };
    b.board->reloadStack(stranger);
    EXPECT_EQ(b.cellFrame(0), QRectF(16 + 14 - 3, 16 - 3, 106, 56));
}

} // namespace
