#pragma once

// The cell that paints one stack on a board: a picture of the stack's item view rendered once off screen
// at full size, scaled to the board's zoom with a drop shadow and composited at the cell's opacity. An
// opaque picture at its own size is kept alone, its shadow drawn beside it on every paint; the picture
// composed with its shadow is then made only for a cell that fades or a zoom that stretches it. The cell
// also draws the selection highlight and the eight resize handles and computes frames while a handle is
// dragged.

#include "QVAppKit/editors/boards/QVStackViewItem.h"

#include "platform/foundation/Object.h"

#include <QImage>
#include <QRectF>

class QPainter;
class QVStackViewCopyPool;
class QWidget;

// The rectangle with origin and size multiplied by `factor`.
QRectF QVScaleRect(const QRectF& rect, double factor);

class QVStackCell : public qv::Object {
public:
    static constexpr double HandleSize = 6;

    QVStackCell();

    QString className() const override { return QStringLiteral("QVStackCell"); }

    QVStackViewItem* stackViewItem() const { return m_stackViewItem.get(); }
    void setStackViewItem(QVStackViewItem* item);
    qv::Object* objectValue() const { return m_objectValue.get(); }
    void setObjectValue(qv::Object* value);

    bool hasShadow() const { return m_hasShadow; }
    void setHasShadow(bool hasShadow);
    bool isHidden() const { return m_isHidden; }
    void setHidden(bool hidden) { m_isHidden = hidden; }
    bool canResize() const { return m_canResize; }
    void setCanResize(bool canResize) { m_canResize = canResize; }
    bool isHighlighted() const { return m_isHighlighted; }
    void setHighlighted(bool highlighted) { m_isHighlighted = highlighted; }

    double scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(double scale);
    double leftMargin() const { return m_leftMargin; }
    double rightMargin() const { return m_rightMargin; }
    double topMargin() const { return m_topMargin; }
    double bottomMargin() const { return m_bottomMargin; }

    void invalidateCache() { m_cacheIsValid = false; }
    bool cacheIsValid() const { return m_cacheIsValid; }
    const QImage& fullImage() const { return m_fullImage; }
    // The picture at the board's scale: with its shadow, or the opaque picture alone (then the full one).
    const QImage& cachedImage() const { return m_cachedImage; }
    // The cached picture on the cell's frame with its shadow, as it is composited when the cell fades;
    // null before the cell is drawn.
    const QImage& shadowedImage();
    double alpha() const { return m_alpha; }

    // Cell frame -> where the picture goes (inset by the margins), and back.
    QRectF drawingRectForBounds(const QRectF& frame) const;
    QRectF boundsForDrawingRect(const QRectF& rect) const;
    QRectF selectionRectForBounds(const QRectF& frame) const;
    // The square of handle 1 to 8 inside the selection rectangle of `frame`.
    QRectF handleRect(int handle, const QRectF& frame) const;

    void draw(QPainter& painter, const QRectF& frame, QWidget* view, float parameter);
    void drawResizeHandles(QPainter& painter, const QRectF& frame) const;
    // The handle (1 to 8) under `point` (in the view's coordinates), or 0.
    int hitTestForHandle(const QPointF& point, const QRectF& frame) const;
    // The frame after dragging `handle` to `point`; `handle` turns into the one now under the pointer
    // when the drag goes through the opposite edge.
    QRectF resizeByMovingHandle(int& handle, const QRectF& frame, const QPointF& point, bool constrain) const;

private:
    void drawInterior(QPainter& painter, const QRectF& frame, QWidget* view);
    // Through the board's pool of copies when there is one.
    void renderFullImage(QVStackViewCopyPool* pool);
    void buildCachedImage(const QRectF& frame);
    // `picture` (of the drawing rectangle's size) with its shadow on a transparent image of the frame.
    QImage composeWithShadow(const QImage& picture) const;
    // The opaque picture kept alone and its shadow, straight on the painter, when that is the same as
    // compositing the shadowed picture; whether it was drawn.
    bool drawPictureAlone(QPainter& painter, QPointF origin);
    QRect shadowOffsetRect(const QRect& picture) const;

    static inline const QColor ShadowColor { 0, 0, 0, 85 };

    qv::WeakPtr<QVStackViewItem> m_stackViewItem;
    qv::RefPtr<qv::Object> m_objectValue;
    bool m_hasShadow { true };
    bool m_isHidden { false };
    bool m_canResize { false };
    bool m_isHighlighted { false };
    double m_scaleFactor { 0 };
    double m_leftMargin { 0 };
    double m_rightMargin { 0 };
    double m_topMargin { 0 };
    double m_bottomMargin { 0 };
    QImage m_fullImage;
    bool m_fullImageIsOpaque { false };
    QImage m_cachedImage;
    bool m_cachedIsComposed { true };
    // The frame's pixels the cached picture was made for, and where the picture lies in it.
    QSize m_cachedFrameSize;
    QRect m_pictureRect;
    QImage m_shadowedImage;
    bool m_cacheIsValid { false };
    double m_alpha { 1.0 };
};
