/*
 * Paints a highlight bar that leaves mouse events to the widgets beneath.
 */
#include "QVAppKit/editors/cardlist/QXStackDropIndicator.h"

#include <QPainter>

QXStackDropIndicator::QXStackDropIndicator(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QXStackDropIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // In a width of 10 the bar starts at 4.
    painter.fillRect(QRectF((width() - BarWidth) / 2, 0, BarWidth, height()), palette().color(QPalette::Highlight));
}
