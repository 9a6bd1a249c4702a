/*
 * Keeps two sizes apart: the size the picture is shown at, held by the base cell's image and its
 * pixel ratio, and the original size, which only guides proportional resizing. Drawing and hit
 * testing derive their rectangles through one chain, from cell bounds to drawing rectangle to
 * selection rectangle to handle squares, so a handle answers where it is drawn. For a drag, the
 * hit test yields a handle number, resizeByMovingHandle turns it and a pointer position into a
 * frame and perhaps another number, and setDisplayedImageSize makes the picture for a chosen size.
 */
#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/textview/TextView.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

// The name is the same string className() returns; the two must change together.
static const qv::ClassRegistration<QXResizableTextAttachmentCell> QXResizableTextAttachmentCellRegistration(QStringLiteral("QXResizableTextAttachmentCell"));

namespace {

constexpr double DefaultMargin = 3.0;
// Equal to the default margin, so for a cell on whole coordinates the selection rectangle
// coincides with the cell's bounds and the handles lie within them.
constexpr double SelectionOutset = 3.0;
using QXPictureSize::FullDensitySide;

// Where a handle goes when the pointer crosses the opposite edge.
constexpr std::array<unsigned, 9> HorizontalMirror { 0, 3, 2, 1, 5, 4, 8, 7, 6 };
// Left and right middle handles map to themselves here, as the top and bottom ones do in the other
// table, so both tables can be applied in turn: 1 becomes 3, then 8.
constexpr std::array<unsigned, 9> VerticalMirror { 0, 6, 7, 8, 4, 5, 1, 2, 3 };

// The point lies in the rectangle: left and top edges inside, right and bottom edges outside.
bool pointInRect(const QPointF& point, const QRectF& rect)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

QRectF integralRect(const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return {};
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

enum class Lead { Width,
    Height,
    None };

// Which dimension leads for a corner handle dragged by (dx, dy) from its corner.
Lead cornerLead(unsigned handle, double dx, double dy)
{
    switch (handle) {
    case 3:
        // Right and down from the top right corner widens the picture but flattens it, so the
        // width, the side that grows, leads; left and up is the reverse.
        if (dy >= 0 && dx >= 0)
            return Lead::Width;
        if (dy <= 0 && dx <= 0)
            return Lead::Height;
        break;
    case 6:
        if (dx <= 0 && dy >= 0)
            return Lead::Width;
        if (dx >= 0 && dy >= 0)
            return Lead::Height;
        break;
    case 8:
        if (dx >= 0 && dy <= 0)
            return Lead::Width;
        if (dx <= 0 && dy >= 0)
            return Lead::Height;
        break;
    }
    return std::abs(dy) > std::abs(dx) ? Lead::Width : Lead::Height;
}

} // namespace

// The original size is in points, not pixels: 400 x 200 pixels at a pixel ratio of 2 count as 200
// x 100. A null image gives 0 x 0.
QXResizableTextAttachmentCell::QXResizableTextAttachmentCell(const QImage& image)
    : qv::TextAttachmentCell(image)
    , m_canResize(true)
    , m_originalImageSize(image.isNull() ? QSizeF(0, 0) : image.deviceIndependentSize())
    , m_leftMargin(DefaultMargin)
    , m_rightMargin(DefaultMargin)
    , m_topMargin(DefaultMargin)
    , m_bottomMargin(DefaultMargin)
{
}

// The constructor takes the original size from the image as shown, which differs after a resize,
// so the stored value must be assigned afterwards. A field added to the class needs its own line
// here.
qv::Ref<QXResizableTextAttachmentCell> QXResizableTextAttachmentCell::copy() const
{
    auto cell = initImageCell(image());
    cell->m_canResize = m_canResize;
    cell->m_originalImageSize = m_originalImageSize;
    cell->m_leftMargin = m_leftMargin;
    cell->m_rightMargin = m_rightMargin;
    cell->m_topMargin = m_topMargin;
    cell->m_bottomMargin = m_bottomMargin;
    cell->m_resourceIdentifier = m_resourceIdentifier;
    return cell;
}

void QXResizableTextAttachmentCell::setImage(const QImage& image)
{
    qv::TextAttachmentCell::setImage(image);
    m_originalImageSize = image.isNull() ? QSizeF(0, 0) : image.deviceIndependentSize();
}

QSizeF QXResizableTextAttachmentCell::cellSize() const
{
    const QSizeF size = qv::TextAttachmentCell::cellSize();
    return QSizeF(size.width() + m_leftMargin + m_rightMargin, size.height() + m_topMargin + m_bottomMargin);
}

QPointF QXResizableTextAttachmentCell::cellBaselineOffset() const
{
    // Text coordinates grow downwards here: lowering the cell by its bottom margin puts the image's
    // bottom edge on the baseline.
    const QPointF offset = qv::TextAttachmentCell::cellBaselineOffset();
    return QPointF(offset.x(), offset.y() + m_bottomMargin);
}

// With margins of 3, bounds at x 10.5 and 106 wide inset to 13.5 and 100 wide, then round out to
// 13 and 101 wide: a fractional origin widens the drawing by a point.
QRectF QXResizableTextAttachmentCell::drawingRectForBounds(const QRectF& bounds) const
{
    return integralRect(QRectF(bounds.x() + m_leftMargin, bounds.y() + m_topMargin, bounds.width() - m_leftMargin - m_rightMargin,
        bounds.height() - m_topMargin - m_bottomMargin));
}

// Undoes drawingRectForBounds exactly only if that had nothing to round and the rectangle is not
// empty; the 13 and 101 wide from above lead back to 10 and 107, not 10.5 and 106.
QRectF QXResizableTextAttachmentCell::boundsForDrawingRect(const QRectF& drawingRect) const
{
    const QRectF integral = integralRect(drawingRect);
    return QRectF(integral.x() - m_leftMargin, integral.y() - m_topMargin, integral.width() + m_leftMargin + m_rightMargin,
        integral.height() + m_topMargin + m_bottomMargin);
}

QRectF QXResizableTextAttachmentCell::selectionRectForBounds(const QRectF& bounds) const
{
    return drawingRectForBounds(bounds).adjusted(-SelectionOutset, -SelectionOutset, SelectionOutset, SelectionOutset);
}

// The squares lie inside the selection rectangle, flush with its edges, not centred on them: on
// one 106 wide at x 0, handles 1, 2 and 3 start at 0, 50 and 100.
QRectF QXResizableTextAttachmentCell::handleRect(unsigned handle, const QRectF& s)
{
    const double x = s.x(), y = s.y(), w = s.width(), h = s.height();
    const double half = HandleSize / 2;
    QPointF origin;
    switch (handle) {
    case 1: origin = { x, y }; break;
    case 2: origin = { x + w / 2 - half, y }; break;
    case 3: origin = { x + w - HandleSize, y }; break;
    case 4: origin = { x, y + h / 2 - half }; break;
    case 5: origin = { x + w - HandleSize, y + h / 2 - half }; break;
    case 6: origin = { x, y + h - HandleSize }; break;
    case 7: origin = { x + w / 2 - half, y + h - HandleSize }; break;
    case 8: origin = { x + w - HandleSize, y + h - HandleSize }; break;
    default: return {};
    }
    return QRectF(origin, QSizeF(HandleSize, HandleSize));
}

void QXResizableTextAttachmentCell::drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex) const
{
    qv::TextAttachmentCell::drawWithFrame(painter, drawingRectForBounds(frame), characterIndex);
}

void QXResizableTextAttachmentCell::drawWithFrameInLayout(QPainter& painter, const QRectF& frame, qint64 characterIndex, qv::AbstractLayoutManager& layoutManager) const
{
    drawWithFrame(painter, frame, characterIndex);
    // Handles need the selection, which is reached through the layout's text containers and their
    // views; with another kind of layout manager only the image is drawn.
    auto* layout = dynamic_cast<qv::LayoutManager*>(&layoutManager);
    if (!m_canResize || !layout)
        return;
    for (const qv::Ref<qv::TextContainer>& container : layout->textContainers()) {
        auto* view = dynamic_cast<qv::TextView*>(container->textView());
        if (!view || view->selectedRanges().size() != 1)
            continue;
        const qv::Range selected = view->selectedRange();
        // Returning at the first view that matches keeps the handles from being drawn again for a
        // second view of the same layout.
        if (selected.location == characterIndex && selected.length == 1) {
            drawResizeHandlesWithFrame(painter, frame);
            return;
        }
    }
}

bool QXResizableTextAttachmentCell::setDisplayedImageSize(QSizeF size)
{
    // Comparisons with NaN are false, so the range tests alone would let it through; it has to be
    // refused by name.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 1 || size.height() < 1)
        return false;
    if (size.width() > MaximumDisplayedSide || size.height() > MaximumDisplayedSide)
        return false;
    QImage source;
    if (qv::TextAttachment* owner = attachment(); owner && owner->fileWrapper())
        source = QImage::fromData(owner->fileWrapper()->regularFileContents());
    // Reached when there is no attachment, no file, or a file that Qt cannot read as an image.
    if (source.isNull())
        source = image();
    if (source.isNull())
        return false;
    // One pixel per point, up to a longest side of `FullDensitySide` points; beyond that the picture
    // gets no more pixels than that or than its source has, drawn larger (through the pixel ratio), so
    // a huge size costs little memory.
    const double sourceFit = std::min(source.width() / size.width(), source.height() / size.height());
    // With a full-density side of 2048, a source of 4000 x 3000 shown at 1000 x 750 gets density
    // 1, one pixel per point. At 4096 x 3072 the source allows 0.977 and the limit 0.5; the larger
    // wins and the source's own pixels are used. A source of 100 x 75 at that size gets 0.5, so
    // 2048 x 1536 pixels.
    const double density = std::min(1.0, std::max(sourceFit, FullDensitySide / std::max(size.width(), size.height())));
    // At least one pixel each way: at density 0.2 a side of one point would round to none and
    // leave no image.
    const QSize pixels(std::max(1, int(std::lround(size.width() * density))), std::max(1, int(std::lround(size.height() * density))));
    QImage shown = pixels == source.size() ? source : source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (shown.isNull())
        return false; // the picture stays as it was
    // Set in every case, as a source taken from the shown image can still carry the ratio of an
    // earlier size. At 0.5, 2048 pixels measure 4096 points.
    shown.setDevicePixelRatio(density);
    // The base method, because this class's own setImage would replace the original size with the
    // one just asked for.
    qv::TextAttachmentCell::setImage(shown);
    return true;
}

void QXResizableTextAttachmentCell::drawResizeHandlesWithFrame(QPainter& painter, const QRectF& frame) const
{
    const QRectF selection = selectionRectForBounds(frame);
    // Saved and restored so that the grey pen and white brush do not carry over into what the
    // caller draws next.
    painter.save();
    painter.setPen(QPen(Qt::gray, 1.0));
    painter.setBrush(Qt::white);
    for (unsigned handle = 1; handle <= 8; ++handle)
        painter.drawRect(handleRect(handle, selection));
    painter.restore();
}

unsigned QXResizableTextAttachmentCell::hitTestForHandleAtPoint(const QPointF& point, const QRectF& cellRect) const
{
    // With margins under 3 points the handles stick out of the cell, and their outer parts fail
    // this test.
    if (!m_canResize || !pointInRect(point, cellRect))
        return 0;
    const QRectF selection = selectionRectForBounds(cellRect);
    // On a small picture the squares overlap and the lower number wins: on a selection 9 wide,
    // handle 1 covers 0 to 6 and handle 2 covers 1.5 to 7.5, so x 2 along the top gives 1.
    for (unsigned handle = 1; handle <= 8; ++handle) {
        if (pointInRect(point, handleRect(handle, selection)))
            return handle;
    }
    return 0;
}

// Works in four steps whose order matters: the size the pointer asks for, possibly negative; the
// proportions; the origin that keeps the opposite side in place; and last the turning of negative
// sizes into positive ones with a mirrored handle.
QRectF QXResizableTextAttachmentCell::resizeByMovingHandle(unsigned* handlePtr, const QRectF& frame, const QPointF& point, bool constrain) const
{
    QV_ASSERT_PARAMETER(handlePtr != 0);
    unsigned* const handle = handlePtr;
    const double x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    const double px = point.x(), py = point.y();
    double newWidth = w, newHeight = h;
    Lead lead = Lead::None;
    switch (*handle) {
    case 1:
        newWidth = x + w - px;
        newHeight = y + h - py;
        // The side whose edge moved further outwards leads. Dragged inwards by 20 across and 10
        // down, -20 is not above -10, so the height leads.
        lead = (x - px) > (y - py) ? Lead::Width : Lead::Height;
        break;
    case 2:
        newHeight = y + h - py;
        lead = Lead::Height;
        break;
    case 3:
        newWidth = px - x;
        newHeight = y + h - py;
        lead = cornerLead(3, px - (x + w), py - y);
        break;
    case 4:
        newWidth = x + w - px;
        lead = Lead::Width;
        break;
    case 5:
        newWidth = px - x;
        lead = Lead::Width;
        break;
    case 6:
        newWidth = x + w - px;
        newHeight = py + HandleSize - y;
        lead = cornerLead(6, px - x, py + HandleSize - (y + h));
        break;
    case 7:
        newHeight = py - y;
        lead = Lead::Height;
        break;
    case 8:
        // The point is taken as the top left corner of the handle's square, so the frame ends 6
        // points beyond it: a frame of 100 x 50 at the origin keeps its size for a point at (94,
        // 44).
        newWidth = px + HandleSize - x;
        newHeight = py + HandleSize - y;
        lead = cornerLead(8, px + HandleSize - (x + w), py + HandleSize - (y + h));
        break;
    default:
        return frame;
    }
    // Proportions come from the original size, not from the frame, so an earlier distortion goes
    // away: with an original of 200 x 100, a width of 150 gives a height of 75. An original of 0 x
    // 0 gives NaN, which the check at the end catches.
    if (constrain) {
        const double ow = m_originalImageSize.width(), oh = m_originalImageSize.height();
        if (lead == Lead::Width)
            newHeight = newWidth * oh / ow;
        else if (lead == Lead::Height)
            newWidth = newHeight * ow / oh;
    }

    // Needs the final size, so it follows the proportions. A side handle grows the other dimension
    // evenly about its middle: going from 100 x 50 to 150 x 75 by handle 5 moves y up by 12.5.
    double newX = x, newY = y;
    switch (*handle) {
    case 1:
        newX = x + w - newWidth;
        newY = y + h - newHeight;
        break;
    case 2:
        newX = x + (w - newWidth) / 2;
        newY = py;
        break;
    case 3: newY = y + h - newHeight; break;
    case 4:
        newX = x + w - newWidth;
        newY = y + (h - newHeight) / 2;
        break;
    case 5: newY = y + (h - newHeight) / 2; break;
    case 6: newX = x + w - newWidth; break;
    default: break;
    }

    unsigned newHandle = *handle;
    // Handle 5 of a frame at x 0 dragged to -30 gives width -30, which becomes handle 4, x -30 and
    // width 30. With constrained proportions both sides turn negative together, so a corner handle
    // passes through both tables.
    if (newWidth < 0) {
        newHandle = HorizontalMirror[newHandle];
        newWidth = -newWidth;
        newX -= newWidth;
    }
    if (newHeight < 0) {
        newHandle = VerticalMirror[newHandle];
        newHeight = -newHeight;
        newY -= newHeight;
    }
    *handle = newHandle;
    if (std::isnan(newWidth) || std::isnan(newHeight) || std::isnan(newX) || std::isnan(newY))
        return frame;
    return QRectF(newX, newY, newWidth, newHeight);
}

void QXResizableTextAttachmentCell::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    // The platform cell keeps no archive of its own: the image travels here, as PNG.
    if (!image().isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image().save(&buffer, "PNG");
        coder.encodeData(png, QStringLiteral("image"));
        // PNG keeps no pixel ratio: a picture drawn larger than its pixels says at what size.
        if (image().devicePixelRatio() != 1.0)
            coder.encodeSize(image().deviceIndependentSize(), QStringLiteral("displayedImageSize"));
    }
    coder.encodeBool(m_canResize, QStringLiteral("canResize"));
    coder.encodeSize(m_originalImageSize, QStringLiteral("originalImageSize"));
    // Margins are kept as 32-bit floats in the archive.
    coder.encodeDouble(double(float(m_leftMargin)), QStringLiteral("leftMargin"));
    coder.encodeDouble(double(float(m_rightMargin)), QStringLiteral("rightMargin"));
    coder.encodeDouble(double(float(m_topMargin)), QStringLiteral("topMargin"));
    coder.encodeDouble(double(float(m_bottomMargin)), QStringLiteral("bottomMargin"));
    // Written only when not null, so that a cell without a resource reads back as null and not as
    // an empty string.
    if (!m_resourceIdentifier.isNull())
        coder.encodeString(m_resourceIdentifier, QStringLiteral("resourceIdentifier"));
}

void QXResizableTextAttachmentCell::initWithCoder(qv::KeyedUnarchiver& coder)
{
    const QByteArray png = coder.decodeDataForKey(QStringLiteral("image"));
    if (!png.isEmpty()) {
        QImage decoded = QImage::fromData(png, "PNG");
        const QSizeF shown = coder.containsValueForKey(QStringLiteral("displayedImageSize")) ? coder.decodeSizeForKey(QStringLiteral("displayedImageSize")) : QSizeF();
        // The width alone sets the ratio and the height follows from the pixels: 2048 pixels shown
        // 4096 wide give 0.5. Without the key the default QSizeF has width -1 and fails the test,
        // so the ratio stays as decoded.
        if (!decoded.isNull() && std::isfinite(shown.width()) && shown.width() >= 1 && shown.width() <= MaximumDisplayedSide)
            decoded.setDevicePixelRatio(decoded.width() / shown.width());
        // The base method again: the original size has its own key, read below.
        qv::TextAttachmentCell::setImage(decoded);
    }
    m_canResize = coder.decodeBoolForKey(QStringLiteral("canResize"));
    m_originalImageSize = coder.decodeSizeForKey(QStringLiteral("originalImageSize"));
    m_leftMargin = double(float(coder.decodeDoubleForKey(QStringLiteral("leftMargin"))));
    m_rightMargin = double(float(coder.decodeDoubleForKey(QStringLiteral("rightMargin"))));
    m_topMargin = double(float(coder.decodeDoubleForKey(QStringLiteral("topMargin"))));
    m_bottomMargin = double(float(coder.decodeDoubleForKey(QStringLiteral("bottomMargin"))));
    m_resourceIdentifier = coder.containsValueForKey(QStringLiteral("resourceIdentifier"))
        ? coder.decodeStringForKey(QStringLiteral("resourceIdentifier"))
        : QString();
}
