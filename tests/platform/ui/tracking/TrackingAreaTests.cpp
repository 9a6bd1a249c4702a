/*
 * Checks what a view's tracking object does with the mouse: telling the owners of areas about
 * entering, moving and leaving, choosing the cursor, and answering tool tip requests. Synthetic
 * mouse moves and events go to a real window, and a recorder logs the calls in the order they
 * arrive, so the tests compare whole sequences. The window is activated first because some areas
 * count only while their window is active.
 */
#include "platform/ui/tracking/TrackingAreas.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>

using namespace uitest;

namespace {

// Writes down what it hears as "entered:<tag>", "exited:<tag>", "moved:<tag>".
class Recorder : public qv::TrackingOwner {
public:
    void mouseEntered(qv::TrackingArea& area, QPointF) override { log.append("entered:" + tagOf(area)); }
    void mouseExited(qv::TrackingArea& area, QPointF) override { log.append("exited:" + tagOf(area)); }
    void mouseMoved(qv::TrackingArea& area, QPointF) override { log.append("moved:" + tagOf(area)); }
    // One list for all the areas of this owner, which is what lets a test check the order between
    // areas.
    QStringList log;

private:
    static QString tagOf(const qv::TrackingArea& area) { return area.userInfo().value(QStringLiteral("tag")).toString(); }
};

// Makes an area whose tag travels in its user info, where the recorder reads it back to name the
// area in the log.
qv::Ref<qv::TrackingArea> area(const QRectF& rect, unsigned options, Recorder* owner, const QString& tag)
{
    return qv::make<qv::TrackingArea>(rect, options, owner, qv::ValueDictionary { { QStringLiteral("tag"), qv::Value(tag) } });
}

} // namespace

TEST(TrackingAreas, TellTheirOwnersOfEnteringMovingAndLeaving)
{
    QWidget view;
    view.resize(200, 100);
    ASSERT_TRUE(showAndActivate(&view));
    Recorder owner;
    auto& tracking = qv::ViewTracking::of(&view);
    EXPECT_EQ(&tracking, &qv::ViewTracking::of(&view)); // one per view
    tracking.addTrackingArea(area({ 0, 0, 50, 50 }, qv::TrackingArea::MouseEnteredAndExited | qv::TrackingArea::ActiveAlways, &owner, "left"));
    tracking.addTrackingArea(area({ 100, 0, 50, 50 }, qv::TrackingArea::MouseEnteredAndExited | qv::TrackingArea::MouseMoved | qv::TrackingArea::ActiveAlways, &owner, "right"));

    // The first point enters left; the second is silent, since left did not ask for moves. The
    // third leaves left before entering right, and enters without also reporting a move. The
    // fourth is a move within right, and the last lies outside both.
    for (QPoint point : { QPoint(10, 10), QPoint(20, 20), QPoint(110, 10), QPoint(120, 20), QPoint(180, 80) })
        QTest::mouseMove(&view, point);
    EXPECT_EQ(owner.log, (QStringList { "entered:left", "exited:left", "entered:right", "moved:right", "exited:right" }));

    // Leaving the view leaves every area the pointer was in; a removed area hears nothing more.
    owner.log.clear();
    // The mouse was last at (180, 80), outside both areas, so this counts as a fresh entry.
    QTest::mouseMove(&view, QPoint(10, 10));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    // The first area is "left", the one added first. The next move falls inside its rectangle and
    // would log another entry if it were still registered.
    tracking.removeTrackingArea(*tracking.trackingAreas().first());
    QTest::mouseMove(&view, QPoint(20, 20));
    EXPECT_EQ(owner.log, (QStringList { "entered:left", "exited:left" }));
}

TEST(TrackingAreas, AnAreaOfTheActiveWindowIsLeftWhenTheWindowIsNot)
{
    QWidget view;
    view.resize(200, 100);
    ASSERT_TRUE(showAndActivate(&view));
    Recorder owner;
    auto& tracking = qv::ViewTracking::of(&view);
    tracking.addTrackingArea(area({ 0, 0, 200, 100 }, qv::TrackingArea::MouseEnteredAndExited | qv::TrackingArea::ActiveInKeyWindow, &owner, "key"));
    tracking.addTrackingArea(area({ 0, 0, 200, 100 }, qv::TrackingArea::MouseEnteredAndExited | qv::TrackingArea::ActiveAlways, &owner, "always"));
    QTest::mouseMove(&view, QPoint(10, 10));
    EXPECT_EQ(owner.log, (QStringList { "entered:key", "entered:always" }));

    // Activating a second window takes the active state from the first. The "key" area is left at
    // that moment, without a mouse move, while "always" stays entered.
    QWidget other;
    other.resize(50, 50);
    ASSERT_TRUE(showAndActivate(&other));
    ASSERT_FALSE(view.isActiveWindow());
    EXPECT_EQ(owner.log, (QStringList { "entered:key", "entered:always", "exited:key" }));
    // Moves in an inactive window reach only the areas active always.
    QTest::mouseMove(&view, QPoint(20, 20));
    // The "always" area was already entered and did not ask for moves, and "key" is not entered
    // again while its window is inactive, so nothing is added.
    EXPECT_EQ(owner.log.size(), 3);
}

TEST(TrackingAreas, CursorRectanglesAreRebuiltOnceAfterInvalidating)
{
    QWidget view;
    view.resize(200, 100);
    view.setCursor(Qt::ArrowCursor);
    ASSERT_TRUE(showAndActivate(&view));
    auto& tracking = qv::ViewTracking::of(&view);
    int rebuilds = 0;
    QRectF header(0, 0, 200, 20);
    // The provider captures the header by reference, so a rebuild picks up the rectangle as it is
    // at that time.
    tracking.setCursorRectsProvider([&] {
        ++rebuilds;
        tracking.addCursorRect(header, Qt::IBeamCursor);
        tracking.addCursorRect(QRectF(), Qt::CrossCursor); // empty rectangles are left out
    });
    tracking.invalidateCursorRects();

    QTest::mouseMove(&view, QPoint(10, 10));
    EXPECT_EQ(view.cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(&view, QPoint(10, 60));
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor); // the view's own again
    QTest::mouseMove(&view, QPoint(10, 50));
    // Three moves, two of them outside the header, share one rebuild: moving the mouse alone does
    // not run the provider again.
    EXPECT_EQ(rebuilds, 1);

    // After a layout change the provider runs again, once, with the new rectangle.
    header = QRectF(0, 40, 200, 20);
    tracking.invalidateCursorRects();
    // The header now spans 40 to 60, so y = 10 has fallen out of it and y = 50 has come in. Both
    // questions are answered from a single second rebuild.
    EXPECT_EQ(tracking.cursorAt(QPointF(10, 10)).shape(), Qt::ArrowCursor);
    EXPECT_EQ(tracking.cursorAt(QPointF(10, 50)).shape(), Qt::IBeamCursor);
    EXPECT_EQ(rebuilds, 2);
}

TEST(TrackingAreas, ToolTipRectanglesAnswerTheDesktopsToolTipRequest)
{
    QWidget view;
    view.resize(200, 100);
    ASSERT_TRUE(showAndActivate(&view));
    auto& tracking = qv::ViewTracking::of(&view);
    tracking.addToolTipRect({ 0, 0, 100, 100 }, QStringLiteral("Word count"));
    tracking.addToolTipRect({ 50, 0, 50, 50 }, QStringLiteral("Goal"));
    EXPECT_EQ(tracking.toolTipAt({ 10, 10 }), QStringLiteral("Word count"));
    // The point (60, 10) lies in both rectangles.
    EXPECT_EQ(tracking.toolTipAt({ 60, 10 }), QStringLiteral("Goal")); // the last added wins
    EXPECT_TRUE(tracking.toolTipAt({ 150, 10 }).isEmpty());

    // Outside every rectangle (and with no tool tip of its own) the view shows none.
    QHelpEvent outside(QEvent::ToolTip, QPoint(150, 10), view.mapToGlobal(QPoint(150, 10)));
    // Sent before the request that succeeds, while no tool tip is up, so a visible one could only
    // come from this event.
    QApplication::sendEvent(&view, &outside);
    EXPECT_FALSE(QToolTip::isVisible());
    QHelpEvent over(QEvent::ToolTip, QPoint(10, 10), view.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&view, &over);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Word count"));
    // The tool tip is shared by the whole application and would otherwise stay up into later
    // tests.
    QToolTip::hideText();
}
