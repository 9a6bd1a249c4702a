// The split view: its saved-state string, the divider under a point, the collapse report of a divider
// drag, the Alt-drag that resizes the window, and the divider colour.

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXSplitView.h"

#include <QApplication>
#include <QMainWindow>
#include <QSplitterHandle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the panes in the order they were reported, so a test can check both which one collapsed
// and how often.
class CollapseRecorder : public QXSplitViewDelegate {
public:
    void splitViewDidCollapseSubview(QXSplitView&, QWidget& subview) override { collapsed.append(&subview); }
    QList<QWidget*> collapsed;
};

// A window whose central widget is a split view of `count` panes, `length` pixels along the split.
struct SplitWindow {
    // The default of 781 leaves two panes 780 pixels to share beside a divider of one pixel.
    explicit SplitWindow(int count, int length = 781, Qt::Orientation orientation = Qt::Horizontal)
    {
        split = new QXSplitView(orientation);
        for (int index = 0; index < count; ++index)
            split->addArrangedSubview(new QWidget, 0, true);
        // The window takes ownership of the split view, so nothing here deletes it.
        window.setCentralWidget(split);
        window.resize(orientation == Qt::Horizontal ? QSize(length, 300) : QSize(400, length));
        window.show();
        // The sizes are only meaningful once the shown window has been laid out.
        QApplication::processEvents();
    }
    QMainWindow window;
    QXSplitView* split;
};

} // namespace

TEST(SplitViewTests, SavedStateStringsRoundTripAndMismatchesAreRefused)
{
    SplitWindow two(2);
    ASSERT_EQ(two.split->width(), 781);
    struct Case {
        const char* state;
        bool applied;
        const char* after; // the saved state afterwards
    };
    // The cases run in turn on one view, so a refused string must leave the state of the last one
    // applied, here "2 600 180". In the final case the first size reads as 0, which collapses that
    // pane (the H), and the other gets 781 - 1 = 780.
    const Case cases[] = {
        { "2 180.5 600", true, "2 180 600" }, // sizes brought down to whole pixels
        { "2 600 180", true, "2 600 180" },
        { "3 180 600", false, "2 600 180" }, // count and panes disagree
        { "2 180 300 300", false, "2 600 180" },
        { "2", false, "2 600 180" },
        { "", false, "2 600 180" },
        { "x 180 600", false, "2 600 180" },
        { "2 -5 600", false, "2 600 180" }, // a negative size is refused, not asserted
        { "2 abc 781", true, "2 0H 780" }, // not a number reads as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(two.split->setStateFromString(QString::fromUtf8(c.state)), c.applied);
        QApplication::processEvents();
        EXPECT_EQ(two.split->stringWithSavedState(), QString::fromUtf8(c.after));
    }
}

TEST(SplitViewTests, ACollapsedPaneTakesNoRoomButItsDividerStillCounts)
{
    // 500 pixels are 200 + 0 + 298 for the panes and one for each of the two dividers.
    SplitWindow three(3, 500);
    // The H marks the middle pane as collapsed. Its size of 100 is not kept: the state is written
    // back as 0H.
    ASSERT_TRUE(three.split->setStateFromString(QStringLiteral("3 200 100H 298")));
    QApplication::processEvents();
    EXPECT_EQ(three.split->stringWithSavedState(), "3 200 0H 298");
    EXPECT_EQ(three.split->positionOfDividerAtIndex(0), 200);
    EXPECT_EQ(three.split->positionOfDividerAtIndex(1), 201) << "the collapsed pane's divider follows the first";
    EXPECT_EQ(three.split->widget(2)->x(), 202);
}

TEST(SplitViewTests, TheDividerUnderAPointHasTwoPixelsOfSlack)
{
    SplitWindow two(2);
    ASSERT_TRUE(two.split->setStateFromString(QStringLiteral("2 300 480")));
    QApplication::processEvents();
    // Each pair is an x position and the divider expected there, with -1 for none. The divider
    // lies at 300, so 298 to 302 hit it and 297 and 303 miss.
    const int cases[][2] = { { 297, -1 }, { 298, 0 }, { 300, 0 }, { 302, 0 }, { 303, -1 }, { 10, -1 } };
    for (const auto& c : cases) {
        const std::optional<int> divider = two.split->dividerAtPoint(QPoint(c[0], 50));
        EXPECT_EQ(divider.value_or(-1), c[1]) << "x " << c[0];
    }
    // The x position would hit the divider, but the view is only 300 pixels high.
    EXPECT_FALSE(two.split->dividerAtPoint(QPoint(300, 400))) << "below the view";
}

TEST(SplitViewTests, ADragThatCollapsesAPaneIsReportedOnce)
{
    SplitWindow two(2);
    CollapseRecorder recorder;
    two.split->setDelegate(&recorder);
    ASSERT_TRUE(two.split->setStateFromString(QStringLiteral("2 300 480")));
    QApplication::processEvents();
    // A QSplitter counts a hidden handle 0 before its first widget, so handle 1 is the one between
    // panes 0 and 1, which the split view calls divider 0.
    QSplitterHandle* divider = two.split->handle(1);
    // Drag the divider to the far left: the first pane collapses.
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(0, 10));
    // Made by hand so that it carries the left button as held, which a drag needs. Positions are
    // relative to the divider: -299 from x 300 ends one pixel from the left edge.
    QMouseEvent move(QEvent::MouseMove, QPointF(-299, 10), divider->mapToGlobal(QPointF(-299, 10)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(divider, &move);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(-299, 10));
    ASSERT_TRUE(two.split->isSubviewCollapsed(0));
    EXPECT_EQ(recorder.collapsed, QList<QWidget*>({ two.split->widget(0) }));

    // Dragging it open again reports nothing.
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(0, 10));
    QMouseEvent back(QEvent::MouseMove, QPointF(250, 10), divider->mapToGlobal(QPointF(250, 10)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(divider, &back);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(250, 10));
    EXPECT_FALSE(two.split->isSubviewCollapsed(0));
    // Still the one report from the collapse.
    EXPECT_EQ(recorder.collapsed.size(), 1);
}

TEST(SplitViewTests, AnAltDragResizesTheWindowAndKeepsTheFarPane)
{
    SplitWindow two(2);
    ASSERT_TRUE(two.split->setStateFromString(QStringLiteral("2 300 480")));
    QApplication::processEvents();
    const int windowWidth = two.window.width();
    QSplitterHandle* divider = two.split->handle(1);
    // Alt counts from the press on: the resize is pending until the button is released.
    QTest::mousePress(divider, Qt::LeftButton, Qt::AltModifier, QPoint(0, 10));
    EXPECT_TRUE(two.split->pendingResize());
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 10), divider->mapToGlobal(QPointF(50, 10)), Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(divider, &move);
    QApplication::processEvents();
    QTest::mouseRelease(divider, Qt::LeftButton, Qt::AltModifier, QPoint(50, 10));
    EXPECT_FALSE(two.split->pendingResize());
    // The 50 pixels go to the window and to the pane before the divider: 781 becomes 831, which is
    // 350 + 1 + 480.
    EXPECT_EQ(two.window.width(), windowWidth + 50);
    EXPECT_EQ(two.split->widget(0)->width(), 350);
    EXPECT_EQ(two.split->widget(1)->width(), 480) << "the pane beyond the divider keeps its width";
}

TEST(SplitViewTests, DividersTakeTheThemeColourUnlessTurnedOff)
{
    SplitWindow two(2);
    EXPECT_TRUE(two.split->useThemedSplitters());
    EXPECT_EQ(two.split->dividerColor(), QXThemeRegistry::currentTheme().headerBarBorderColor());
    two.split->setUseThemedSplitters(false);
    // Without the theme the colour comes from the widget's own palette.
    EXPECT_EQ(two.split->dividerColor(), two.split->palette().color(QPalette::Mid));
}
