#pragma once

// Resizes images in a text view by their handles. Watches the view's viewport: a press on a handle of the
// selected image starts a resize (any other press is the view's, which selects a picture or drags it),
// each move asks the cell for the frame the handle now asks for (keeping the image's own proportions
// while Shift is held, or always when the tracker keeps proportions), and the release shows the image at
// that size and tells the text storage, so the text lays out again.
//
// With a resize handler the image follows the drag live, goes back to its size before the drag on
// release, and the handler makes the one change of size (through the view's change check and undo).

#include "platform/foundation/Range.h"
#include "platform/ui/Forward.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class QMouseEvent;
class QXResizableTextAttachmentCell;

class QXImageResizeTracker : public QObject {
public:
    // Owned by the view (a child of it); watches its viewport.
    explicit QXImageResizeTracker(qv::TextView& view);
    // The tracker a view owns, or null.
    static QXImageResizeTracker* trackerOfView(const qv::TextView& view);

    // The resizable image cell of the character at `index`, or null.
    QXResizableTextAttachmentCell* imageCellAtIndex(qint64 index) const;
    // Where the view draws the cell of the character at `index` (view coordinates); none without layout.
    std::optional<QRectF> cellFrameAtIndex(qint64 index) const;

    // Called on release with the image's index and its new size, in place of resizing it here.
    void setResizeHandler(std::function<void(qint64 index, QSizeF size)> handler) { m_resizeHandler = std::move(handler); }
    void setKeepsProportions(bool keeps) { m_keepsProportions = keeps; }

    // The handle being dragged (0 when none) and the frame it asks for so far.
    unsigned trackedHandle() const { return m_handle; }
    QRectF trackedFrame() const { return m_frame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mousePressed(QMouseEvent& event);
    void mouseDragged(QMouseEvent& event);
    void mouseReleased(QMouseEvent& event);
    void showImageAtSize(QXResizableTextAttachmentCell& cell, QSizeF size);
    QSizeF imageSizeForFrame(const QXResizableTextAttachmentCell& cell) const;

    QPointer<qv::TextView> m_view;
    qint64 m_index { -1 };
    unsigned m_handle { 0 };
    QRectF m_frame;
    QPointF m_grabOffset;
    QSizeF m_sizeBeforeDrag;
    bool m_keepsProportions { false };
    std::function<void(qint64 index, QSizeF size)> m_resizeHandler;
};
