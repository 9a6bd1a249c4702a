#include "QVAppKit/editors/editor/imagecells/QXImageResizeTracker.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QMouseEvent>

#include <cmath>

namespace {

// The point at which dragging `handle` leaves `frame` as it is. A press anywhere on a handle drags from
// there, so the image does not jump by the distance between the press and that point.
QPointF restingPointOfHandle(unsigned handle, const QRectF& frame, const QPointF& press)
{
    const double size = QXResizableTextAttachmentCell::HandleSize;
    const double left = frame.left(), top = frame.top(), right = frame.right(), bottom = frame.bottom();
    switch (handle) {
    case 1: return { left, top };
    case 2: return { press.x(), top };
    case 3: return { right, top };
    case 4: return { left, press.y() };
    case 5: return { right, press.y() };
    case 6: return { left, bottom - size };
    case 7: return { press.x(), bottom };
    case 8: return { right - size, bottom - size };
    default: return press;
    }
}

} // namespace

QXImageResizeTracker::QXImageResizeTracker(qv::TextView& view)
    : QObject(&view)
    , m_view(&view)
{
    view.viewport()->installEventFilter(this);
}

QXImageResizeTracker* QXImageResizeTracker::trackerOfView(const qv::TextView& view)
{
    // The class has no meta-object of its own, so the children are told apart by their C++ type.
    for (QObject* child : view.children()) {
        if (auto* tracker = dynamic_cast<QXImageResizeTracker*>(child))
            return tracker;
    }
    return nullptr;
}

QXResizableTextAttachmentCell* QXImageResizeTracker::imageCellAtIndex(qint64 index) const
{
    qv::TextStorage* storage = m_view ? m_view->textStorage() : nullptr;
    if (!storage || index < 0 || index >= storage->length())
        return nullptr;
    auto* attachment = storage->attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
    if (!attachment)
        return nullptr;
    return dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get());
}

std::optional<QRectF> QXImageResizeTracker::cellFrameAtIndex(qint64 index) const
{
    QXResizableTextAttachmentCell* cell = imageCellAtIndex(index);
    qv::LayoutManager* layout = m_view ? m_view->layoutManager() : nullptr;
    if (!cell || !layout)
        return std::nullopt;
    layout->ensureLayoutForCharacterRange(qv::Range(index, 1));
    const QRectF line = layout->lineFragmentRectForGlyphAtIndex(index);
    if (line.isEmpty())
        return std::nullopt;
    const QPointF glyph = line.topLeft() + layout->locationForGlyphAtIndex(index);
    return cell->cellFrame(line, glyph, index).translated(m_view->textContainerOrigin());
}

bool QXImageResizeTracker::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse events are looked at: others (the viewport hidden while the view is being destroyed) must not
    // reach the view, which by then is no longer a text view.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (!m_view || watched != m_view->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePressed(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove:
        if (m_handle == 0)
            return false;
        mouseDragged(static_cast<QMouseEvent&>(*event));
        return true;
    case QEvent::MouseButtonRelease:
        if (m_handle == 0)
            return false;
        mouseReleased(static_cast<QMouseEvent&>(*event));
        return true;
    default:
        return false;
    }
}

bool QXImageResizeTracker::mousePressed(QMouseEvent& event)
{
    m_handle = 0;
    if (event.button() != Qt::LeftButton || (event.modifiers() & ~Qt::ShiftModifier) || !m_view->textStorage())
        return false;
    const QPointF point = m_view->viewPointFromViewport(event.position());
    const qv::Range selected = m_view->selectedRanges().size() == 1 ? m_view->selectedRange() : qv::Range(qv::NotFound, 0);
    if (selected.length == 1) {
        QXResizableTextAttachmentCell* cell = imageCellAtIndex(selected.location);
        const std::optional<QRectF> frame = cellFrameAtIndex(selected.location);
        if (cell && frame) {
            if (const unsigned handle = cell->hitTestForHandleAtPoint(point, *frame)) {
                m_index = selected.location;
                m_handle = handle;
                m_frame = *frame;
                m_grabOffset = restingPointOfHandle(handle, *frame, point) - point;
                m_sizeBeforeDrag = cell->image().deviceIndependentSize();
                return true;
            }
        }
    }
    // Anywhere else the press is the text view's: it selects the picture (so its handles show) or drags it.
    return false;
}

void QXImageResizeTracker::mouseDragged(QMouseEvent& event)
{
    QXResizableTextAttachmentCell* cell = imageCellAtIndex(m_index);
    if (!cell) {
        m_handle = 0;
        return;
    }
    const QPointF point = m_view->viewPointFromViewport(event.position()) + m_grabOffset;
    const bool constrain = m_keepsProportions || (event.modifiers() & Qt::ShiftModifier);
    m_frame = cell->resizeByMovingHandle(&m_handle, m_frame, point, constrain);
    if (m_resizeHandler && event.type() == QEvent::MouseMove)
        showImageAtSize(*cell, imageSizeForFrame(*cell));
}

QSizeF QXImageResizeTracker::imageSizeForFrame(const QXResizableTextAttachmentCell& cell) const
{
    QSizeF size = cell.drawingRectForBounds(m_frame).size();
    // The frame holds the margins too: the picture itself keeps its original proportions.
    const QSizeF original = cell.originalImageSize();
    if (m_keepsProportions && !original.isEmpty())
        size.setHeight(std::max(1.0, std::round(size.width() * original.height() / original.width())));
    return size;
}

void QXImageResizeTracker::showImageAtSize(QXResizableTextAttachmentCell& cell, QSizeF size)
{
    qv::TextStorage* storage = m_view->textStorage();
    if (!storage || !cell.setDisplayedImageSize(size))
        return;
    // The cell's size changed: the character's line lays out again.
    storage->beginEditing();
    storage->edited(qv::TextStorageEditActions::EditedAttributes, qv::Range(m_index, 1), 0);
    storage->endEditing();
    m_view->viewport()->update();
}

void QXImageResizeTracker::mouseReleased(QMouseEvent& event)
{
    mouseDragged(event);
    const unsigned handle = std::exchange(m_handle, 0u);
    QXResizableTextAttachmentCell* cell = imageCellAtIndex(m_index);
    qv::TextStorage* storage = m_view->textStorage();
    if (!cell || !storage || handle == 0)
        return;
    const QSizeF imageSize = imageSizeForFrame(*cell);
    if (m_resizeHandler) {
        // Back to the size before the drag; the handler makes the one undoable change.
        showImageAtSize(*cell, m_sizeBeforeDrag);
        m_resizeHandler(m_index, imageSize);
        return;
    }
    showImageAtSize(*cell, imageSize);
}
