/*
 * Keeps a stack's picture in stages, so that a repaint redoes as little as possible: the full
 * picture at unscaled size, the cached one fitted to the current frame, and a shadowed one made on
 * demand. draw() stores the opacity and hands over to drawInterior(), which takes the board's
 * scale first, since the margins behind every rectangle come from it, and then rebuilds the stages
 * that are out of date. Setters that change what is shown mark the cache invalid, while a change
 * of scale is noticed later by comparing frame sizes. The handle methods share the same margins,
 * so drawing, hit testing and resizing agree on where a handle is.
 */
#include "QVAppKit/editors/boards/QVStackCell.h"

#include "QVAppKit/editors/boards/QVBoardGeometry.h"
#include "QVAppKit/editors/boards/QVImageOpacity.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"
#include "QVAppKit/views/themes/QXPathBuilders.h"
#include "platform/foundation/Exception.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

QRectF QVScaleRect(const QRectF& rect, double factor)
{
    return { rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor };
}

QVStackCell::QVStackCell() = default;

// The item is held weakly: the cell does not keep it alive, and drawing has to allow for a null
// item.
void QVStackCell::setStackViewItem(QVStackViewItem* item)
{
    if (item != m_stackViewItem.get())
        m_cacheIsValid = false;
    m_stackViewItem = item;
}

void QVStackCell::setObjectValue(qv::Object* value)
{
    // Setting the same object again also discards the picture, since its contents may have changed
    // while the pointer did not.
    m_cacheIsValid = false;
    m_objectValue = qv::RefPtr<qv::Object>(value);
}

void QVStackCell::setHasShadow(bool hasShadow)
{
    // An invalid cache makes the next draw render the full picture again, not just its shadow.
    if (hasShadow != m_hasShadow)
        m_cacheIsValid = false;
    m_hasShadow = hasShadow;
}

// The margins leave room around the picture for the shadow and the selection rim, and never fall
// below 3. At scale 1 all four are 3; at scale 4 the sides are 8, the bottom 4 and the top still
// 3. The cache stays valid, because the full picture does not depend on the scale and
// drawInterior() sees the changed frame size by itself.
void QVStackCell::setScaleFactor(double scale)
{
    if (scale == m_scaleFactor)
        return;
    m_scaleFactor = scale;
    m_leftMargin = m_rightMargin = std::max(3.0, std::ceil(2 * scale));
    m_topMargin = 3;
    m_bottomMargin = std::max(3.0, std::ceil(scale));
}

QRectF QVStackCell::drawingRectForBounds(const QRectF& frame) const
{
    return QVBoardGeometry::integralRect({ frame.x() + m_leftMargin, frame.y() + m_topMargin, frame.width() - m_leftMargin - m_rightMargin,
        frame.height() - m_topMargin - m_bottomMargin });
}

// Layout uses this to turn a picture's place into a cell frame, so the margins must already belong
// to the current scale: call setScaleFactor() first.
QRectF QVStackCell::boundsForDrawingRect(const QRectF& rect) const
{
    const QRectF r = QVBoardGeometry::integralRect(rect);
    return { r.x() - m_leftMargin, r.y() - m_topMargin, r.width() + m_leftMargin + m_rightMargin, r.height() + m_topMargin + m_bottomMargin };
}

QRectF QVStackCell::selectionRectForBounds(const QRectF& frame) const
{
    return drawingRectForBounds(frame).adjusted(-3, -3, 3, 3);
}

// Handles are numbered row by row, skipping the centre: 1 to 3 along the top, 4 and 5 at the
// sides, 6 to 8 along the bottom. Each square lies wholly inside the selection rectangle: for one
// of 100 by 50 at the origin, handle 5 starts at (94, 22).
QRectF QVStackCell::handleRect(int handle, const QRectF& frame) const
{
    const QRectF s = selectionRectForBounds(frame);
    const double left = s.left(), midX = s.center().x() - HandleSize / 2, right = s.right() - HandleSize;
    const double top = s.top(), midY = s.center().y() - HandleSize / 2, bottom = s.bottom() - HandleSize;
    static constexpr int columns[] = { 0, 1, 2, 0, 2, 0, 1, 2 };
    static constexpr int rows[] = { 0, 0, 0, 1, 1, 2, 2, 2 };
    QV_ASSERT_PARAMETER(handle >= 1 && handle <= 8);
    const double xs[] = { left, midX, right };
    const double ys[] = { top, midY, bottom };
    return { xs[columns[handle - 1]], ys[rows[handle - 1]], HandleSize, HandleSize };
}

// Only a highlighted, resizable cell has handles to hit, which matches when draw() shows them. On
// a small frame where squares overlap, the lowest number wins.
int QVStackCell::hitTestForHandle(const QPointF& point, const QRectF& frame) const
{
    if (!m_canResize || !QVBoardGeometry::mouseInRect(point, frame) || !m_isHighlighted)
        return 0;
    for (int handle = 1; handle <= 8; ++handle) {
        if (QVBoardGeometry::mouseInRect(point, handleRect(handle, frame)))
            return handle;
    }
    return 0;
}

// Works in four steps: the new size from the pointer, the other side from the proportions if
// constrained, the origin that holds the opposite edge or the middle, and last the mirroring of
// negative sizes. Dragging handle 5 of a 100 by 50 frame at the origin to x = 150, constrained,
// gives 150 by 75 at (0, -12.5): the height follows and grows evenly about the middle. A handle
// outside 1 to 8 returns the frame unchanged.
QRectF QVStackCell::resizeByMovingHandle(int& handle, const QRectF& frame, const QPointF& point, bool constrain) const
{
    if (handle < 1 || handle > 8)
        return frame;
    const double x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    const double maxX = x + w, maxY = y + h;
    double px = point.x(), py = point.y();
    if (handle == 6 || handle == 8)
        py += HandleSize;
    if (handle == 8)
        px += HandleSize;

    // Which side a constrained corner keeps, from how far the pointer went past each edge.
    const auto cornerRule = [](double dx, double dy, bool widthWhenXGrows) {
        const bool widthFirst = widthWhenXGrows ? (dx >= 0 && dy >= 0) : (dx <= 0 && dy >= 0);
        const bool heightNext = widthWhenXGrows ? (dx <= 0 && dy <= 0) : (dx >= 0 && dy >= 0);
        if (widthFirst)
            return true;
        if (heightNext)
            return false;
        // In the remaining quadrants the side with the smaller overshoot leads. Handle 3 of a 100
        // by 100 frame pulled 10 right and 30 up keeps the width, giving 110 by 110.
        return std::abs(dy) > std::abs(dx);
    };

    // Sizes are signed here: a pointer past the opposite edge gives a negative one, which the
    // origin step below relies on and the mirroring then turns round.
    double nw = w, nh = h;
    bool byWidth = true;
    switch (handle) {
    case 1:
        nw = maxX - px, nh = maxY - py, byWidth = (x - px) > (y - py);
        break;
    case 2:
        nh = maxY - py, byWidth = false;
        break;
    case 3:
        nw = px - x, nh = maxY - py, byWidth = cornerRule(px - maxX, py - y, true);
        break;
    case 4:
        nw = maxX - px;
        break;
    case 5:
        nw = px - x;
        break;
    case 6:
        nw = maxX - px, nh = py - y, byWidth = cornerRule(px - x, py - maxY, false);
        break;
    case 7:
        nh = py - y, byWidth = false;
        break;
    case 8: {
        nw = px - x, nh = py - y;
        const double dx = px - maxX, dy = py - maxY;
        byWidth = (dx >= 0 && dy <= 0) || (!(dx <= 0 && dy >= 0) && std::abs(dy) > std::abs(dx));
        break;
    }
    }
    // The leading side is kept and the other follows from the old proportions; a negative size
    // carries its sign over, so both sides may flip together.
    if (constrain) {
        if (byWidth)
            nh = h * nw / w;
        else
            nw = w * nh / h;
    }

    QPointF origin;
    switch (handle) {
    case 1:
        origin = { maxX - nw, maxY - nh };
        break;
    case 2:
        origin = { x + (w - nw) / 2, py };
        break;
    case 3:
        origin = { x, maxY - nh };
        break;
    case 4:
        origin = { maxX - nw, y + (h - nh) / 2 };
        break;
    case 5:
        origin = { x, y + (h - nh) / 2 };
        break;
    case 6:
        origin = { maxX - nw, y };
        break;
    default:
        origin = { x, y };
        break;
    }

    int newHandle = handle;
    // A negative width means that the drag crossed the opposite side. Handle 5 of a frame from x =
    // 0 dragged to x = -20 gives a width of -20, which becomes 20 with the origin at -20, and the
    // handle turns into 4. Index 0 of the table is unused because handles start at 1.
    if (nw < 0) {
        nw = -nw;
        origin.rx() -= nw;
        static constexpr int mirrored[] = { 0, 3, 2, 1, 5, 4, 8, 7, 6 };
        newHandle = mirrored[newHandle];
    }
    // Applied after the horizontal flip, to the handle it produced, so a corner dragged through
    // both edges ends diagonally opposite: 1 becomes 3, then 8.
    if (nh < 0) {
        nh = -nh;
        origin.ry() -= nh;
        static constexpr int mirrored[] = { 0, 6, 7, 8, 4, 5, 1, 2, 3 };
        newHandle = mirrored[newHandle];
    }
    handle = newHandle;
    // A constrained drag of a frame with no width or height divides by zero, giving infinity or
    // NaN; the old frame is returned instead.
    if (!std::isfinite(nw) || !std::isfinite(nh) || !std::isfinite(origin.x()) || !std::isfinite(origin.y()))
        return frame;
    return { origin, QSizeF(nw, nh) };
}

void QVStackCell::draw(QPainter& painter, const QRectF& frame, QWidget* view, float parameter)
{
    if (m_isHidden)
        return;
    // Stored before drawing because drawInterior() and drawPictureAlone() both read it.
    m_alpha = parameter;
    drawInterior(painter, frame, view);
    // Drawn after the picture, so the handles lie on top of it and do not fade with it.
    if (m_canResize && m_isHighlighted)
        drawResizeHandles(painter, frame);
}

void QVStackCell::drawResizeHandles(QPainter& painter, const QRectF& frame) const
{
    painter.save();
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(Qt::white);
    for (int handle = 1; handle <= 8; ++handle)
        painter.drawRect(handleRect(handle, frame).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void QVStackCell::drawInterior(QPainter& painter, const QRectF& frame, QWidget* view)
{
    auto* board = dynamic_cast<QVStackView*>(view);
    // Must come before any rectangle is computed: a new cell has scale 0 and no margins until
    // then.
    if (board)
        setScaleFactor(board->scaleFactor());
    // The rim is a filled shape under the picture. Only what extends 3 units beyond an opaque
    // picture remains visible; a translucent one lets it show through.
    if (m_isHighlighted) {
        const QPainterPath rim = QXPathBuilders::bezierPathWithRoundedRect(selectionRectForBounds(frame), 4.0);
        painter.fillPath(rim, view ? view->palette().color(QPalette::Highlight) : QColor(Qt::blue));
    }
    const bool sameSize = m_cachedFrameSize == QVBoardGeometry::pixelSize(frame.size());
    if (m_cacheIsValid && !sameSize && board && board->isZoomSettling()) {
        // Mid-zoom the picture it has is stretched by the painter; it is drawn anew once the zoom settles.
        painter.save();
        painter.setOpacity(m_alpha);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frame, shadowedImage());
        painter.restore();
        return;
    }
    // A valid cache of the wrong size needs only a new fitted picture from the full one. An
    // invalid cache, or one without a full picture, is rendered afresh, and the data source is
    // told beforehand so that it can prepare the object.
    if (!(m_cacheIsValid && sameSize)) {
        if (!(m_cacheIsValid && !m_fullImage.isNull())) {
            if (board && m_stackViewItem)
                board->stackWillBePictured(m_stackViewItem->representedObject());
            renderFullImage(board ? &board->copyPool() : nullptr);
        }
        buildCachedImage(frame);
    }
    painter.save();
    painter.setOpacity(m_alpha);
    // The direct route comes first for a picture kept alone; when it declines it has drawn
    // nothing, and the composed picture is used.
    if (m_cachedIsComposed || !drawPictureAlone(painter, frame.topLeft()))
        painter.drawImage(frame.topLeft(), shadowedImage());
    painter.restore();
}

// Tries the cheapest source first: the pool's picturer for this kind of view, or without one the
// prototype's own pictureOf(). A null picture from either leads to rendering a copy of the
// prototype. The size is the item's unscaled one, so the result serves all zoom levels.
void QVStackCell::renderFullImage(QVStackViewCopyPool* pool)
{
    QVStackViewItem* item = m_stackViewItem.get();
    QVStackViewItemContainer* prototypeView = item ? item->view() : nullptr;
    // The item may be gone or have no view; neither can be pictured.
    QV_ASSERT_PARAMETER(prototypeView);
    const QSize size = QVBoardGeometry::pixelSize(item->targetBounds().size());
    // Kinds that draw their pictures directly need no copy at all.
    const QVStackPicturer* picturer = pool ? pool->picturerOf(*prototypeView) : nullptr;
    // At least one pixel each way, since an empty size would give a null image that nothing can be
    // painted on.
    const QSize pictureSize = size.expandedTo({ 1, 1 });
    if (QImage picture = picturer ? picturer->picture(item->representedObject(), pictureSize) : prototypeView->pictureOf(item->representedObject(), pictureSize);
        !picture.isNull()) {
        m_fullImage = picture;
        m_fullImageIsOpaque = QVImageIsOpaque(m_fullImage);
        return;
    }
    // The shared prototype is never touched: a private copy shows this stack's object.
    std::unique_ptr<QVStackViewItemContainer> ownCopy;
    if (!pool)
        ownCopy = prototypeView->makeCopy();
    QVStackViewItemContainer* copy = pool ? &pool->copyOf(*prototypeView) : ownCopy.get();
    // A pooled copy is used for one stack after another, so both its object and its size must be
    // set before each rendering.
    copy->setObjectValue(&item->representedObject());
    copy->resize(size);
    QImage image(size.expandedTo({ 1, 1 }), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    copy->render(&image);
    m_fullImage = image;
    m_fullImageIsOpaque = QVImageIsOpaque(m_fullImage);
}

// The shift is downwards only. Scale 2 moves the shadow two pixels; scale 0.25 would round to none
// and still moves it one.
QRect QVStackCell::shadowOffsetRect(const QRect& picture) const
{
    return picture.translated(0, std::max(1, qRound(m_scaleFactor)));
}

void QVStackCell::buildCachedImage(const QRectF& frame)
{
    m_cachedFrameSize = QVBoardGeometry::pixelSize(frame.size()).expandedTo({ 1, 1 });
    const QRectF drawing = drawingRectForBounds(frame);
    const QSize size = drawing.size().toSize().expandedTo({ 1, 1 });
    // Relative to the frame's corner, so the cache survives a move of the cell: with a frame at
    // (10, 20) and a drawing rectangle at (13, 23), the picture lies at (3, 3).
    m_pictureRect = QRect(QPoint(qRound(drawing.x() - frame.x()), qRound(drawing.y() - frame.y())), size);
    // It was composed from the former cached picture and would otherwise be shown again at the old
    // size.
    m_shadowedImage = QImage();
    m_cacheIsValid = true;
    // An opaque picture that needs no scaling is kept alone: its shadow is drawn beside it when painted.
    if (m_fullImage.size() == size && m_fullImageIsOpaque) {
        // QImage shares its data, so this copies no pixels.
        m_cachedImage = m_fullImage;
        m_cachedIsComposed = false;
        return;
    }
    // Unscaled at full size. A zoom step scales only the pictures painted; bilinear filtering is fast and
    // good enough down to half size, where area averaging takes over.
    // Scaled once here, so the shadow and the picture both draw it one to one.
    QImage picture = m_fullImage;
    if (picture.size() != size && m_scaleFactor < 0.5) {
        picture = m_fullImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (picture.size() != size) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter scaler(&picture);
        scaler.setRenderHint(QPainter::SmoothPixmapTransform);
        scaler.drawImage(QRect(QPoint(0, 0), size), m_fullImage);
    }
    m_cachedImage = composeWithShadow(picture);
    m_cachedIsComposed = true;
}

QImage QVStackCell::composeWithShadow(const QImage& picture) const
{
    QImage composed(m_cachedFrameSize, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    if (m_hasShadow) {
        // The picture's silhouette in black at one third, a scaled point lower (at least one pixel): the
        // picture drawn alone there, then tinted.
        const QRect shadow = shadowOffsetRect(m_pictureRect);
        // The order matters: tinting affects everything inside the shadow's rectangle, so the real
        // picture may only be drawn afterwards. SourceIn keeps the coverage already there, so a
        // pixel with alpha 128 gets a shadow alpha of about 43 (85 × 128 / 255). Without the
        // return to SourceOver the picture would be cut to that coverage.
        painter.drawImage(shadow, picture);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shadow, ShadowColor);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.drawImage(m_pictureRect, picture);
    painter.end();
    return composed;
}

// A composed cache is already the answer. A picture kept alone is composed here on first need and
// held until the cache is rebuilt or drawPictureAlone() succeeds.
const QImage& QVStackCell::shadowedImage()
{
    if (m_cachedIsComposed || m_cachedImage.isNull())
        return m_cachedImage;
    if (m_shadowedImage.isNull())
        m_shadowedImage = composeWithShadow(m_cachedImage);
    return m_shadowedImage;
}

bool QVStackCell::drawPictureAlone(QPainter& painter, QPointF origin)
{
    // Only where the result is the same as the composed picture's: drawn whole, over what is there, at
    // whole pixels with nothing but a shift.
    const QTransform& transform = painter.deviceTransform();
    const auto whole = [](double value) { return value == std::round(value); };
    // A false return comes before any painting, so the caller can still draw the composed picture
    // without doubling anything.
    if (m_alpha != 1.0 || transform.type() > QTransform::TxTranslate || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || !whole(origin.x()) || !whole(origin.y()) || !whole(transform.dx()) || !whole(transform.dy()))
        return false;
    // A fading or stretched cell's composed picture is not needed any longer.
    m_shadowedImage = QImage();
    const QRect picture = m_pictureRect.translated(origin.toPoint());
    if (m_hasShadow) {
        // The picture is opaque: of its shadow only the rows below it show.
        const QRect shadow = shadowOffsetRect(picture);
        // With the picture in rows 3 to 52 and a shift of 2, the shadow ends at row 54 and only
        // rows 53 and 54 are filled. The maximum covers a picture shorter than the shift, where
        // the shadow starts below a gap.
        painter.fillRect(QRect(QPoint(shadow.left(), std::max(shadow.top(), picture.bottom() + 1)), shadow.bottomRight()), ShadowColor);
    }
    painter.drawImage(picture.topLeft(), m_cachedImage);
    return true;
}
