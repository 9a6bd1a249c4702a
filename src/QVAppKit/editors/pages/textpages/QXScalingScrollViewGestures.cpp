// Touch gestures of the text pages' scroll view: a pinch zooms the pages live (snapping to a standard
// factor when it ends), whether it comes as the desktop's touchpad zoom gesture or as a two-finger pinch on
// a touch screen (Qt's pinch gesture); a smart magnification fits the page under the fingers to the width.

#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScrollBar>

#include <cmath>

namespace {

// A touch screen's pinch: true when the view took it. Each update carries the factor since the last one.
bool pinchEvent(QXScalingScrollView& view, QGestureEvent& event)
{
    auto* pinch = static_cast<QPinchGesture*>(event.gesture(Qt::PinchGesture));
    if (!pinch || !view.allowsMagnification())
        return false;
    switch (pinch->state()) {
    case Qt::GestureStarted:
        if (!view.inLiveMagnify())
            view.viewWillMagnify();
        view.setLiveMagnification(view.magnification() * pinch->scaleFactor());
        break;
    case Qt::GestureUpdated:
        if (!view.inLiveMagnify()) // a pinch that began while magnification was not allowed
            return false;
        view.setLiveMagnification(view.magnification() * pinch->scaleFactor());
        break;
    case Qt::GestureFinished:
        if (view.inLiveMagnify()) {
            view.setLiveMagnification(view.magnification() * pinch->scaleFactor());
            view.viewDidMagnify();
        }
        break;
    case Qt::GestureCanceled:
        if (view.inLiveMagnify())
            view.viewDidMagnify();
        break;
    default:
        break;
    }
    event.accept(pinch);
    return true;
}

} // namespace

bool QXScalingScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture && pinchEvent(*this, *static_cast<QGestureEvent*>(event)))
        return true;
    if (event->type() != QEvent::NativeGesture)
        return QXScrollView::viewportEvent(event);
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::ZoomNativeGesture:
        if (!m_allowsMagnification)
            return false;
        if (!m_inLiveMagnify)
            viewWillMagnify();
        setLiveMagnification(m_magnification * (1 + gesture->value()));
        gesture->accept(); // the application offers a gesture to the parents until one accepts it
        return true;
    case Qt::EndNativeGesture:
        if (m_inLiveMagnify)
            viewDidMagnify();
        return QXScrollView::viewportEvent(event);
    case Qt::SmartZoomNativeGesture:
        smartMagnifyAtPoint(gesture->position());
        gesture->accept();
        return true;
    default:
        return QXScrollView::viewportEvent(event);
    }
}

void QXScalingScrollView::smartMagnifyAtPoint(QPointF viewportPoint)
{
    auto* pages = dynamic_cast<QVPageView*>(widget());
    if (!pages || !m_allowsMagnification || viewport()->width() <= 0)
        return;
    // In the page view's points.
    const double scale = pages->scale();
    const QPointF origin = pages->mapFrom(viewport(), QPointF(0, 0));
    const QRectF visible(origin / scale, QSizeF(viewport()->size()) / scale);
    const QRectF target = pages->rectForSmartMagnificationAtPoint(pages->mapFrom(viewport(), viewportPoint) / scale, visible);
    const double fit = std::clamp(viewport()->width() / target.width(), MinimumZoom, MaximumZoom);
    setZoomMode(FreeZoom);
    if (std::abs(m_magnification - fit) < 0.01) {
        setZoomFactor(1.0);
        return;
    }
    setZoomFactor(fit);
    horizontalScrollBar()->setValue(int(std::lround(target.left() * m_magnification)));
    verticalScrollBar()->setValue(int(std::lround(target.top() * m_magnification)));
}
