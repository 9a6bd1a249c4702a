// The flat segmented control of the themed bars: segment geometry, choosing by click in each tracking
// mode, and drawing only the segments' contents.

#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/views/themes/views/QXThemedSegmentedCell.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Empty render flags leave out QWidget's window background, so a pixel the widget itself does not
// paint keeps the white fill. The drawing test relies on this to tell painted from unpainted.
QImage renderOnWhite(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The square is solid black, so a theme colour found at its centre later proves that the cell uses
// the image as a shape and does not copy its colours.
QIcon squareIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::black);
    return QIcon(pixmap);
}

} // namespace

TEST(QXThemedSegmentedCell, SegmentsShareTheWidthLeftByFixedOnesAndTheLastTakesTheRemainder)
{
    QXThemedSegmentedCell cell;
    cell.setSegmentCount(3);
    cell.resize(101, 22);
    // A third of 101 is 33 with 2 left over: the first two segments get 33 each and the last 33 +
    // 2 = 35.
    EXPECT_EQ(cell.rectForSegment(0), QRect(0, 0, 33, 22));
    EXPECT_EQ(cell.rectForSegment(1), QRect(33, 0, 33, 22));
    EXPECT_EQ(cell.rectForSegment(2), QRect(66, 0, 35, 22)) << "the control is filled to its right edge";
    cell.setSegmentWidth(0, 41);
    EXPECT_EQ(cell.rectForSegment(0), QRect(0, 0, 41, 22));
    // Fixing segment 0 at 41 leaves 101 - 41 = 60, which the two free segments split evenly into
    // 30 each.
    EXPECT_EQ(cell.rectForSegment(1), QRect(41, 0, 30, 22));
    EXPECT_EQ(cell.rectForSegment(2), QRect(71, 0, 30, 22));
    // Segments do not overlap: x = 40 is the last column of the 41-wide segment 0 and x = 41 the
    // first of segment 1. At x = 120 the point lies past the 101-wide control, which gives -1.
    EXPECT_EQ(cell.segmentAt(QPoint(40, 5)), 0);
    EXPECT_EQ(cell.segmentAt(QPoint(41, 5)), 1);
    EXPECT_EQ(cell.segmentAt(QPoint(120, 5)), -1);
    EXPECT_EQ(cell.rectForSegment(3), QRect()) << "no such segment";
}

TEST(QXThemedSegmentedCell, ClicksChooseSegmentsByTrackingMode)
{
    struct Case {
        QXThemedSegmentedCell::TrackingMode mode;
        // Selected segments after clicking segment 1, then segment 2, then segment 2 again.
        QList<bool> afterFirst, afterSecond, afterThird;
    };
    using Mode = QXThemedSegmentedCell::TrackingMode;
    // The third click, on a segment already clicked, is what parts the modes: SelectOne keeps it
    // selected, SelectAny switches it off again, and Momentary holds no selection at any step.
    const Case cases[] = {
        { Mode::SelectOne, { false, true, false }, { false, false, true }, { false, false, true } },
        { Mode::SelectAny, { false, true, false }, { false, true, true }, { false, true, false } },
        { Mode::Momentary, { false, false, false }, { false, false, false }, { false, false, false } },
    };
    for (const Case& test : cases) {
        // A fresh cell for each mode keeps a selection left by one mode out of the next.
        QXThemedSegmentedCell cell;
        cell.setSegmentCount(3);
        cell.setTrackingMode(test.mode);
        cell.resize(90, 22);
        QList<int> chosen;
        // The action records its segment in order, so a repeated click shows up as a second 2 even
        // where the selection does not change.
        cell.setAction([&](int segment) { chosen.append(segment); });
        auto selection = [&] { return QList<bool> { cell.isSelected(0), cell.isSelected(1), cell.isSelected(2) }; };
        QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.rectForSegment(1).center());
        EXPECT_EQ(selection(), test.afterFirst) << int(test.mode);
        QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.rectForSegment(2).center());
        EXPECT_EQ(selection(), test.afterSecond) << int(test.mode);
        QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.rectForSegment(2).center());
        EXPECT_EQ(selection(), test.afterThird) << int(test.mode);
        EXPECT_EQ(chosen, (QList<int> { 1, 2, 2 })) << "the action follows every choice";
    }
}

TEST(QXThemedSegmentedCell, AReleaseOutsideThePressedSegmentChoosesNothingAndADisabledControlIgnoresClicks)
{
    QXThemedSegmentedCell cell;
    cell.setSegmentCount(2);
    cell.resize(80, 22);
    int calls = 0;
    cell.setAction([&](int) { ++calls; });
    // Press and release are sent apart so that the pressed segment can be read in between and the
    // release can land elsewhere. The release must clear the pressed segment even though nothing
    // is chosen.
    QTest::mousePress(&cell, Qt::LeftButton, {}, cell.rectForSegment(0).center());
    EXPECT_EQ(cell.pressedSegment(), 0);
    QTest::mouseRelease(&cell, Qt::LeftButton, {}, cell.rectForSegment(1).center());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cell.selectedSegment(), -1);
    EXPECT_EQ(cell.pressedSegment(), -1);

    // The count is still 0 here, so a single call made by the disabled control would show. This
    // click presses and releases inside one segment, which an enabled control would take as a
    // choice.
    cell.setEnabled(false);
    QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.rectForSegment(1).center());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cell.selectedSegment(), -1);
}

TEST(QXThemedSegmentedCell, DrawsOnlyTheContentsNeverTheBorderItKeepsForItsOwner)
{
    QXThemedSegmentedCell cell;
    cell.setSegmentCount(2);
    cell.resize(60, 24);
    cell.setImage(0, squareIcon());
    cell.setImage(1, squareIcon());
    cell.setBorderMask(QXBorderAll);
    cell.setBorderColor(Qt::red);
    // The mask is kept and can be read back, while the edge pixels below show that the cell itself
    // paints none of it.
    EXPECT_EQ(cell.borderMask(), unsigned(QXBorderAll));
    cell.setSelectedSegment(1);
    const QImage image = renderOnWhite(cell);
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    // The image's shape in the button colour, the selected one in the selected colour.
    EXPECT_EQ(image.pixel(cell.rectForSegment(0).center()), theme.headerBarButtonColor().rgb());
    EXPECT_EQ(image.pixel(cell.rectForSegment(1).center()), theme.headerBarSelectedButtonColor().rgb());
    // With two segments of 30, x = 30 is the first column of segment 1, so the points at the top
    // and bottom there also rule out a dividing line. The others lie on the left and right edges
    // and near a corner.
    for (const QPoint& edge : { QPoint(30, 0), QPoint(0, 12), QPoint(30, 23), QPoint(59, 12), QPoint(2, 2) })
        EXPECT_EQ(image.pixelColor(edge), QColor(Qt::white)) << "no bezel, background or border at " << edge.x() << "," << edge.y();

    // The point lies in segment 0, which is not the selected one, and away from its centre. The
    // darkening therefore comes from the press alone and must go with the release.
    QTest::mousePress(&cell, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(renderOnWhite(cell).pixelColor(5, 5), QColor(Qt::white)) << "the held segment is darkened";
    QTest::mouseRelease(&cell, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(renderOnWhite(cell).pixelColor(5, 5), QColor(Qt::white));
}
