/*
 * Paints a see-through band that lets mouse events pass to what lies beneath.
 */
#include "QVAppKit/editors/cardlist/QXSelectionView.h"

#include <QPainter>

QXSelectionView::QXSelectionView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QXSelectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor band = palette().color(QPalette::Highlight);
    band.setAlphaF(0.2F);
    painter.fillRect(rect(), band);
    band.setAlphaF(0.4F);
    painter.setPen(QPen(band, 1));
    // The half-point inset keeps the whole one-point line inside the bounds.
    painter.drawRect(rect().toRectF().adjusted(0.5, 0.5, -0.5, -0.5));
}
