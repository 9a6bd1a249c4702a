/*
 * Fills the widget with its palette's window colour at 92 percent opacity and draws the border
 * over it; the setters store their value and schedule a repaint.
 */
#include "QuorvelApp/editors/outline/controls/QXBorderedEffectView.h"

#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"

#include <QPainter>

QXBorderedEffectView::QXBorderedEffectView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void QXBorderedEffectView::setBorderMask(unsigned mask)
{
    // Bits combine: 5 is 1 + 4, top and bottom.
    m_borderMask = mask;
    update();
}

void QXBorderedEffectView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void QXBorderedEffectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    background.setAlphaF(0.92f);
    painter.fillRect(rect(), background);
    QXDrawBorder(painter, m_borderMask, QRectF(rect()), m_borderColor);
}
