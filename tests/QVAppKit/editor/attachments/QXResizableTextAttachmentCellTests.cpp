/*
 * Checks a text attachment cell that shows an image inside margins and can be resized by dragging
 * its handles. The tests build cells, mostly from a plain red image, change them through setters
 * and read back geometry, pixels or an archived copy. A cell measures its image plus its margins,
 * three points a side by default. The displayed size, the pixels kept for it and the original size
 * are separate values: setting a displayed size changes the first two and leaves the third alone.
 */
#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

// The image is opaque red with a device pixel ratio of 1, so its size in pixels is also its size
// in points. The drawing test relies on the colour to tell the image from the margin.
QImage imageOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

TEST(QXResizableTextAttachmentCell, NewCellHasThreePointMarginsAroundTheImage)
{
    auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(40, 30));
    EXPECT_TRUE(cell->canResize());
    EXPECT_EQ(cell->originalImageSize(), QSizeF(40, 30));
    EXPECT_TRUE(cell->resourceIdentifier().isNull());
    // Margins count on both sides: 40 + 3 + 3 = 46 and 30 + 3 + 3 = 36.
    EXPECT_EQ(cell->cellSize(), QSizeF(46, 36));
    const QRectF frame(10, 20, 46, 36);
    EXPECT_EQ(cell->drawingRectForBounds(frame), QRectF(13, 23, 40, 30));
    EXPECT_EQ(cell->selectionRectForBounds(frame), frame);
    // The inverse of drawingRectForBounds, rounded outwards to whole points. Horizontally 13.2 - 3
    // = 10.2 becomes 10, and 13.2 + 39.5 + 3 = 55.7 becomes 56, which gives a width of 46.
    EXPECT_EQ(cell->boundsForDrawingRect(QRectF(13.2, 23, 39.5, 30)), QRectF(10, 20, 46, 36));
    // The image, not the cell, rests on the baseline: the cell's bottom is the bottom margin below it.
    EXPECT_EQ(cell->cellFrame(QRectF(), QPointF(0, 100), 0).bottom(), 103);

    // A new image also replaces the original size, so later proportions come from the new picture.
    cell->setImage(imageOfSize(8, 9));
    EXPECT_EQ(cell->originalImageSize(), QSizeF(8, 9));
}

TEST(QXResizableTextAttachmentCell, CopyKeepsEveryProperty)
{
    // The values set here differ from those of a new cell, so a copy that merely started afresh
    // from the image would fail. The top margin stays at its default of 3 to show that unset
    // values survive too.
    auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(4, 4));
    cell->setCanResize(false);
    cell->setOriginalImageSize(QSizeF(100, 50));
    cell->setLeftMargin(1);
    cell->setBottomMargin(2);
    cell->setResourceIdentifier(QStringLiteral("quorvel://image/1"));
    auto copy = cell->copy();
    EXPECT_NE(copy.ptr(), cell.ptr());
    EXPECT_FALSE(copy->canResize());
    EXPECT_EQ(copy->originalImageSize(), QSizeF(100, 50));
    EXPECT_EQ(copy->leftMargin(), 1);
    EXPECT_EQ(copy->bottomMargin(), 2);
    EXPECT_EQ(copy->topMargin(), 3);
    EXPECT_EQ(copy->resourceIdentifier(), QStringLiteral("quorvel://image/1"));
    // QImage compares contents, so this holds whether or not the two cells share pixel data.
    EXPECT_EQ(copy->image(), cell->image());
}

TEST(QXResizableTextAttachmentCell, ArchiveKeepsMarginsAsSinglePrecision)
{
    auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(5, 6));
    cell->setLeftMargin(2.5);
    // 2.5 has an exact single-precision form and comes back unchanged, but 0.1 does not. It
    // returns as double(0.1f), about 0.1000000015, which an exact comparison with 0.1 would
    // reject.
    cell->setRightMargin(0.1);
    cell->setResourceIdentifier(QStringLiteral("urn:image"));
    auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(cell));
    ASSERT_TRUE(data);
    auto read = qv::KeyedUnarchiver::unarchivedObjectOfClass<QXResizableTextAttachmentCell>(*data, { "QXResizableTextAttachmentCell" });
    // Two checks are needed before the double dereference below: the outer result must hold
    // something, and the reference inside it must not be null.
    ASSERT_TRUE(read && *read);
    const auto& back = **read;
    EXPECT_EQ(back.leftMargin(), 2.5);
    EXPECT_EQ(back.rightMargin(), double(0.1f));
    EXPECT_EQ(back.topMargin(), 3.0);
    EXPECT_TRUE(back.canResize());
    EXPECT_EQ(back.originalImageSize(), QSizeF(5, 6));
    EXPECT_EQ(back.resourceIdentifier(), QStringLiteral("urn:image"));
    EXPECT_EQ(back.image().size(), QSize(5, 6));
}

TEST(QXResizableTextAttachmentCell, HitTestFindsHandlesOnlyInsideAResizableCell)
{
    auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(40, 30));
    const QRectF rect(10, 20, 46, 36); // selection rectangle = rect
    struct Case {
        QPointF point;
        unsigned handle;
    };
    // Handles are numbered row by row from the top left, with no handle in the middle. The
    // rectangle runs from 10 to 56 across and 20 to 56 down, so its right and bottom edges at 56
    // already count as outside, while 55 still hits handle 8.
    const Case cases[] = {
        { { 11, 21 }, 1 },
        { { 32, 21 }, 2 },
        { { 55, 21 }, 3 },
        { { 11, 37 }, 4 },
        { { 55, 37 }, 5 },
        { { 11, 55 }, 6 },
        { { 32, 55 }, 7 },
        { { 55, 55 }, 8 },
        { { 30, 35 }, 0 },
        // Outside the cell, even where a handle of a larger rectangle would be.
        { { 56, 56 }, 0 },
        { { 9, 21 }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(cell->hitTestForHandleAtPoint(c.point, rect), c.handle) << c.point.x() << "," << c.point.y();
    // The same point gave handle 1 above, so only the switch can account for the 0.
    cell->setCanResize(false);
    EXPECT_EQ(cell->hitTestForHandleAtPoint(QPointF(11, 21), rect), 0u);
}

TEST(QXResizableTextAttachmentCell, DraggingHandlesResizesAndMirrorsAcrossEdges)
{
    auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(100, 50));
    const QRectF frame(100, 100, 100, 50);
    struct Case {
        unsigned handle;
        QPointF point;
        bool constrain;
        QRectF expected;
        unsigned handleAfter;
    };
    // The edges opposite a handle stay put: handle 1 moved to (90, 95) keeps right 200 and bottom
    // 150, giving 110 x 55. Handle 8 also adds both margins, 6 points, to each side: 250 - 100 + 6
    // = 156 wide and 80 - 100 + 6 = -14 high, which mirrors to y 86 and height 14. When
    // constrained, handle 5 keeps the vertical centre at 125, so a height of 100 starts at y 75,
    // whereas handle 7 keeps the left edge. Numbers outside 1 to 8 change neither frame nor
    // handle.
    const Case cases[] = {
        // Handle 5 dragged left past the left edge: positive width, x at the pointer, handle 4.
        { 5, { 80, 120 }, false, { 80, 100, 20, 50 }, 4 },
        // Handle 8 dragged up past the top edge becomes handle 3.
        { 8, { 250, 80 }, false, { 100, 86, 156, 14 }, 3 },
        { 7, { 150, 170 }, false, { 100, 100, 100, 70 }, 7 },
        { 2, { 150, 90 }, false, { 100, 90, 100, 60 }, 2 },
        { 1, { 90, 95 }, false, { 90, 95, 110, 55 }, 1 },
        // Constrained: the original 2:1 proportions win over the frame's.
        { 5, { 300, 120 }, true, { 100, 75, 200, 100 }, 5 },
        { 7, { 150, 200 }, true, { 100, 100, 200, 100 }, 7 },
        { 8, { 294, 110 }, true, { 100, 100, 200, 100 }, 8 },
        { 9, { 0, 0 }, false, frame, 9 },
        { 0, { 0, 0 }, true, frame, 0 },
    };
    for (const Case& c : cases) {
        // The handle is passed by pointer and rewritten when a drag crosses an edge, so each case
        // works on its own copy.
        unsigned handle = c.handle;
        const QRectF result = cell->resizeByMovingHandle(&handle, frame, c.point, c.constrain);
        EXPECT_EQ(result, c.expected) << "handle " << c.handle;
        EXPECT_EQ(handle, c.handleAfter) << "handle " << c.handle;
    }
}

TEST(QXResizableTextAttachmentCell, NoNumberGivesTheFrameBack)
{
    // A null image measures 0 x 0 and so has no usable proportions. Handle 4 is also dragged onto
    // the right edge at x 10, leaving no width, and the constrained result must still be the old
    // frame.
    auto cell = QXResizableTextAttachmentCell::initImageCell(QImage());
    unsigned handle = 4;
    const QRectF frame(0, 0, 10, 10);
    EXPECT_EQ(cell->resizeByMovingHandle(&handle, frame, QPointF(10, 5), true), frame);
    EXPECT_THROW(cell->resizeByMovingHandle(nullptr, frame, QPointF(), false), qv::Exception);
}

TEST(QXResizableTextAttachmentCell, DrawsTheImageInsideTheMarginsAndHandlesOnTheSelection)
{
    auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(20, 20));
    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        // The inner block destroys the painter before the pixels are read and before a second
        // painter opens on the same canvas, since a paint device takes one painter at a time.
        QPainter painter(&canvas);
        cell->drawWithFrame(painter, QRectF(0, 0, 26, 26), 0);
    }
    EXPECT_EQ(canvas.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::red));
    {
        QPainter painter(&canvas);
        cell->drawResizeHandlesWithFrame(painter, QRectF(0, 0, 26, 26));
    }
    // The handle covers the corner, which lies in the margin; (12, 12) is away from all eight
    // handles and keeps the image's red.
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(12, 12), QColor(Qt::red));
}

TEST(QXResizableTextAttachmentCell, ADisplayedSizeCostsAtMostBoundedPixels)
{
    struct Case {
        const char* name;
        QSizeF size;
        QSize pixels; // the pixels the cell keeps
    };
    // A 400 x 300 picture.
    const Case cases[] = {
        { "smaller: one pixel per point", { 200, 150 }, { 200, 150 } },
        { "larger, up to the full-density side", { 2048, 1536 }, { 2048, 1536 } },
        { "much larger: the full-density side, drawn larger", { 8192, 6144 }, { 2048, 1536 } },
        { "another shape, much larger", { 16384, 4096 }, { 2048, 512 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(400, 300));
        ASSERT_TRUE(cell->setDisplayedImageSize(c.size));
        // The longer side is limited to 2048 pixels and the other follows the requested shape:
        // 16384 x 4096 is scaled by 1/8 to 2048 x 512.
        EXPECT_EQ(cell->image().size(), c.pixels);
        // The size in points is the pixels divided by the device pixel ratio, here 2048 / 0.125 =
        // 16384 for the last case, hence the small tolerance.
        EXPECT_NEAR(cell->image().deviceIndependentSize().width(), c.size.width(), 1e-6);
        EXPECT_NEAR(cell->image().deviceIndependentSize().height(), c.size.height(), 1e-6);
        EXPECT_EQ(cell->cellSize(), c.size + QSizeF(6, 6));
        EXPECT_EQ(cell->originalImageSize(), QSizeF(400, 300));
    }
}

TEST(QXResizableTextAttachmentCell, ASizeBeyondTheLargestChangesNothing)
{
    auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(400, 300));
    ASSERT_TRUE(cell->setDisplayedImageSize(QSizeF(200, 150)));
    // Each side is tested against the limit by itself: the second size is too wide by one point,
    // the third only too high.
    for (const QSizeF size : { QSizeF(100000, 75000), QSizeF(QXResizableTextAttachmentCell::MaximumDisplayedSide + 1, 10), QSizeF(10, 1e12) })
        EXPECT_FALSE(cell->setDisplayedImageSize(size)) << size.width() << " x " << size.height();
    EXPECT_EQ(cell->image().deviceIndependentSize(), QSizeF(200, 150)) << "the picture stays as it was";
    // The limit itself is still allowed.
    EXPECT_TRUE(cell->setDisplayedImageSize(QSizeF(QXResizableTextAttachmentCell::MaximumDisplayedSide, 300)));
}

TEST(QXResizableTextAttachmentCell, ArchiveKeepsTheSizeOfAPictureDrawnLargerThanItsPixels)
{
    auto cell = QXResizableTextAttachmentCell::initImageCell(imageOfSize(40, 30));
    // The cell keeps 2048 x 1536 pixels at a ratio of 0.5. Were the ratio lost in the archive, the
    // picture would come back at half its displayed size.
    ASSERT_TRUE(cell->setDisplayedImageSize(QSizeF(4096, 3072)));
    auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(cell));
    ASSERT_TRUE(data);
    auto read = qv::KeyedUnarchiver::unarchivedObjectOfClass<QXResizableTextAttachmentCell>(*data, { "QXResizableTextAttachmentCell" });
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((**read).image().size(), QSize(2048, 1536));
    EXPECT_EQ((**read).image().deviceIndependentSize(), QSizeF(4096, 3072));
}
