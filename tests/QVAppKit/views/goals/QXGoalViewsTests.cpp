// The goal views driven as a user does: page dots, the month calendar, the bar graph and the progress
// ring, with the geometry each promises and the notices each sends.

#include "QVAppKit/views/goals/QXBarGraphView.h"
#include "QVAppKit/views/goals/QXCalendarView.h"
#include "QVAppKit/views/goals/QXCircleProgressView.h"
#include "QVAppKit/views/goals/QXGoalColors.h"
#include "QVAppKit/views/goals/QXPageControl.h"

#include "platform/foundation/Range.h"
#include "platform/ui/views/ViewAnimation.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Switches view animations off for a test, so that final colours can be read at once. The switch
// is global, hence the destructor turns it on again, which also happens when an ASSERT leaves the
// test early.
class AnimationsOff : public ::testing::Test {
protected:
    AnimationsOff() { qv::setViewAnimationsEnabled(false); }
    ~AnimationsOff() override { qv::setViewAnimationsEnabled(true); }
};

using QXPageControlTest = AnimationsOff;

TEST_F(QXPageControlTest, DotsSitCentredAndClampTheCurrentPage)
{
    QXPageControl dots;
    dots.setNumberOfPages(3);
    // Dots are 6 wide and 16 apart from left edge to left edge: 2 * 16 + 6 = 38.
    EXPECT_EQ(dots.sizeForNumberOfPages(3), QSizeF(38, 14));
    dots.resize(100, 14);
    ASSERT_EQ(dots.dotLayers().size(), 3u);
    // The row of 38 is centred in 100, so the first dot starts at (100 - 38) / 2 = 31 and the
    // others follow at steps of 16.
    const double lefts[] = { 31, 47, 63 };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(dots.dotLayers()[i].rect.left(), lefts[i]);
        EXPECT_DOUBLE_EQ(dots.dotLayers()[i].rect.width(), 6);
    }
    const std::pair<qint64, qint64> clamps[] = { { 5, 2 }, { -1, 0 }, { 1, 1 } };
    for (const auto& [asked, kept] : clamps) {
        dots.setCurrentPage(asked);
        EXPECT_EQ(dots.currentPage(), kept) << asked;
    }
    QXPageControl none;
    none.setCurrentPage(0);
    EXPECT_EQ(none.currentPage(), -1) << "without pages the current page is -1";
}

TEST_F(QXPageControlTest, AClickPicksTheBandItFallsInAndSendsOnlyOnAChange)
{
    QXPageControl dots;
    dots.setNumberOfPages(3);
    dots.resize(100, 14);
    int sent = 0;
    dots.setAction([&](QXPageControl&) { ++sent; });
    struct Case {
        int x;
        qint64 page;
        int sent;
    };
    // Bands: page 0 up to 47, page 1 up to 63, page 2 up to 79; beyond, nothing.
    const Case cases[] = { { 2, 0, 0 }, { 34, 0, 0 }, { 50, 1, 1 }, { 50, 1, 1 }, { 78, 2, 2 }, { 90, 2, 2 }, { 46, 0, 3 } };
    // The cases run on one control and build on each other: the count is a running total. The
    // second click at 50 adds nothing because page 1 is current already, and the click at 90 lies
    // past the last band and leaves page 2.
    for (const Case& c : cases) {
        QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(c.x, 7));
        EXPECT_EQ(dots.currentPage(), c.page) << c.x;
        EXPECT_EQ(sent, c.sent) << c.x;
    }
    // The current dot carries the strong colour, the others the normal one.
    EXPECT_EQ(dots.dotLayers()[0].fillColor, dots.currentPageIndicatorTintColor());
    EXPECT_EQ(dots.dotLayers()[2].fillColor, dots.pageIndicatorTintColor());
}

TEST_F(QXPageControlTest, OnePageDrawsNoDotAndDeferredDisplayWaits)
{
    // A single page has no dot layers, yet it is a page: the click must be handled without
    // reaching for a layer.
    QXPageControl single;
    single.setNumberOfPages(1);
    single.resize(100, 14);
    EXPECT_TRUE(single.dotLayers().empty());
    int sent = 0;
    single.setAction([&](QXPageControl&) { ++sent; });
    QTest::mouseClick(&single, Qt::LeftButton, {}, QPoint(3, 7));
    EXPECT_EQ(sent, 0) << "page 0 is already current";

    QXPageControl dots;
    dots.setNumberOfPages(3);
    dots.resize(100, 14);
    ASSERT_EQ(dots.dotLayers().size(), 3u);
    // Deferring separates the number from its display: setCurrentPage() takes effect at once, but
    // the dots keep their colours until updateCurrentPageDisplay() is called.
    dots.setDefersCurrentPageDisplay(true);
    dots.setCurrentPage(2);
    EXPECT_EQ(dots.dotLayers()[2].fillColor, dots.pageIndicatorTintColor()) << "deferred: no colour changes yet";
    dots.updateCurrentPageDisplay();
    EXPECT_EQ(dots.dotLayers()[2].fillColor, dots.currentPageIndicatorTintColor());
    EXPECT_EQ(dots.dotLayers()[0].fillColor, dots.pageIndicatorTintColor());
    // The keys are set even though this fixture has animations off, so they tell which dot was
    // left and which was reached without a running fade.
    EXPECT_EQ(dots.dotLayers()[2].animationKey, QXPageControl::NewCurrentPageAnimationKey);
    EXPECT_EQ(dots.dotLayers()[0].animationKey, QXPageControl::OldCurrentPageAnimationKey);
}

// Not built on AnimationsOff, because the fade has to run here. The suite name differs from the
// fixture's, as GoogleTest does not allow TEST and TEST_F in one suite.
TEST(QXPageControl, TheFadeRunsFourTenthsOfASecondAndKeepsTheFinalColour)
{
    QXPageControl dots;
    dots.setNumberOfPages(2);
    dots.resize(60, 14);
    dots.setCurrentPage(1);
    // The fade has to exist before its duration is read through the pointer.
    ASSERT_TRUE(dots.dotLayers()[1].animation);
    EXPECT_EQ(dots.dotLayers()[1].animation->duration(), 400);
    // The layer drops its animation when the fade is over. The limit of 2000 leaves ample room
    // beyond the 400 milliseconds of the fade.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dots.dotLayers()[1].animation; }, 2000));
    EXPECT_EQ(dots.dotLayers()[1].fillColor, dots.currentPageIndicatorTintColor());
}

// Counts the notices, so the tests can tell one change from several or from none.
class CalendarDelegate : public QXCalendarViewDelegate {
public:
    void calendarViewSelectionDidChage(QXCalendarView&) override { ++calls; }
    int calls = 0;
};

TEST(QXCalendarView, ClicksSelectCellsOfTheGridOnly)
{
    QXCalendarView calendar;
    // A fixed clock makes today 12 March 2025, so the results do not depend on the day the test is
    // run.
    calendar.setClock([] { return QDate(2025, 3, 12); });
    CalendarDelegate delegate;
    calendar.setDelegate(&delegate);
    EXPECT_EQ(calendar.sizeHint(), QSize(146, 146));
    calendar.resize(146, 146);
    calendar.setDisplayDate(QDate(2025, 3, 12));
    // March 2025 begins on a Saturday: row 1 shows 23 Feb to 1 Mar.
    struct Case {
        QPoint point;
        QDate selected;
        int calls;
    };
    // The first selection is read, not presumed: the two clicks outside the day cells only have to
    // leave it as it was.
    const QDate before = calendar.selectedDate();
    // The seven columns are 20 wide with gaps of 1 (7 * 20 + 6 = 146), so they start at steps of
    // 21. x = 130 falls in the seventh, which starts at 126 and holds Saturdays; x = 20 is the gap
    // after the first and counts as that column, Sunday.
    const Case cases[] = {
        { QPoint(10, 10), before, 0 }, // the weekday row
        { QPoint(10, 150), before, 0 }, // below the grid
        { QPoint(130, 25), QDate(2025, 3, 1), 1 },
        { QPoint(20, 61), QDate(2025, 3, 2), 2 }, // in the gaps right of and below a cell
        { QPoint(5, 25), QDate(2025, 2, 23), 3 }, // a day of February
    };
    // One calendar serves all the clicks, so the expected calls add up from case to case.
    for (const Case& c : cases) {
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, c.point);
        EXPECT_EQ(calendar.selectedDate(), c.selected) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(delegate.calls, c.calls);
    }
    EXPECT_EQ(calendar.displayDate(), QDate(2025, 2, 23)) << "the display follows the selection into February";
    EXPECT_EQ(calendar.monthTitle(), QLocale().toString(QDate(2025, 2, 1), QStringLiteral("MMMM yyyy")));
}

TEST(QXCalendarView, ArrowsAndCtrlTMoveTheSelection)
{
    QXCalendarView calendar;
    calendar.setClock([] { return QDate(2025, 3, 12); });
    CalendarDelegate delegate;
    calendar.setDelegate(&delegate);
    calendar.resize(146, 146);
    calendar.show();
    calendar.setFocus();
    // The first of a month is chosen so that one step left crosses into April and has to take the
    // display along.
    calendar.selectDate(QDate(2025, 5, 1));
    QTest::keyClick(&calendar, Qt::Key_Left);
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 4, 30));
    EXPECT_EQ(calendar.displayDate(), QDate(2025, 4, 30));
    // Down adds a week, 30 April to 7 May. Up and Right below undo it and go one day on: back to
    // 30 April, then 1 May.
    QTest::keyClick(&calendar, Qt::Key_Down);
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 5, 7));
    QTest::keyClick(&calendar, Qt::Key_Up);
    QTest::keyClick(&calendar, Qt::Key_Right);
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 5, 1));
    QTest::keyClick(&calendar, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 5, 1)) << "Ctrl+Shift+T is not today's key";
    QTest::keyClick(&calendar, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 3, 12));
    EXPECT_EQ(calendar.displayDate(), QDate(2025, 3, 12));
    // Six changes, six notices: selectDate(), the four arrows and Ctrl+T. Setting the date from
    // code is told to the delegate too, while Ctrl+Shift+T adds nothing.
    EXPECT_EQ(delegate.calls, 6);
}

TEST(QXCalendarView, AWiderViewSpreadsTheColumnsToItsEdges)
{
    QXCalendarView calendar;
    calendar.resize(260, 146);
    // The cells stay 20 wide, 140 in all, and the six gaps share the other 120, so each is 20. The
    // last column then starts at 6 * 40 = 240 and ends at the view's edge.
    EXPECT_DOUBLE_EQ(calendar.xSpacing(), (260.0 - 140) / 6);
    EXPECT_DOUBLE_EQ(calendar.rectForRow(1, 6, calendar.xSpacing()).right(), 260);
    EXPECT_EQ(QXCalendarView::defaultColors().size(), 5);
}

// Keeps the notices in order. The pointer may be null, which is recorded as "nil", so it has to be
// tested before the name is read.
class GraphDelegate : public QXBarGraphViewDelegate {
public:
    void barGraphViewSelectionDidChange(const QXBarGraphSelectionNotification* notification) override
    {
        heard.append(notification ? notification->name : QStringLiteral("nil"));
    }
    QStringList heard;
};

TEST(QXBarGraphShapeLayer, BarsFillTheirSlots)
{
    QXBarGraphShapeLayer layer;
    layer.setBars({ 0, 0, 0 });
    // With nothing but zeros the largest value counts as 1, which keeps the heights, each a share
    // of that maximum, from being divided by 0.
    EXPECT_EQ(layer.maxValue(), 1);
    for (const QXBarGraphShapeLayer::Bar& bar : layer.layoutBars(QSizeF(30, 100)))
        EXPECT_DOUBLE_EQ(bar.rect.height(), 2) << "a value of 0 stands 2 points high";
    struct Case {
        int count;
        double width;
        double barWidth;
    };
    // A wide slot gives up 1 point as a gap: 600 / 60 = 10 leaves a bar of 9, and 600 leaves 599.
    // Slots of 2 and 5 are filled whole, since a gap would take too much of them.
    const Case cases[] = { { 300, 600, 2 }, { 60, 600, 9 }, { 1, 600, 599 }, { 1, 5, 5 } };
    for (const Case& c : cases) {
        layer.setBars(QList<double>(c.count, 10));
        const QList<QXBarGraphShapeLayer::Bar> bars = layer.layoutBars(QSizeF(c.width, 100));
        ASSERT_EQ(bars.size(), c.count);
        EXPECT_DOUBLE_EQ(bars.first().rect.width(), c.barWidth) << c.count << " in " << c.width;
        // Bars start at the left edge of their slots, so for 60 bars in 600 the last one starts at
        // 10 * 59 = 590.
        EXPECT_DOUBLE_EQ(bars.last().rect.left(), c.width / c.count * (c.count - 1));
        EXPECT_DOUBLE_EQ(bars.first().rect.bottom(), 100) << "bars stand on the bottom edge";
    }
    layer.setBars({ 5, 10 });
    // Heights are measured against the largest bar: 5 of 10 fills half of 100.
    EXPECT_DOUBLE_EQ(layer.layoutBars(QSizeF(20, 100)).first().rect.height(), 50);
}

TEST(QXBarGraphShapeLayer, ColoursNeedOnePerBar)
{
    QXBarGraphShapeLayer layer;
    layer.setBars({ 1, 2, 3 });
    layer.setBarColors({ Qt::red, Qt::green });
    for (qint64 i = 0; i < 3; ++i)
        EXPECT_EQ(layer.colorOfBar(i), QXGoalColors::lightGrayColor()) << "one colour short: every bar grey";
    layer.setBarColors({ Qt::red, Qt::green, Qt::blue });
    EXPECT_EQ(layer.colorOfBar(2), QColor(Qt::blue));
    // The highlight wins over the bar's own colour, here green.
    layer.setSelectedBarIndex(1);
    EXPECT_EQ(layer.colorOfBar(1), QXGoalColors::alternateSelectedControlColor());
    // Now index 1 points past the only bar and three colours stand against one bar. The layout
    // must cope with both: it highlights nothing and falls back to grey.
    layer.setBars({ 1 });
    EXPECT_EQ(layer.selectedBarIndex(), 1) << "the index stays a number";
    EXPECT_EQ(layer.layoutBars(QSizeF(10, 10)).first().color, QXGoalColors::lightGrayColor()) << "and no bar is highlighted";
}

TEST(QXBarGraphView, ClicksSelectTheColumnAndGapsTheBarToTheLeft)
{
    QXBarGraphView graph;
    GraphDelegate delegate;
    graph.setDelegate(&delegate);
    graph.resize(100, 50);
    graph.setBars({ 10, 1, 10, 10, 10, 10, 10, 10, 10, 10 });
    // Slots of 10, bars 9 wide: x = 19.5 lies in the gap after bar 1.
    const std::pair<double, qint64> clicks[] = { { 12, 1 }, { 19.5, 1 }, { 35, 3 }, { 99, 9 } };
    for (const auto& [x, index] : clicks) {
        // Only x decides, by the slot it falls in: 19.5 is in slot 1, from 10 to 20, though bar 1
        // ends at 19.
        graph.selectBarAtPoint(QPointF(x, 2)); // high above the short bar 1: its column still counts
        EXPECT_EQ(graph.selectedIndex(), index) << x;
    }
    // Four clicks are heard although the second picked bar 1 again: unlike the page control, the
    // graph also tells of a choice that changes nothing.
    EXPECT_EQ(delegate.heard.size(), 4);
    graph.setSelectable(false);
    // This point lies over bar 5, so a click that got through would show.
    QTest::mouseClick(&graph, Qt::LeftButton, {}, QPoint(55, 25));
    EXPECT_EQ(graph.selectedIndex(), 9) << "not selectable: clicks change nothing";
}

TEST(QXBarGraphView, ArrowsMoveTheSelectionAndReturnClearsIt)
{
    QXBarGraphView graph;
    GraphDelegate delegate;
    graph.setDelegate(&delegate);
    graph.resize(60, 40);
    graph.setBars({ 1, 2, 3 });
    graph.show();
    graph.setFocus();
    // No selection yet: Left enters from the right-hand end, index 2 of three bars.
    QTest::keyClick(&graph, Qt::Key_Left);
    EXPECT_EQ(graph.selectedIndex(), 2) << "left with no selection selects the last bar";
    QTest::keyClick(&graph, Qt::Key_Right);
    EXPECT_EQ(graph.selectedIndex(), 2);
    EXPECT_EQ(delegate.heard.size(), 1) << "right on the last bar does nothing and tells no one";
    QTest::keyClick(&graph, Qt::Key_Left);
    EXPECT_EQ(graph.selectedIndex(), 1);
    // Emptied so that the check below sees only what Return sends.
    delegate.heard.clear();
    QTest::keyClick(&graph, Qt::Key_Return);
    EXPECT_EQ(graph.selectedIndex(), qv::NotFound);
    // Clearing sends two notices in this order: a named one, then a null one that says there is no
    // selection.
    EXPECT_EQ(delegate.heard, (QStringList { QXBarGraphSelectionDidChangeNotification, QStringLiteral("nil") }));
    graph.setBars({});
    QTest::keyClick(&graph, Qt::Key_Right);
    EXPECT_EQ(graph.selectedIndex(), qv::NotFound) << "no bars: the arrows change nothing";
}

TEST(QXCircleShapeLayer, TheRingFollowsTheHeightAndStartsAtTheTop)
{
    const QRectF frame(0, 0, 100, 60);
    // Half the height less 8 is the radius: 60 / 2 - 8 = 22. The frame is wider than high, so a
    // radius taken from the width would be noticed.
    EXPECT_DOUBLE_EQ(QXCircleShapeLayer::ringRadius(frame), 22);
    const QPainterPath ring = QXCircleShapeLayer::ringPath(frame);
    // With its centre at (50, 30) the ring's top is at y = 30 - 22 = 8 and its right-hand side at
    // x = 50 + 22 = 72. It runs clockwise.
    EXPECT_NEAR(ring.pointAtPercent(0).x(), 50, 1e-6);
    EXPECT_NEAR(ring.pointAtPercent(0).y(), 8, 1e-6) << "the ring starts at the top";
    // The tolerance is looser here because QPainterPath builds arcs from Bézier curves, which only
    // come close to a circle.
    EXPECT_NEAR(ring.pointAtPercent(0.25).x(), 72, 1e-3) << "a quarter reaches the right-hand side";
    EXPECT_NEAR(ring.pointAtPercent(0.25).y(), 30, 1e-3);
    EXPECT_NEAR(ring.boundingRect().center().x(), 50, 1e-6);
}

TEST(QXCircleShapeLayer, SettingTheFractionAnimatesFromTheOldOne)
{
    QXCircleShapeLayer layer;
    EXPECT_EQ(layer.strokeEnd(), 1) << "before the first fraction the stroke covers the ring";
    layer.setPercent(0.2);
    // The second fraction is the one under test: it must start from the first, 0.2, and not from
    // the full ring.
    layer.setPercent(0.5);
    EXPECT_DOUBLE_EQ(layer.initialProgress(), 0.2);
    EXPECT_DOUBLE_EQ(layer.strokeEnd(), 0.5) << "the final value holds at once";
    EXPECT_TRUE(layer.isAnimating());
    EXPECT_DOUBLE_EQ(layer.animationDuration(), 0.3);
    // No event has run since the change, so the shown value still stands at the start while
    // strokeEnd() already gives the target. Painting follows the shown value, logic the target.
    EXPECT_DOUBLE_EQ(layer.presentationStrokeEnd(), 0.2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !layer.isAnimating(); }, 2000));
    EXPECT_DOUBLE_EQ(layer.presentationStrokeEnd(), 0.5);
}

TEST(QXCircleProgressView, AClickSendsTheActionOnceWhenOneIsSet)
{
    QXCircleProgressView ring;
    ring.resize(100, 100);
    // No action is set yet, so this click must pass without calling anything; it is not part of
    // the count below.
    QTest::mouseClick(&ring, Qt::LeftButton, {}, QPoint(50, 50));
    int sent = 0;
    ring.setAction([&](QXCircleProgressView&) { ++sent; });
    QTest::mouseClick(&ring, Qt::LeftButton, {}, QPoint(50, 50));
    // The corner point lies outside the ring, which shows that the whole view takes clicks.
    QTest::mouseClick(&ring, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(sent, 2);
    // Painted at twice the scale, the ring's edge is as smooth as at one: the stroke is a path.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // The 200 pixels now stand for 100 points, so the view fills the image. Pixels are still read
    // in device coordinates: (100, 100) is the point (50, 50).
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    ring.setPercent(0.25);
    // DrawChildren alone leaves out the window background, without which the clear middle could
    // not be told from a painted one.
    ring.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_NE(image.pixelColor(100, 10).alpha(), 0) << "the ring's top, at full resolution";
    EXPECT_EQ(image.pixelColor(100, 100).alpha(), 0) << "its middle stays clear";
}

} // namespace
