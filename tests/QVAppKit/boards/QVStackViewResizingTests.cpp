#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

using BoardTesting::ListSource;

// A data source that stores the frames a board hands it, undoably, a whole handle drag as one step.
class ResizeSource : public ListSource {
public:
    std::map<const qv::Object*, QRectF> frames;
    std::vector<QRectF> heard;
    qv::UndoManager undo;
    QVStackView* board = nullptr;

    QRectF targetFrameForStack(QVStackView&, qv::Object& object) override { return frames[&object]; }
    void setTargetFrameForStack(QVStackView&, const QRectF& frame, qv::Object& object) override
    {
        heard.push_back(frame);
        storeFrame(object, frame);
    }
    void stackViewWillResizeStack(QVStackView&, qv::Object&) override { undo.beginUndoGrouping(); }
    void stackViewDidResizeStack(QVStackView&, qv::Object&) override { undo.endUndoGrouping(); }

private:
    void storeFrame(qv::Object& object, const QRectF& frame)
    {
        const QRectF old = frames[&object];
        undo.registerUndo(this, [this, keep = qv::Ref<qv::Object>(object), old] {
            storeFrame(*keep.ptr(), old);
            if (board)
                board->reloadStack(*keep.ptr());
        });
        frames[&object] = frame;
    }
};

// Two resizable 160 x 96 stacks at scale 1: stack 0 is drawn at (16, 16, 160, 96), so its cell (and
// selection rectangle) is (13, 13, 166, 102); handle 1's square is centred on (16, 16), handle 5's
// on (176, 64).
struct ResizableBoard : BoardTesting::ScrolledBoard {
    std::unique_ptr<QVStackViewItemContainer> prototype = BoardTesting::makePrototype({ 160, 96 });
    qv::Ref<ResizeSource> source = qv::make<ResizeSource>();

    ResizableBoard()
        : ScrolledBoard({ 600, 400 })
    {
        prototype->setCanResize(true);
        source->objects = ListSource::makeObjects(2);
        source->methods |= QVStackViewDataSourceMethod::TargetFrameForStack | QVStackViewDataSourceMethod::SetTargetFrameForStack
            | QVStackViewDataSourceMethod::ResizingStack;
        source->board = board;
        board->setCanResizeStacks(true);
        board->setItemPrototype(prototype.get());
        board->setDataSource(source.ptr(), source.ptr());
        board->selectStackAtIndex(0);
    }
    qv::Object& object(size_t index) const { return source->objects[index]; }
    void drag(QPoint from, const std::vector<QPoint>& path, Qt::KeyboardModifiers modifiers)
    {
        QTest::mousePress(board, Qt::LeftButton, modifiers, from);
        for (QPoint point : path)
            send(QEvent::MouseMove, point, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, path.back(), Qt::NoButton, modifiers);
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, at, board->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(board, &event);
    }
};

constexpr QPoint HandleOneCentre(16, 16);
constexpr QPoint HandleFiveCentre(176, 64);

TEST(QVStackViewResizing, DraggingAHandleHandsTheDataSourceTheNewFrameAndTheBoardShowsItsSize)
{
    struct Case {
        const char* what;
        QPoint handle;
        std::vector<QPoint> path;
        Qt::KeyboardModifiers modifiers;
        QRectF expected; // unscaled, the stack's drawing rectangle
    };
    const Case cases[] = {
        { "right edge, free", HandleFiveCentre, { { 199, 64 } }, Qt::AltModifier, { 16, 16, 180, 96 } },
        // Through the left edge the right-edge handle turns into the left-edge one, which the next move
        // drags: the width stays positive and the right edge stays where the left edge was.
        { "right edge past the left edge", HandleFiveCentre, { { 0, 64 }, { -20, 64 } }, Qt::AltModifier, { -17, 16, 27, 96 } },
        // The cell keeps 166:102 (1.5 times both), the bottom-right corner stays.
        { "top-left corner, constrained", HandleOneCentre, { { -70, 0 } }, {}, { -67, -35, 243, 147 } },
        { "top-left corner, free", HandleOneCentre, { { -70, 0 } }, Qt::AltModifier, { -67, 3, 243, 109 } },
    };
    for (const Case& c : cases) {
        ResizableBoard b;
        b.drag(c.handle, c.path, c.modifiers);
        ASSERT_FALSE(b.source->heard.empty()) << c.what;
        EXPECT_EQ(b.source->heard.back(), c.expected) << c.what;
        // A move and the release each report the frame.
        EXPECT_EQ(b.source->heard.size(), c.path.size() + 1) << c.what;
        EXPECT_EQ(b.board->stackViewItems()[0]->frame().size(), c.expected.size()) << c.what;
        EXPECT_EQ(b.source->frames[&b.object(1)], QRectF()) << c.what;
        // The press was the handle's: no rubber band, no drag, the selection stays.
        EXPECT_FALSE(b.board->isTrackingSelection()) << c.what;
        EXPECT_EQ(b.board->trackingCell(), nullptr) << c.what;
        EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(0)) << c.what;
    }
}

TEST(QVStackViewResizing, AWholeDragIsOneUndoStep)
{
    ResizableBoard b;
    b.drag(HandleFiveCentre, { { 190, 64 }, { 210, 64 }, { 230, 64 } }, Qt::AltModifier);
    ASSERT_EQ(b.board->stackViewItems()[0]->frame().size(), QSizeF(211, 96));
    ASSERT_TRUE(b.source->undo.canUndo());
    b.source->undo.undo();
    EXPECT_EQ(b.source->frames[&b.object(0)], QRectF());
    EXPECT_EQ(b.board->stackViewItems()[0]->frame().size(), QSizeF(160, 96));
    EXPECT_FALSE(b.source->undo.canUndo());
}

TEST(QVStackViewResizing, HandlesAreOnlyForSelectedResizableStacksOnABoardThatResizes)
{
    const auto pressOnHandle = [](ResizableBoard& b) {
        QTest::mousePress(b.board, Qt::LeftButton, {}, HandleFiveCentre);
        const bool tracking = b.board->trackingCell() != nullptr;
        QTest::mouseRelease(b.board, Qt::LeftButton, {}, HandleFiveCentre);
        return tracking;
    };
    {
        ResizableBoard b;
        EXPECT_TRUE(pressOnHandle(b));
    }
    {
        ResizableBoard b;
        b.board->deselectCells();
        EXPECT_FALSE(pressOnHandle(b));
    }
    {
        ResizableBoard b;
        b.board->setCanResizeStacks(false);
        EXPECT_FALSE(pressOnHandle(b));
    }
    {
        ResizableBoard b;
        b.prototype->setCanResize(false);
        b.board->reloadData();
        EXPECT_FALSE(pressOnHandle(b));
    }
    {
        // A data source that refuses editing refuses resizing too.
        ResizableBoard b;
        b.source->methods |= QVStackViewDataSourceMethod::ShouldBeginEditing;
        b.source->allowsEditing = false;
        // The board reads what a data source implements when it is set.
        b.board->setDataSource(nullptr, nullptr);
        b.board->setDataSource(b.source.ptr(), b.source.ptr());
        b.board->selectStackAtIndex(0);
        EXPECT_FALSE(pressOnHandle(b));
        EXPECT_TRUE(b.source->heard.empty());
    }
}

TEST(QVStackViewResizing, AFrameDraggedDownToTheMarginsStillGivesTheStackAPoint)
{
    ResizableBoard b;
    // The cell is 3 points wide: its drawing rectangle has no width left.
    b.drag(HandleFiveCentre, { { 16, 64 } }, Qt::AltModifier);
    ASSERT_FALSE(b.source->heard.empty());
    EXPECT_EQ(b.source->heard.back(), QRectF(16, 16, 1, 96));
}

class ResizingOnADisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "runs in a window on a display";
    }
};

TEST_F(ResizingOnADisplay, DraggingTheBottomRightHandleGrowsThePicturedStack)
{
    ResizableBoard b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.area));
    const QPoint beyond(200, 130); // right of and below the stack before the drag
    const QColor card = b.prototype->palette().color(QPalette::Window);
    ASSERT_NE(b.board->grab().toImage().pixelColor(beyond), card);

    const QPoint handle8(176, 112);
    QTest::mousePress(b.board, Qt::LeftButton, Qt::AltModifier, handle8);
    b.send(QEvent::MouseMove, { 196, 122 }, Qt::LeftButton, Qt::AltModifier);
    b.send(QEvent::MouseMove, { 216, 142 }, Qt::LeftButton, Qt::AltModifier);
    QTest::mouseRelease(b.board, Qt::LeftButton, Qt::AltModifier, QPoint(216, 142));
    // The pointer counts 6 points right and down of the corner it holds.
    EXPECT_EQ(b.source->frames[&b.object(0)], QRectF(16, 16, 203, 129));
    b.board->repaint();
    EXPECT_EQ(b.board->grab().toImage().pixelColor(beyond), card);
}

} // namespace
