/*
 * Checks a table cell that carries a small arrow button at its right end, and the table view that
 * registers mouse tracking regions for such cells. The cell divides its frame into icon, text and
 * arrow, and the hit tests, the tracking rectangle and the choice of arrow image follow from that
 * division. Painting is also what records the hover state, so the tests move the mouse, draw the
 * cell and only then ask about hovering. The table in turn keeps its regions in step with its rows
 * and its visibility.
 */
#include "platform/ui/tracking/QVTrackableCell.h"
#include "platform/ui/tracking/QVTrackableTableView.h"
#include "platform/ui/tracking/QVTrackingRegion.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>

using namespace uitest;

namespace {

TEST(QVTrackableCell, SplitsItsFrameIntoIconTextAndArrow)
{
    QVTrackableCell cell;
    const double arrowWidth = cell.arrow().width();
    ASSERT_GT(arrowWidth, 0) << "the arrow images ship with the library";
    const QRectF frame(10, 20, 200, 18);

    QRectF icon;
    QRectF arrow;
    QRectF text = cell.textFrameForCellFrame(frame, &icon, &arrow);
    EXPECT_TRUE(icon.isNull()) << "no icon: the zero rectangle";
    EXPECT_EQ(text.left(), 13.0) << "the text starts 3.0 points in";
    // The frame ends at 10 + 200 = 210, and the arrow's slice is cut from that end, 3 points wider
    // than the image. It is also the rectangle that is tracked.
    EXPECT_EQ(arrow, QRectF(210 - (arrowWidth + 3.0), 20, arrowWidth + 3.0, 18));
    EXPECT_EQ(text.right(), arrow.left());
    EXPECT_EQ(cell.trackingRectForFrame(frame), arrow);

    QImage image(16, 16, QImage::Format_ARGB32);
    cell.setImage(image);
    text = cell.textFrameForCellFrame(frame, &icon, &arrow);
    // With a 16 point icon the slice is 16 + 3 = 19 wide and starts at 13 + 3 = 16, so it reaches
    // 35. The text starts at 13 + 19 = 32, because the shift by 3 moves the icon but not the text.
    EXPECT_EQ(icon, QRectF(13 + 3.0, 20, 19, 18)) << "a slice of icon width + 3, moved right by 3";
    EXPECT_EQ(text.left(), 13 + 19.0);
}

TEST(QVTrackableCell, HitTestsTellTheArrowFromTheTextAndTheIcon)
{
    QVTrackableCell cell;
    cell.setImage(QImage(16, 16, QImage::Format_ARGB32));
    const QRectF frame(0, 0, 200, 18);
    QRectF icon;
    QRectF arrow;
    const QRectF text = cell.textFrameForCellFrame(frame, &icon, &arrow);
    EXPECT_EQ(cell.hitTestForEvent(text.center(), frame), QVCellHit::ContentArea | QVCellHit::EditableTextArea);
    EXPECT_EQ(cell.hitTestForEvent(icon.center(), frame), QVCellHit::ContentArea);
    EXPECT_EQ(cell.hitTestForEvent(arrow.center(), frame), QVCellHit::TrackableArea);
    // The point at x = 1 lies left of the 3 point indentation, where neither icon nor text begins.
    EXPECT_EQ(cell.hitTestForEvent(QPointF(1, 5), frame), QVCellHit::None) << "the indentation";
    EXPECT_TRUE(QVTrackableCell::prefersTrackingUntilMouseUp());
}

TEST(QVTrackableCell, ShowsTheArrowThatFitsTheRow)
{
    QVTrackableCell cell;
    // Drawing records the hover state; a copy carries it, so the table below is driven through copies.
    struct Case {
        bool modified;
        bool overArrow;
        // Handed straight to infoButtonImage; the option used for drawing is not given it.
        bool selected;
        bool overCell;
        const char* expected;
    };
    // An arrow shows when the row is selected or the mouse is over the cell. Being over the arrow
    // picks the "Over" image and a modified style picks the "Modified" one, so both together give
    // arrowOverModified. With neither selection nor hover there is no image, modified or not.
    const Case cases[] = {
        { true, true, false, true, "arrowOverModified" },
        { true, false, true, false, "arrowModified" },
        { true, false, false, true, "arrowModified" },
        { true, false, false, false, "" },
        { false, true, false, true, "arrowOver" },
        { false, false, true, false, "arrow" },
        { false, false, false, true, "arrow" },
        { false, false, false, false, "" },
    };
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("Body Text")));
    QVTrackableTableView table;
    table.setModel(&model);
    table.setItemDelegateForColumn(0, &cell);
    table.resize(300, 100);
    table.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QRect frame = table.visualRect(model.index(0, 0));
    const QRectF arrowFrame = cell.trackingRectForFrame(frame);
    for (const Case& c : cases) {
        cell.setModified(c.modified);
        // The arrow's centre comes first, since a mouse over the arrow is over the cell too. A
        // point 20 pixels in hits the cell but not the arrow, and (5, 90) lies below the only row.
        const QPoint mouse = c.overArrow ? arrowFrame.center().toPoint() : c.overCell ? QPoint(frame.left() + 20, frame.center().y())
                                                                                      : QPoint(5, 90);
        QTest::mouseMove(table.viewport(), mouse);
        QImage canvas(table.viewport()->size(), QImage::Format_ARGB32);
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.initFrom(table.viewport());
        option.widget = &table;
        option.rect = frame;
        // Painting directly makes the cell record the hover state for this mouse position;
        // infoButtonImage below depends on it, so the order matters.
        cell.paint(&painter, option, model.index(0, 0));
        const QImage shown = cell.infoButtonImage(c.selected);
        const QString expected = QString::fromUtf8(c.expected);
        // An empty name stands for the null image, which compares equal to the null image the cell
        // returns when it shows no arrow.
        const QImage wanted = expected == u"arrowOverModified" ? cell.arrowOverModified() : expected == u"arrowModified" ? cell.arrowModified()
            : expected == u"arrowOver"                                                                                   ? cell.arrowOver()
            : expected == u"arrow"                                                                                       ? cell.arrow()
                                                                                                                         : QImage();
        EXPECT_EQ(shown, wanted) << c.modified << c.overArrow << c.selected << c.overCell;
    }
    table.setItemDelegateForColumn(0, nullptr);
}

// A shown table of three rows in which only column 0 is drawn by the trackable cell. Column 1
// holds plain text and is there to prove that it gets no regions.
struct TrackingFixture {
    QStandardItemModel model { 3, 2 };
    QVTrackableTableView table;
    QVTrackableCell cell;
    TrackingFixture()
    {
        const char* names[] = { "Body Text", "Heading 1", "Block Quote" };
        for (int row = 0; row < 3; ++row) {
            model.setItem(row, 0, new QStandardItem(QString::fromUtf8(names[row])));
            model.setItem(row, 1, new QStandardItem(QStringLiteral("%1 pt").arg(12 + row * 2)));
        }
        table.setModel(&model);
        table.setItemDelegateForColumn(0, &cell);
        table.horizontalHeader()->setStretchLastSection(true);
        table.verticalHeader()->hide();
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.resize(320, 140);
        table.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&table));
    }
    // Members are destroyed in reverse order, the cell before the table, and the table does not
    // own its delegates. The column is therefore released while both still exist.
    ~TrackingFixture() { table.setItemDelegateForColumn(0, nullptr); }
    // Tells the table's regions from foreign ones by the "Row" key in their user info; each match
    // adds 1 and the others add 0.
    qsizetype ownRegions() const
    {
        qsizetype count = 0;
        for (const auto& region : table.trackingRegions())
            count += region->userInfo().contains(QStringLiteral("Row"));
        return count;
    }
};

TEST(QVTrackableTableView, KeepsTwoRegionsForEachTrackableCellAndRebuildsThemOnReload)
{
    TrackingFixture fixture;
    EXPECT_EQ(fixture.ownRegions(), 6) << "cell and arrow of three rows; the second column has no trackable cell";
    EXPECT_EQ(fixture.table.focusPolicy(), Qt::NoFocus);
    for (const auto& region : fixture.table.trackingRegions()) {
        EXPECT_EQ(region->owner(), &fixture.table);
        EXPECT_EQ(region->userInfo().value(QStringLiteral("Col")).toInteger(), 0);
    }

    // A region of someone else survives a reload; a new row adds two.
    auto foreign = qv::make<QVTrackingRegion>(QRectF(0, 0, 10, 10), &fixture.table, qv::ValueDictionary { { "Other", 1 } });
    fixture.table.addTrackingRegion(foreign);
    // A fourth row makes 4 x 2 = 8 regions. The foreign one carries "Other" instead of "Row" and
    // stays out of the count.
    fixture.model.appendRow({ new QStandardItem(QStringLiteral("Caption")), new QStandardItem(QStringLiteral("9 pt")) });
    EXPECT_EQ(fixture.ownRegions(), 8);
    EXPECT_TRUE(fixture.table.trackingRegions().contains(foreign));
    // A reload replaces the table's regions instead of adding to them, so the count stays at 8.
    fixture.table.reloadData();
    EXPECT_EQ(fixture.ownRegions(), 8);
    // Hiding drops the table's own regions and leaves the foreign one, hence a total of 1.
    fixture.table.hide();
    EXPECT_EQ(fixture.ownRegions(), 0);
    EXPECT_EQ(fixture.table.trackingRegions().size(), 1);

    // Tags are distinct.
    QSet<qint64> tags;
    fixture.table.show();
    // A set drops duplicates, so it is as large as the region list only if no two regions share a
    // tag.
    for (const auto& region : fixture.table.trackingRegions())
        tags.insert(region->tag());
    EXPECT_EQ(tags.size(), fixture.table.trackingRegions().size());
    renderToPNG(&fixture.table, QStringLiteral("trackable-table"));
}

TEST(QVTrackableTableView, ATableWithoutTrackableCellsHasNoRegions)
{
    QStandardItemModel model(2, 2);
    QVTrackableTableView table;
    table.setModel(&model);
    table.show();
    EXPECT_TRUE(table.trackingRegions().isEmpty());
    QStandardItemModel empty(0, 1);
    QVTrackableCell cell;
    table.setItemDelegateForColumn(0, &cell);
    // The column has a trackable cell now, but no rows means nothing to track.
    table.setModel(&empty);
    EXPECT_TRUE(table.trackingRegions().isEmpty());
    // The cell was declared after the table and is destroyed first, so the table must let go of it
    // here.
    table.setItemDelegateForColumn(0, nullptr);
}

TEST(QVTrackableTableView, TheArrowShowsWhileTheMouseIsOverTheRow)
{
    TrackingFixture fixture;
    const QRect second = fixture.table.visualRect(fixture.model.index(1, 0));
    // The cell keeps the hover state of the last row it drew: draw only the row under the mouse.
    QTest::mouseMove(fixture.table.viewport(), QPoint(second.left() + 30, second.center().y()));
    // repaint draws at once, unlike update, so the hover state can be read on the next line.
    fixture.table.viewport()->repaint(second);
    EXPECT_TRUE(fixture.cell.mouseHoveredInCell());
    EXPECT_FALSE(fixture.cell.mouseHoveredInInfoButton());
    renderToPNG(&fixture.table, QStringLiteral("trackable-table-hover"));
    const QRectF arrow = fixture.cell.trackingRectForFrame(second);
    QTest::mouseMove(fixture.table.viewport(), arrow.center().toPoint());
    // The state changes only with drawing: after the move onto the arrow the row has to be drawn
    // again.
    fixture.table.viewport()->repaint(second);
    EXPECT_TRUE(fixture.cell.mouseHoveredInInfoButton());
}

} // namespace
