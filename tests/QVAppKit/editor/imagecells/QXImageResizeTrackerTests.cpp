/*
 * Drives the resizing of an image inside a text view with simulated mouse events, then checks the
 * cell, the tracker and the text. The fixture builds storage, layout manager, container and view
 * around one attachment cell and puts a QXImageResizeTracker on the view. A test reads the cell's
 * frame from the tracker, asks the cell for its selection and handle rectangles, and turns those
 * view coordinates into viewport points for the mouse. Handles are numbered 1 to 8, and 0 means
 * that none is being dragged. The last test needs no view and checks which sizes a cell accepts.
 */
#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/imagecells/QXImageResizeTracker.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTest>

namespace {

// Counts exact matches only, so blends from antialiasing are left out. The area must lie within
// the image, since QImage::pixel has no valid result outside it.
int greyPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // A QColor made from a QRgb is opaque whatever the pixel's alpha, so it can equal the
            // opaque Qt::gray.
            if (QColor(image.pixel(x, y)) == QColor(Qt::gray))
                ++count;
        }
    }
    return count;
}

// A text view over "ab", an image of 40 x 30, "cd"; the image's file holds the same picture.
class ImageResize : public ::testing::Test {
protected:
    ImageResize()
    {
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");

        cell = QXResizableTextAttachmentCell::initImageCell(picture);
        auto attachment = qv::TextAttachment::create(qv::FileWrapper::createRegularFile(png, QStringLiteral("picture.png")));
        attachment->setAttachmentCell(cell);
        storage = qv::TextStorage::create(QStringLiteral("ab"));
        storage->appendAttributedString(*qv::TextAttachment::attributedStringWithAttachment(attachment));
        storage->appendAttributedString(qv::AttributedString(QStringLiteral("cd")));
        manager = qv::LayoutManager::create();
        storage->addLayoutManager(qv::Ref<qv::AbstractLayoutManager>(*manager));
        auto container = qv::TextContainer::create();
        manager->addTextContainer(container);
        view = std::make_unique<qv::TextView>(*container);
        view->resize(400, 200);
        tracker = new QXImageResizeTracker(*view);
        view->show();
    }

    QPoint viewportPoint(const QPointF& viewPoint) const { return view->viewportPointFromView(viewPoint).toPoint(); }

    QRectF imageFrame() const
    {
        std::optional<QRectF> frame = tracker->cellFrameAtIndex(ImageIndex);
        EXPECT_TRUE(frame.has_value());
        return frame.value_or(QRectF());
    }

    void drag(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, viewportPoint(from));
        QTest::mouseMove(view->viewport(), viewportPoint((from + to) / 2));
        // QTest::mouseMove takes no modifiers, so the last move is built by hand with the left
        // button held and the modifiers set; otherwise a drag with shift would arrive as a plain
        // one. sendEvent delivers it before the release follows.
        QMouseEvent move(QEvent::MouseMove, viewportPoint(to), view->viewport()->mapToGlobal(viewportPoint(to)), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, viewportPoint(to));
    }

    // "ab" fills 0 and 1, so the attachment character stands at 2.
    static constexpr qint64 ImageIndex = 2;
    qv::RefPtr<QXResizableTextAttachmentCell> cell;
    qv::RefPtr<qv::TextStorage> storage;
    qv::RefPtr<qv::LayoutManager> manager;
    // Declared after the storage and the manager, and therefore destroyed before them.
    std::unique_ptr<qv::TextView> view;
    QXImageResizeTracker* tracker { nullptr };
};

TEST_F(ImageResize, TheFrameIsTheImageWithItsMarginsOnTheBaseline)
{
    const QRectF frame = imageFrame();
    // 40 x 30 plus 6 in each direction for the margins.
    EXPECT_EQ(frame.size(), QSizeF(46, 36));
    EXPECT_EQ(tracker->imageCellAtIndex(ImageIndex), cell.get());
    EXPECT_EQ(tracker->imageCellAtIndex(0), nullptr);
    // An index past the end of the five characters gives null, as one on plain text does.
    EXPECT_EQ(tracker->imageCellAtIndex(99), nullptr);
}

TEST_F(ImageResize, AClickOnTheImageSelectsItAndDrawsTheHandles)
{
    const QRectF frame = imageFrame();
    const QImage before = view->grab().toImage();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPoint(frame.center()));
    EXPECT_EQ(view->selectedRange(), qv::Range(ImageIndex, 1));
    const QImage after = view->grab().toImage();
    // Each handle's grey frame shows only while the image alone is selected.
    const QRectF selection = cell->selectionRectForBounds(frame);
    for (unsigned handle = 1; handle <= 8; ++handle) {
        SCOPED_TRACE(handle);
        const QRect square = view->viewportRectFromView(QXResizableTextAttachmentCell::handleRect(handle, selection)).toAlignedRect();
        EXPECT_EQ(greyPixels(before, square), 0);
        EXPECT_GT(greyPixels(after, square), 0);
    }
    // The image itself shows inside the margins.
    EXPECT_EQ(QColor(after.pixel(viewportPoint(frame.center()))), QColor(Qt::blue));

    // No handles while a longer range is selected.
    view->setSelectedRange(qv::Range(1, 2));
    const QImage wider = view->grab().toImage();
    EXPECT_EQ(greyPixels(wider, view->viewportRectFromView(selection).toAlignedRect()), 0);
}

TEST_F(ImageResize, DraggingAHandleResizesTheImage)
{
    struct Case {
        const char* name;
        unsigned handle;
        QPointF moveBy;
        Qt::KeyboardModifiers modifiers;
        QSizeF imageSize;
    };
    // Sizes are those of the image without its margins. In the first case the frame goes from 46 x
    // 36 to 66 x 46, and less 6 that is 60 x 40. With shift the frame becomes 86 wide and 86 * 3 /
    // 4 = 64.5 high, which leaves 58.5, rounded to 59.
    const Case cases[] = {
        { "bottom right grows both", 8, { 20, 10 }, Qt::NoModifier, { 60, 40 } },
        { "middle right grows the width", 5, { 30, 0 }, Qt::NoModifier, { 70, 30 } },
        { "bottom middle shrinks the height", 7, { 0, -10 }, Qt::NoModifier, { 40, 20 } },
        { "shift keeps the proportions", 5, { 40, 0 }, Qt::ShiftModifier, { 80, 59 } }, // the frame, margins included, keeps 4:3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(cell->setDisplayedImageSize(QSizeF(40, 30)));
        // The cell changed without an edit to the text, so the storage reports one for the
        // attachment to have it laid out again before the frame is read.
        storage->edited(qv::TextStorageEditActions::EditedAttributes, qv::Range(ImageIndex, 1), 0);
        view->setSelectedRange(qv::Range(ImageIndex, 1));
        const QRectF frame = imageFrame();
        const QRectF handle = QXResizableTextAttachmentCell::handleRect(c.handle, cell->selectionRectForBounds(frame));
        ASSERT_EQ(cell->hitTestForHandleAtPoint(handle.center(), frame), c.handle);
        drag(handle.topLeft() + QPointF(1, 1), handle.topLeft() + QPointF(1, 1) + c.moveBy, c.modifiers);
        // The drawing rectangle is made integral: a fractional baseline may add a point.
        EXPECT_NEAR(cell->image().deviceIndependentSize().width(), c.imageSize.width(), 1);
        EXPECT_NEAR(cell->image().deviceIndependentSize().height(), c.imageSize.height(), 1);
        EXPECT_EQ(cell->originalImageSize(), QSizeF(40, 30));
        EXPECT_EQ(tracker->trackedHandle(), 0u);
        // The text laid out again around the new size.
        EXPECT_EQ(imageFrame().size(), cell->image().deviceIndependentSize() + QSizeF(6, 6));
        // The selection and the text stay as they were.
        EXPECT_EQ(view->selectedRange(), qv::Range(ImageIndex, 1));
        EXPECT_EQ(storage->string(), QStringLiteral("ab") + QChar(0xFFFC) + QStringLiteral("cd"));
    }
}

// Handle 5 is the middle of the right edge and 4 the middle of the left. Once the pointer crosses
// the left edge, the tracked handle switches and the frame keeps a positive width instead of
// turning inside out.
TEST_F(ImageResize, DraggingPastTheOppositeEdgeMirrorsTheHandle)
{
    view->setSelectedRange(qv::Range(ImageIndex, 1));
    const QRectF frame = imageFrame();
    const QRectF handle = QXResizableTextAttachmentCell::handleRect(5, cell->selectionRectForBounds(frame));
    const QPointF from = handle.topLeft() + QPointF(1, 1);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPoint(from));
    EXPECT_EQ(tracker->trackedHandle(), 5u);
    // The y stays that of the press, so only the width can change; the height is checked to be
    // exactly 30 below.
    QTest::mouseMove(view->viewport(), viewportPoint(QPointF(frame.left() - 10, from.y())));
    EXPECT_EQ(tracker->trackedHandle(), 4u);
    EXPECT_GT(tracker->trackedFrame().width(), 0);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPoint(QPointF(frame.left() - 10, from.y())));
    EXPECT_EQ(cell->image().deviceIndependentSize().height(), 30);
    EXPECT_GT(cell->image().width(), 0);
}

TEST_F(ImageResize, APressOutsideTheHandlesOrOnAFixedImageStartsNoDrag)
{
    view->setSelectedRange(qv::Range(ImageIndex, 1));
    const QRectF frame = imageFrame();
    // The handle's rectangle is still computed as before, so the drag starts right on it and only
    // this setting can be what stops it.
    cell->setCanResize(false);
    const QRectF handle = QXResizableTextAttachmentCell::handleRect(8, cell->selectionRectForBounds(frame));
    drag(handle.center(), handle.center() + QPointF(30, 30));
    EXPECT_EQ(cell->image().size(), QSize(40, 30));
    // Resizing is allowed again, so that the next press is turned away by its position alone.
    cell->setCanResize(true);
    // A press on text far from the image moves the caret as usual.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPoint(frame.topLeft() + QPointF(200, 10)));
    EXPECT_EQ(view->selectedRange().length, 0);
    EXPECT_EQ(cell->image().size(), QSize(40, 30));
}

TEST(QXResizableTextAttachmentCellSize, ADisplayedSizeMustBeAPositiveNumber)
{
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    auto cell = QXResizableTextAttachmentCell::initImageCell(picture);
    // NaN compares false with everything and infinity is greater than zero, so a bare check for <=
    // 0 would accept both.
    for (QSizeF bad : { QSizeF(0, 10), QSizeF(10, -1), QSizeF(qQNaN(), 5), QSizeF(5, qInf()) })
        EXPECT_FALSE(cell->setDisplayedImageSize(bad));
    EXPECT_EQ(cell->image().size(), QSize(10, 10));
    ASSERT_TRUE(cell->setDisplayedImageSize(QSizeF(20, 5)));
    // 20 x 5 from a square picture: the setter does not hold the proportions, and the original
    // size stays available.
    EXPECT_EQ(cell->image().size(), QSize(20, 5));
    EXPECT_EQ(cell->originalImageSize(), QSizeF(10, 10));
}

} // namespace
