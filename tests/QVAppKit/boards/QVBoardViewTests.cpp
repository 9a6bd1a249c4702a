/*
 * Checks the free-form board, first the layout manager that finds places for stacks, then
 * QVBoardView on top of it. The manager divides the board into tiles of 12 points, marks those
 * that stacks cover and looks for the first free candidate place for a stack without one. The
 * board tests use a data source that stores a frame per object: the board reads the stored frames,
 * has missing places filled in and writes the results back. Frames must be stored before show()
 * connects the source, and settle() must run before a cell's position is compared, as cells move
 * on a clock that the tests advance by hand.
 */
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVBoardView.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackDragType.h"
#include "QVAppKit/editors/boards/QXFreestyleLayoutManager.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "support/MouseDrag.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

using Manager = QXFreestyleLayoutManager;

// A stack record of the given size without a place yet.
struct LooseStack {
    // Declared before the item, whose construction uses it.
    qv::Ref<qv::Object> object = qv::make<qv::Object>();
    qv::Ref<QVStackViewItem> item;
    explicit LooseStack(QRectF frame)
        : item(qv::make<QVStackViewItem>(object, qv::make<QVStackCell>()))
    {
        item->setTargetFrame(frame);
    }
};

// The default board metrics: cell 128, spacing and margin 16, a board 1000 wide.
Manager makeManager(double width = 1000)
{
    // The height is far beyond what the tests reach (100 rows of 144 points end near 14400), so
    // only the width limits where candidates go.
    Manager manager;
    manager.setViewSize({ width, 100000 });
    manager.setCellSize({ 128, 128 });
    manager.setIntercellSpacing({ 16, 16 });
    manager.setMargin({ 16, 16 });
    return manager;
}

TEST(QXFreestyleLayoutManager, TilesAre12PointsOnAMapOf5000By5000AndTheSearchStopsAt100)
{
    EXPECT_EQ(Manager::GridSize, 12);
    EXPECT_EQ(Manager::XTiles, 5000);
    // With tiles of 12 points the map covers 60000 points each way.
    EXPECT_EQ(Manager::YTiles, 5000);
    EXPECT_EQ(Manager::MaximumCandidates, 100);
}

TEST(QXFreestyleLayoutManager, AFrameCoversOneTileMoreThanItsSizeOnEachAxis)
{
    struct Case {
        QRectF frame;
        qint64 tiles;
        QPoint firstTile; // column, row
        QPoint lastTile;
    };
    // On each axis the first tile is the origin divided by 12, rounded down, and the number of
    // tiles is the size divided by 12, rounded up, plus one. A width of 128 takes 11 + 1 = 12
    // tiles and a height of 1 takes 2; a frame without size still takes one tile.
    const Case cases[] = {
        { { 24, 24, 24, 24 }, 9, { 2, 2 }, { 4, 4 } },
        { { 0, 0, 0, 0 }, 1, { 0, 0 }, { 0, 0 } },
        { { 13, 25, 10, 1 }, 4, { 1, 2 }, { 2, 3 } },
        { { 16, 16, 128, 128 }, 144, { 1, 1 }, { 12, 12 } },
    };
    for (const Case& c : cases) {
        Manager manager;
        manager.addWeightForFrame(c.frame);
        // The area asked about is larger than any of the frames, so a tile marked in the wrong
        // place is counted as well.
        EXPECT_EQ(manager.computeWeightForFrame({ 0, 0, 400, 400 }), c.tiles) << c.frame.x();
        // The arguments are row, then column, while the points in the table hold the column as x;
        // hence y comes first.
        EXPECT_TRUE(manager.isTileOccupied(c.firstTile.y(), c.firstTile.x()));
        EXPECT_TRUE(manager.isTileOccupied(c.lastTile.y(), c.lastTile.x()));
        EXPECT_FALSE(manager.isTileOccupied(c.lastTile.y() + 1, c.lastTile.x()));
        EXPECT_FALSE(manager.isTileOccupied(c.lastTile.y(), c.lastTile.x() + 1));
        EXPECT_EQ(manager.computeWeightForFrame(c.frame), c.tiles);
    }
}

TEST(QXFreestyleLayoutManager, NewStacksGoAtTheMarginThenToTheNextFreeCandidateAndWrapWithinTheWidth)
{
    struct Case {
        double width;
        std::vector<QPointF> origins;
    };
    // Candidates are 128 + 16 = 144 apart, which gives 16, 160 and 304 on both axes. Two columns
    // need 16 + 128 + 16 + 128 + 16 = 304 points, so a board 300 wide has only one.
    const Case cases[] = {
        // Three columns fit 500 points: 16 + 3 × 144 + 16 ≤ 500 is false for the fourth.
        { 500, { { 16, 16 }, { 160, 16 }, { 304, 16 }, { 16, 160 } } },
        // Narrower than two cells, a spacing and two margins: the candidates run down the left margin.
        { 300, { { 16, 16 }, { 16, 160 }, { 16, 304 } } },
    };
    for (const Case& c : cases) {
        Manager manager = makeManager(c.width);
        std::vector<QPointF> stored;
        // Records the origins in the order in which the manager reports them, to be compared with
        // the order of the stacks.
        manager.setFrameChangedHandler([&](QVStackViewItem& item) { stored.push_back(item.targetFrame().topLeft()); });
        std::vector<LooseStack> stacks;
        std::vector<qv::Ref<QVStackViewItem>> items;
        for (size_t i = 0; i < c.origins.size(); ++i)
            items.push_back(stacks.emplace_back(QRectF(0, 0, 128, 128)).item);
        manager.placeStackViewItems(items);
        std::vector<QPointF> placed;
        for (auto& item : items) {
            placed.push_back(item->targetFrame().topLeft());
            EXPECT_TRUE(item->isPlaced());
            EXPECT_EQ(item->targetFrame().size(), QSizeF(128, 128));
        }
        EXPECT_EQ(placed, c.origins) << c.width;
        EXPECT_EQ(stored, c.origins) << "every placement is written back";
    }
}

TEST(QXFreestyleLayoutManager, StoredOriginsAreKeptClampedAndClaimTheirTilesBeforeNewStacksAreFitted)
{
    Manager manager = makeManager();
    std::vector<QRectF> stored;
    manager.setFrameChangedHandler([&](QVStackViewItem& item) { stored.push_back(item.targetFrame()); });
    // A frame at (0, 0) counts as having no place yet, even though it has a size.
    LooseStack fresh({ 0, 0, 128, 128 });
    LooseStack atMargin({ 16, 16, 128, 128 });
    LooseStack overlapping({ 20, 20, 128, 128 });
    LooseStack negative({ -30, 40, 0, 0 }); // no size: its own, 100 × 60
    negative.item->setTargetFrame({ -30, 40, 0, 0 });
    auto prototype = BoardTesting::makePrototype({ 100, 60 });
    // Gives the item a view of 100 × 60, from which the size is taken because the stored frame has
    // none. The x of -30 is clamped to 0 and the y of 40 stays.
    negative.item->setView(prototype.get());
    // The stack without a place is passed first on purpose. Were it fitted in list order it would
    // take (16, 16), which belongs to another. The stacks with places claim tile columns up to 12
    // first, and the candidate at x 160 starts in column 13, just clear of them.
    manager.placeStackViewItems({ fresh.item, atMargin.item, overlapping.item, negative.item });

    EXPECT_EQ(atMargin.item->targetFrame(), QRectF(16, 16, 128, 128));
    EXPECT_EQ(overlapping.item->targetFrame(), QRectF(20, 20, 128, 128)) << "a stored place is kept even on another";
    EXPECT_EQ(negative.item->targetFrame(), QRectF(0, 40, 100, 60));
    // The stack without a place is fitted last, around the others: the first free candidate.
    EXPECT_EQ(fresh.item->targetFrame(), QRectF(160, 16, 128, 128));
    // The handler runs in the order of placing: stored places in list order, then the fitted
    // stack.
    EXPECT_EQ(stored, (std::vector<QRectF> { { 16, 16, 128, 128 }, { 20, 20, 128, 128 }, { 0, 40, 100, 60 }, { 160, 16, 128, 128 } }));
}

TEST(QXFreestyleLayoutManager, WhenEveryCandidateOverlapsTheEarliestLeastOccupiedOfTheFirst100Wins)
{
    // One column of candidates at x 16, y 16 + 144k. Each of the first 100 gets two occupied tiles,
    // except candidates 57 and 80 with one; candidate 100, beyond the search, is left free.
    Manager manager = makeManager(300);
    // A width of 0 marks one column; a height of 12 marks two tiles and a height of 0 marks one.
    // Candidates lie 12 rows apart and a stack covers 12 rows, so the marks of one candidate do
    // not count towards its neighbour.
    for (int k = 0; k < Manager::MaximumCandidates; ++k) {
        const double y = 16 + 144.0 * k;
        manager.addWeightForFrame({ 16, y, 0, (k == 57 || k == 80) ? 0.0 : 12.0 });
    }
    LooseStack stack({ 0, 0, 128, 128 });
    manager.addStackViewItem(*stack.item);
    // Candidates 57 and 80 tie with one occupied tile, and the earlier one wins: 16 + 144 × 57 =
    // 8224.
    EXPECT_EQ(stack.item->targetFrame().topLeft(), QPointF(16, 16 + 144.0 * 57));
}

// A free-form board in a scroll area over a data source that stores frames, and takes its own drags.
class FrameSource : public BoardTesting::ListSource {
public:
    // Holds the latest frame per object, while written keeps the whole sequence of writes, so
    // tests can check their order as well as the outcome.
    std::map<const qv::Object*, QRectF> frames;
    std::vector<std::pair<const qv::Object*, QRectF>> written;

    FrameSource()
    {
        // Announces which optional methods the source implements; the two frame flags stand for
        // reading and storing the places of stacks.
        methods = QVStackViewMinimumDataSourceMethods | QVStackViewDragAndDropDataSourceMethods | QVStackViewDataSourceMethod::TargetFrameForStack
            | QVStackViewDataSourceMethod::SetTargetFrameForStack;
    }
    // An object without an entry gets an empty rectangle from the map, which the layout takes as a
    // stack without a place or size.
    QRectF targetFrameForStack(QVStackView&, qv::Object& object) override { return frames[&object]; }
    void setTargetFrameForStack(QVStackView&, const QRectF& frame, qv::Object& object) override
    {
        frames[&object] = frame;
        written.emplace_back(&object, frame);
    }
    bool writeStacksToPasteboard(QVStackView&, const qv::IndexSet& indexes, QMimeData& data) override
    {
        // If the indexes cannot be encoded, no data is set and the result is false.
        const qv::Result<QByteArray> bytes = QVStackDragData(indexes);
        if (bytes)
            data.setData(QVStackDragMimeType, *bytes);
        return bytes.has_value();
    }
    unsigned validateDrop(QVStackView& board, const QVStackDraggingInfo& info, qint64, QVStackDropOperation) override
    {
        // Only a drag that began on this same board is accepted, as a move.
        return info.source == &board ? QVDragOperation::Move : QVDragOperation::None;
    }
    // Accepts the drop without storing anything itself; the new frame comes in through
    // setTargetFrameForStack.
    bool acceptDrop(QVStackView&, const QVStackDraggingInfo&, qint64, QVStackDropOperation) override { return true; }
};

// The constructor fills the source but does not connect it, so a test can store frames first and
// then call show(), which hands the source to the board and makes it place the stacks.
struct FreeFormBoard {
    BoardTesting::ManualClock time;
    QScrollArea area;
    QVBoardView* board;
    std::unique_ptr<QVStackViewItemContainer> prototype = BoardTesting::makePrototype({ 128, 128 });
    qv::Ref<FrameSource> source = qv::make<FrameSource>();

    explicit FreeFormBoard(int count, QSize viewport = { 700, 500 })
    {
        area.setFrameShape(QFrame::NoFrame);
        area.resize(viewport);
        area.show();
        board = new QVBoardView(nullptr, time.clock());
        // The scroll area takes ownership of the board, which is why the board is a plain pointer
        // that is not deleted here.
        area.setWidget(board);
        source->objects = BoardTesting::ListSource::makeObjects(count);
        board->setItemPrototype(prototype.get());
    }
    void show() { board->setDataSource(source.ptr(), source.ptr()); }
    qv::Object& object(size_t index) const { return *source->objects[index]; }
    QRectF cellFrame(qint64 index) const { return board->cellLayout().frameOfCell(board->cellForStackIndex(index)); }
    // Moves the clock far ahead and ticks once, so that running animations end and cell frames can
    // be compared with their targets.
    void settle()
    {
        *time.now += 10;
        board->cellLayout().tick();
    }
};

TEST(QVBoardView, IsFreeFormOnTheCollageColourAndPlacesNewStacksThroughItsDataSource)
{
    FreeFormBoard b(3);
    // Has a place but no size: x is clamped to 0 and the size comes from the 128-point prototype.
    b.source->frames[&b.object(1)] = { -40, 300, 0, 0 };
    b.show();
    EXPECT_EQ(b.board->stackViewStyle(), QVStackView::FreeFormStyle);
    EXPECT_FALSE(b.board->shouldUseBackgroundImage());
    EXPECT_EQ(b.board->backgroundColor(), QXThemeRegistry::currentTheme().collageBackgroundColor());
    // The clamped origin is written back first, then the two new stacks in order.
    ASSERT_EQ(b.source->written.size(), 3u);
    // The middle stack is written first although it is second in the list, since stored places
    // claim their tiles before new stacks are fitted.
    EXPECT_EQ(b.source->written[0], std::make_pair(static_cast<const qv::Object*>(&b.object(1)), QRectF(0, 300, 128, 128)));
    EXPECT_EQ(b.source->frames[&b.object(0)], QRectF(16, 16, 128, 128));
    EXPECT_EQ(b.source->frames[&b.object(2)], QRectF(160, 16, 128, 128));
    b.settle();
    // A cell's frame is not the stack's frame itself: the cell derives it from the drawing
    // rectangle, so the expected corner is computed through the same method.
    EXPECT_EQ(b.cellFrame(1).topLeft(), b.board->stackViewItems()[1]->cell().boundsForDrawingRect({ 0, 300, 128, 128 }).topLeft());

    // A reload keeps every place.
    const std::map<const qv::Object*, QRectF> stored = b.source->frames;
    b.board->reloadData();
    EXPECT_EQ(b.source->frames, stored);
}

TEST(QVBoardView, GroupingThreeStacksPilesThemOnTheFirstUntilTheNextLayout)
{
    FreeFormBoard b(4);
    // The first stack lies apart from the others, so the pile can only match its corner if the
    // others really moved there.
    b.source->frames[&b.object(0)] = { 400, 300, 0, 0 };
    b.source->frames[&b.object(1)] = { 40, 40, 0, 0 };
    b.source->frames[&b.object(2)] = { 200, 40, 0, 0 };
    b.source->frames[&b.object(3)] = { 40, 200, 0, 0 };
    b.show();
    b.settle();
    const QRectF before = b.cellFrame(1);
    const QPointF pile = b.cellFrame(0).topLeft();
    const QRectF untouched = b.cellFrame(2);
    b.board->setSelectionIndexes(qv::IndexSet { 0, 1, 3 }, false);
    b.board->groupItems();
    b.settle();
    EXPECT_EQ(b.cellFrame(0).topLeft(), pile);
    // The offset grows by 8 points per place in the selection and not per stack index: stack 3 is
    // third in the selection and so lies 16 away.
    EXPECT_EQ(b.cellFrame(1).topLeft(), pile + QPointF(8, 8));
    EXPECT_EQ(b.cellFrame(3).topLeft(), pile + QPointF(16, 16));
    EXPECT_EQ(b.cellFrame(2), untouched);
    // The pile on top, the last selected uppermost.
    const std::vector<QVStackCell*> expected { &b.board->cellForStackIndex(2), &b.board->cellForStackIndex(0),
        &b.board->cellForStackIndex(1), &b.board->cellForStackIndex(3) };
    EXPECT_EQ(b.board->cellLayout().cells(), expected);
    // The stored frames are untouched, so the next layout restores every place.
    b.board->reloadData();
    b.settle();
    EXPECT_EQ(b.source->frames[&b.object(1)], QRectF(40, 40, 128, 128));
    EXPECT_EQ(b.cellFrame(1), before);
}

TEST(QVBoardView, TheTileOverlayShowsOccupiedTilesLightAndFreeOnesDarkAndTogglesBack)
{
    FreeFormBoard b(1);
    b.show();
    b.settle();
    const QImage plain = b.board->grab().toImage();
    b.board->overlayGrid();
    EXPECT_TRUE(b.board->showGrid());
    const QImage overlaid = b.board->grab().toImage();
    // Points at the middle of a tile, to stay clear of its edges: column 5 gives 5 × 12 + 6 = 66,
    // within the stack's span from 16 to 144. The free tile's middle is at (486, 366), well
    // outside it.
    const QPoint occupiedTile(12 * 5 + 6, 12 * 5 + 6); // inside the stack at (16, 16)
    const QPoint freeTile(12 * 40 + 6, 12 * 30 + 6);
    EXPECT_GT(overlaid.pixelColor(occupiedTile).lightness(), plain.pixelColor(occupiedTile).lightness());
    EXPECT_LT(overlaid.pixelColor(freeTile).lightness(), plain.pixelColor(freeTile).lightness());
    b.board->overlayGrid();
    EXPECT_FALSE(b.board->showGrid());
    // The whole picture must match again, so that no trace of the overlay stays after it is
    // switched off.
    EXPECT_EQ(b.board->grab().toImage(), plain);
}

class FreeFormBoardOnADisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "drag and drop needs a display (the offscreen platform ends every drag at once)";
    }
};

TEST_F(FreeFormBoardOnADisplay, DraggingAStackMovesItByAsMuchAsThePointerAndStoresItsNewFrame)
{
    FreeFormBoard b(2);
    b.source->frames[&b.object(0)] = { 40, 40, 0, 0 };
    b.source->frames[&b.object(1)] = { 300, 40, 0, 0 };
    b.show();
    b.settle();
    // The drag sends pointer events to a real window, so it has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.area));
    const QPointF start = b.cellFrame(0).center();
    // The stack moves by the pointer's own distance wherever it was grabbed: 40 + 150 = 190 and 40
    // + 220 = 260.
    const QPoint target = (start + QPointF(150, 220)).toPoint();
    ASSERT_TRUE(testsupport::dragWithMouse(*b.board, start, target));
    EXPECT_EQ(b.source->frames[&b.object(0)], QRectF(190, 260, 128, 128));
    // The stack that was not dragged keeps its place, with the size filled in when the board was
    // first shown.
    EXPECT_EQ(b.source->frames[&b.object(1)], QRectF(300, 40, 128, 128));
    b.settle();
    // Besides the frame in the data source, the board's own record of the stack must have arrived
    // at the new place.
    EXPECT_EQ(b.board->stackViewItems()[0]->frame(), QRectF(190, 260, 128, 128));
}

} // namespace
