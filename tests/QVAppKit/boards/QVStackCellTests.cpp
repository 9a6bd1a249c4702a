/*
 * Checks the geometry, hit testing, handle dragging and drawing of QVStackCell without a board
 * around it. The geometry tests use a bare cell whose scale is set first, because the margins
 * follow the scale and separate a frame from the picture inside it. The drawing tests go through
 * PicturedStack, which ties a cell to an item and a red 40 by 30 view and paints into a white
 * image, so single pixels tell what was drawn. Frames given to the cell include the margins: at
 * scale 1 that view fits a 46 by 36 frame.
 */
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "platform/foundation/Exception.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

qv::Ref<QVStackCell> stackCellAtScale(double scale)
{
    auto cell = qv::make<QVStackCell>();
    cell->setScaleFactor(scale);
    return cell;
}

// The side margins agree with twice the scale but never less than 3: 1.5 gives 3, 2.0 gives 4 and
// 3.5 gives 7. The bottom margin exceeds 3 just at the largest scale tried.
TEST(QVStackCell, MarginsFollowTheScale)
{
    struct Case {
        double scale;
        double side, top, bottom;
    };
    const Case cases[] = { { 0.5, 3, 3, 3 }, { 1.0, 3, 3, 3 }, { 1.5, 3, 3, 3 }, { 2.0, 4, 3, 3 }, { 3.5, 7, 3, 4 } };
    for (const Case& c : cases) {
        auto cell = stackCellAtScale(c.scale);
        EXPECT_EQ(cell->leftMargin(), c.side) << c.scale;
        EXPECT_EQ(cell->rightMargin(), c.side) << c.scale;
        EXPECT_EQ(cell->topMargin(), c.top) << c.scale;
        EXPECT_EQ(cell->bottomMargin(), c.bottom) << c.scale;
    }
    EXPECT_EQ(qv::make<QVStackCell>()->leftMargin(), 0); // until a scale is set
}

TEST(QVStackCell, DrawingSelectionAndCellRectanglesFitTogether)
{
    auto cell = stackCellAtScale(2.0);
    // The fractions matter: the picture spans x 20.4 to 120.4 and y 30 to 80.2, so the smallest
    // whole rectangle around it is (20, 30, 101, 51).
    const QRectF picture(20.4, 30, 100, 50.2);
    const QRectF frame = cell->boundsForDrawingRect(picture);
    EXPECT_EQ(frame, QRectF(20 - 4, 30 - 3, 101 + 8, 51 + 6)); // made integral, then grown
    EXPECT_EQ(cell->drawingRectForBounds(frame), QRectF(20, 30, 101, 51));
    // The selection lies 3 points outside the drawing rectangle even where the side margin is 4:
    // 20 - 3 = 17 and 101 + 6 = 107, one point inside the frame at left and right.
    EXPECT_EQ(cell->selectionRectForBounds(frame), QRectF(17, 27, 107, 57));
    EXPECT_EQ(QVScaleRect({ 1, 2, 3, 4 }, 2), QRectF(2, 4, 6, 8));
}

TEST(QVStackCell, HandlesAreHitExactlyWhereTheyAreDrawn)
{
    auto cell = stackCellAtScale(1.0);
    const QRectF frame(0, 0, 106, 66); // drawing rect (3, 3, 100, 60), selection rect (0, 0, 106, 66)
    cell->setCanResize(true);
    cell->setHighlighted(true);
    // Flush with the right edge of the selection and centred on its height: x is 106 - 6 = 100, y
    // is 33 - 3 = 30.
    EXPECT_EQ(cell->handleRect(5, frame), QRectF(100, 30, 6, 6));
    EXPECT_EQ(cell->hitTestForHandle({ 100, 30 }, frame), 5);
    EXPECT_EQ(cell->hitTestForHandle({ 105.9, 35.9 }, frame), 5);
    EXPECT_EQ(cell->hitTestForHandle({ 99.9, 33 }, frame), 0);
    // The far edges are exclusive: the handle covers y 30 up to, but not including, 36.
    EXPECT_EQ(cell->hitTestForHandle({ 103, 36 }, frame), 0);
    EXPECT_EQ(cell->hitTestForHandle({ 1, 1 }, frame), 1);
    EXPECT_EQ(cell->hitTestForHandle({ 105, 65 }, frame), 8);
    EXPECT_EQ(cell->hitTestForHandle({ 50, 62 }, frame), 7);

    EXPECT_EQ(cell->hitTestForHandle({ 110, 30 }, frame), 0); // outside the frame
    // A hit needs the cell both highlighted and resizable, so each is turned off while the other
    // stays on.
    cell->setHighlighted(false);
    EXPECT_EQ(cell->hitTestForHandle({ 1, 1 }, frame), 0);
    cell->setHighlighted(true);
    cell->setCanResize(false);
    EXPECT_EQ(cell->hitTestForHandle({ 1, 1 }, frame), 0);
}

// The call returns the new frame and also rewrites the handle number, since a handle dragged past
// the opposite edge becomes the handle of that edge. A drag made of several steps has to carry the
// new number on.
TEST(QVStackCell, DraggingAHandleResizesAndMirrorsThroughTheOppositeEdge)
{
    auto cell = stackCellAtScale(1.0);
    const QRectF frame(100, 100, 50, 40);
    struct Case {
        int handle;
        QPointF pointer;
        bool constrain;
        QRectF expected;
        int handleAfter;
    };
    // With handle 5 at x 80 the right edge passes the left one at 100, so the frame spans 80 to
    // 100 and the handle becomes 4. Constrained, the larger resulting size wins: for handle 1, x
    // 50 gives width 100 and so height 80, while y 90 alone would give height 50. The opposite
    // corner (150, 140) stays put.
    const Case cases[] = {
        { 5, { 80, 120 }, false, { 80, 100, 20, 40 }, 4 }, // right edge dragged past the left edge
        { 5, { 170, 0 }, false, { 100, 100, 70, 40 }, 5 },
        { 2, { 0, 90 }, false, { 100, 90, 50, 50 }, 2 },
        { 7, { 0, 150 }, false, { 100, 100, 50, 50 }, 7 },
        { 7, { 0, 90 }, false, { 100, 90, 50, 10 }, 2 }, // bottom edge above the top edge
        { 8, { 154, 144 }, false, { 100, 100, 60, 50 }, 8 }, // the pointer counts 6 points right and down
        { 1, { 40, 60 }, false, { 40, 60, 110, 80 }, 1 },
        { 1, { 50, 90 }, true, { 50, 60, 100, 80 }, 1 }, // width rule: the ratio 5:4 stays
        { 1, { 90, 60 }, true, { 50, 60, 100, 80 }, 1 }, // height rule
        { 6, { 160, 150 }, false, { 150, 100, 10, 56 }, 8 },
        { 9, { 0, 0 }, false, frame, 9 },
    };
    for (const Case& c : cases) {
        // A copy, because the call changes it while the failure messages need the number the case
        // started with.
        int handle = c.handle;
        const QRectF result = cell->resizeByMovingHandle(handle, frame, c.pointer, c.constrain);
        EXPECT_EQ(result, c.expected) << "handle " << c.handle;
        EXPECT_EQ(handle, c.handleAfter) << "handle " << c.handle;
    }
}

// Without width and height there is no ratio to keep, and computing one would divide zero by zero;
// the frame comes back unchanged.
TEST(QVStackCell, AConstrainedDragOfAFlatFrameStaysFinite)
{
    auto cell = stackCellAtScale(1.0);
    const QRectF flat(10, 10, 0, 0);
    int handle = 1;
    EXPECT_EQ(cell->resizeByMovingHandle(handle, flat, { 0, 0 }, true), flat);
}

// Members are built in this order and destroyed in reverse: the item needs the object and the cell
// first, and the prototype, handed to the item as a bare pointer, outlives them all.
struct PicturedStack {
    std::unique_ptr<QVStackViewItemContainer> prototype = BoardTesting::makePrototype({ 40, 30 }, Qt::red);
    qv::Ref<qv::Object> object = qv::make<qv::Object>();
    qv::Ref<QVStackCell> cell = qv::make<QVStackCell>();
    qv::Ref<QVStackViewItem> item = qv::make<QVStackViewItem>(object, cell);
    QImage canvas { 200, 200, QImage::Format_ARGB32_Premultiplied };

    PicturedStack()
    {
        cell->setStackViewItem(item.ptr());
        item->setView(prototype.get());
        cell->setScaleFactor(1.0);
        canvas.fill(Qt::white);
    }
    void draw(const QRectF& frame, float opacity = 1.0F)
    {
        QPainter painter(&canvas);
        cell->draw(painter, frame, nullptr, opacity);
    }
};

// Equal cache keys show that an image was kept, not rendered again. The snapshot has the view's
// own size, the scaled picture that of the frame with its margins.
TEST(QVStackCell, PicturesAreCachedAndZoomRescalesTheKeptSnapshot)
{
    PicturedStack stack;
    stack.draw({ 0, 0, 46, 36 });
    ASSERT_TRUE(stack.cell->cacheIsValid());
    const qint64 snapshot = stack.cell->fullImage().cacheKey();
    const qint64 scaled = stack.cell->cachedImage().cacheKey();
    EXPECT_EQ(stack.cell->fullImage().size(), QSize(40, 30));

    stack.draw({ 10, 10, 46, 36 });
    EXPECT_EQ(stack.cell->fullImage().cacheKey(), snapshot);
    EXPECT_EQ(stack.cell->cachedImage().cacheKey(), scaled);

    stack.draw({ 0, 0, 86, 66 }); // a zoom: only the scaled picture is rebuilt
    EXPECT_EQ(stack.cell->fullImage().cacheKey(), snapshot);
    EXPECT_NE(stack.cell->cachedImage().cacheKey(), scaled);
    EXPECT_EQ(stack.cell->cachedImage().size(), QSize(86, 66));

    stack.cell->invalidateCache();
    stack.draw({ 0, 0, 86, 66 });
    EXPECT_NE(stack.cell->fullImage().cacheKey(), snapshot);
}

// Both draws use the same frame, and the second comes out fully red, so the opacity of the first
// does not stick to the cached picture.
TEST(QVStackCell, ThePictureIsCompositedAtTheCellsOpacity)
{
    PicturedStack stack;
    stack.draw({ 0, 0, 46, 36 }, 0.0F);
    EXPECT_EQ(stack.canvas.pixelColor(23, 18), QColor(Qt::white));
    stack.draw({ 0, 0, 46, 36 }, 1.0F);
    EXPECT_EQ(stack.canvas.pixelColor(23, 18), QColor(Qt::red));
    EXPECT_EQ(stack.canvas.pixelColor(1, 18), QColor(Qt::white)); // the margin stays clear
}

TEST(QVStackCell, AHiddenCellDrawsNothingAndAStackWithoutAViewIsAnError)
{
    PicturedStack stack;
    stack.cell->setHidden(true);
    stack.draw({ 0, 0, 46, 36 });
    EXPECT_EQ(stack.canvas.pixelColor(23, 18), QColor(Qt::white));
    EXPECT_FALSE(stack.cell->cacheIsValid());

    stack.cell->setHidden(false);
    stack.item->setView(nullptr);
    try {
        stack.draw({ 0, 0, 46, 36 });
        ADD_FAILURE() << "a stack without a view was drawn";
    } catch (const qv::Exception& error) {
        EXPECT_TRUE(error.reason().contains(QStringLiteral("prototypeView"))) << error.what();
    }
}

} // namespace

namespace {

TEST(QVStackCell, TheShadowFallsOnePointBelowThePictureUnlessTurnedOff)
{
    // A new stack for each pass keeps the shadow of the first off the canvas of the second.
    for (const bool shadow : { true, false }) {
        PicturedStack stack;
        stack.cell->setHasShadow(shadow);
        stack.draw({ 0, 0, 46, 36 });
        // The picture ends at y 33; the shadow row below it is grey, or the canvas shows through.
        EXPECT_EQ(stack.canvas.pixelColor(23, 33) != QColor(Qt::white), shadow) << shadow;
        EXPECT_EQ(stack.canvas.pixelColor(23, 32), QColor(Qt::red));
    }
}

} // namespace
