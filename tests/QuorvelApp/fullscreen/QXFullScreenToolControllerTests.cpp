// The full-screen tool panel's geometry and its moves in and out, on a parent window of a known frame.

#include "QuorvelApp/window/fullscreen/QXFullScreenToolController.h"

#include "platform/ui/views/ViewAnimation.h"
#include "platform/ui/window/Window.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks where a tool panel sits against each edge of a parent window, how it slides in and out,
// and which part of the window is watched for the pointer. The fixture gives the parent a fixed
// frame, and panelOfSize attaches a plain widget of a chosen size, so the expected rectangles can
// be worked out by hand. Geometry is read straight after attaching, while the tests that toggle
// the panel call finishMoves before they look at the result.
class FullScreenToolControllerTest : public ::testing::Test {
protected:
    FullScreenToolControllerTest()
    {
        // The switch is global, not per controller, so the destructor turns animations back on for
        // whatever test runs next in the process.
        qv::setViewAnimationsEnabled(false);
        parent.setGeometry(0, 0, 1440, 900);
    }
    ~FullScreenToolControllerTest() override { qv::setViewAnimationsEnabled(true); }

    // A controller with a panel of the size, attached hidden or shown.
    qv::Ref<QXFullScreenToolController> panelOfSize(int width, int height, unsigned edge, bool visible = false)
    {
        auto* panel = new QWidget;
        panel->resize(width, height);
        qv::Ref<QXFullScreenToolController> controller = qv::make<QXFullScreenToolController>(panel);
        // The edge is set before attaching because a hidden panel takes its place outside that
        // edge as soon as it is added, which the first test checks without turning the event loop.
        controller->setScreenEdge(edge);
        controller->addToWindow(parent, visible);
        return controller;
    }
    // Lets work queued by a move run before the expectations. It does not wait for time to pass,
    // so it relies on animations being off.
    static void finishMoves()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    qv::Window parent;
};

// The panel is centred along its edge, flush with it when in and shifted by its own thickness when
// out. For the right edge, x is 1440 - 300 = 1140 inside and 1440 outside, and y is (900 - 500) /
// 2 = 200. An odd remainder rounds down: (900 - 501) / 2 = 199.5 gives 199.
TEST_F(FullScreenToolControllerTest, FramesLieInsideAndJustOutsideEachEdge)
{
    struct Case {
        unsigned edge;
        QSize panel;
        QPoint in;
        QPoint out;
    };
    // Screen coordinates grow downwards: the bottom edge is at y 900, the top at y 0.
    const Case cases[] = {
        { QXFullScreenToolController::RightEdge, { 300, 500 }, { 1140, 200 }, { 1440, 200 } },
        { QXFullScreenToolController::LeftEdge, { 300, 500 }, { 0, 200 }, { -300, 200 } },
        { QXFullScreenToolController::BottomEdge, { 401, 100 }, { 519, 800 }, { 519, 900 } }, // 519.5 floored
        { QXFullScreenToolController::TopEdge, { 401, 100 }, { 519, 0 }, { 519, -100 } },
        { QXFullScreenToolController::LeftEdge, { 300, 501 }, { 0, 199 }, { -300, 199 } },
    };
    for (const Case& item : cases) {
        qv::Ref<QXFullScreenToolController> controller = panelOfSize(item.panel.width(), item.panel.height(), item.edge);
        EXPECT_EQ(controller->inFrame(), QRect(item.in, item.panel)) << item.edge;
        EXPECT_EQ(controller->outFrame(), QRect(item.out, item.panel)) << item.edge;
        EXPECT_EQ(controller->frame(), controller->outFrame()) << "placed hidden at once";
        EXPECT_EQ(controller->window()->geometry(), controller->outFrame());
        EXPECT_FALSE(controller->isVisible());
    }
}

// The parent's origin is added on both axes: x is 1920 + (1280 - 400) / 2 = 2360, and the hidden
// top is 100 - 60 = 40, one panel height above the parent.
TEST_F(FullScreenToolControllerTest, FramesFollowAParentAwayFromTheScreenOrigin)
{
    parent.setGeometry(1920, 100, 1280, 800);
    qv::Ref<QXFullScreenToolController> controller = panelOfSize(400, 60, QXFullScreenToolController::TopEdge);
    EXPECT_EQ(controller->inFrame(), QRect(1920 + 440, 100, 400, 60)) << "centred on its own parent, not on the first screen";
    EXPECT_EQ(controller->outFrame(), QRect(1920 + 440, 40, 400, 60));
}

TEST_F(FullScreenToolControllerTest, SlidingInAndOutAttachesShowsAndDetachesThePanel)
{
    qv::Ref<QXFullScreenToolController> controller = panelOfSize(300, 500, QXFullScreenToolController::RightEdge);
    QWidget* panel = controller->window();
    const QRect start = controller->frame();
    EXPECT_FALSE(parent.childWindows().contains(panel));

    controller->toggleWindow();
    finishMoves();
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(controller->frame(), controller->inFrame());
    EXPECT_TRUE(parent.childWindows().contains(panel));
    EXPECT_FALSE(panel->isHidden());

    controller->animateIn(); // already shown: nothing moves
    finishMoves();
    EXPECT_EQ(controller->frame(), controller->inFrame());

    controller->toggleWindow();
    finishMoves();
    EXPECT_EQ(controller->frame(), start) << "twice toggled, back where it started";
    EXPECT_FALSE(controller->isVisible());
    EXPECT_FALSE(parent.childWindows().contains(panel));
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(FullScreenToolControllerTest, AnUnknownEdgeKeepsTheFrameAndCountsAsShown)
{
    qv::Ref<QXFullScreenToolController> controller = panelOfSize(300, 500, 4, true);
    QWidget* panel = controller->window();
    // With no edge to measure from, the in and out frames are both the current frame, so a
    // position set by hand stays, and the panel, lying on its in frame, counts as shown.
    controller->setFrame(QRect(77, 33, 300, 500));
    EXPECT_EQ(controller->inFrame(), QRect(77, 33, 300, 500));
    EXPECT_EQ(controller->outFrame(), controller->inFrame());
    EXPECT_TRUE(controller->isVisible());
    controller->toggleWindow(); // slides out to where it is, and is detached
    finishMoves();
    EXPECT_EQ(controller->frame().topLeft(), QPoint(77, 33));
    EXPECT_FALSE(parent.childWindows().contains(panel));
    EXPECT_TRUE(panel->isHidden());
}

// Hidden, the tracked area is a strip 5 deep along the whole edge; shown, it is the window less
// the panel's thickness over its full length. A panel 300 wide on the left leaves x from 300 and a
// width of 1440 - 300 = 1140, although the panel is only 500 of 900 high.
TEST_F(FullScreenToolControllerTest, TrackingRectsAreTheRevealStripOrWhatTheShownPanelLeaves)
{
    struct Case {
        unsigned edge;
        bool visible;
        QRect expected;
    };
    const Case cases[] = {
        { QXFullScreenToolController::LeftEdge, false, { 0, 0, 5, 900 } },
        { QXFullScreenToolController::LeftEdge, true, { 300, 0, 1140, 900 } },
        { QXFullScreenToolController::RightEdge, false, { 1435, 0, 5, 900 } },
        { QXFullScreenToolController::RightEdge, true, { 0, 0, 1140, 900 } },
        { QXFullScreenToolController::TopEdge, false, { 0, 0, 1440, 5 } },
        { QXFullScreenToolController::TopEdge, true, { 0, 100, 1440, 800 } },
        { QXFullScreenToolController::BottomEdge, false, { 0, 895, 1440, 5 } },
        { QXFullScreenToolController::BottomEdge, true, { 0, 0, 1440, 800 } },
    };
    for (const Case& item : cases) {
        const bool sideways = item.edge == QXFullScreenToolController::LeftEdge || item.edge == QXFullScreenToolController::RightEdge;
        qv::Ref<QXFullScreenToolController> controller = sideways ? panelOfSize(300, 500, item.edge) : panelOfSize(401, 100, item.edge);
        // The window's rectangle is taken at the origin, wherever it lies.
        EXPECT_EQ(controller->trackingRectForViewVisibility(item.visible, QRect(200, 50, 1440, 900)), item.expected) << item.edge << " " << item.visible;
    }
}

} // namespace
