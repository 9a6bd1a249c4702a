/*
 * Lets QScrollArea do its own placement, then sets the document's horizontal position again after
 * each resize, scroll or change of document size.
 */
#include "QVAppKit/views/controls/QXCenteringClipView.h"

#include <QEvent>
#include <QScrollBar>

#include <cmath>

QXCenteringClipView::QXCenteringClipView(QWidget* parent)
    : QScrollArea(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QRectF QXCenteringClipView::constrainBoundsRect(const QRectF& proposed, double documentWidth)
{
    QRectF bounds = proposed;
    // A visible width of 1000 over a document of 600 gives (600 - 1000) / 2 = -200; centerDocument
    // negates that and puts the document at x = 200.
    if (bounds.width() > documentWidth)
        bounds.moveLeft(std::round((documentWidth - bounds.width()) / 2));
    return bounds;
}

QRectF QXCenteringClipView::visibleBounds() const
{
    const QWidget* document = widget();
    if (!document)
        return QRectF(QPointF(0, 0), QSizeF(viewport()->size()));
    // The document's position is the negated scroll offset, so a centred narrow document gives a
    // negative left edge.
    return QRectF(QPointF(-document->x(), -document->y()), QSizeF(viewport()->size()));
}

void QXCenteringClipView::centerDocument()
{
    QWidget* document = widget();
    if (!document)
        return;
    const QRectF proposed(QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()), QSizeF(viewport()->size()));
    const QRectF bounds = constrainBoundsRect(proposed, document->width());
    // For a wider document this is the negated scroll value; the vertical position is kept.
    document->move(-int(bounds.x()), document->y());
}

void QXCenteringClipView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    centerDocument();
}

void QXCenteringClipView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    centerDocument();
}

bool QXCenteringClipView::eventFilter(QObject* watched, QEvent* event)
{
    // The base class handles the event first, so centring has the last word on the position.
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::Resize)
        centerDocument();
    return handled;
}
