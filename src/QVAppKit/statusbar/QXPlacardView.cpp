/*
 * Draws a short title as a status bar label and runs an action when it is pressed. The setters
 * store a value and ask for a repaint; they don't change the size, so a caller that wants the
 * width to follow a new title calls sizeToFit afterwards. Painting shortens a title that is too
 * long for the current width.
 */
#include "QVAppKit/statusbar/QXPlacardView.h"

#include "QVAppKit/themes/QXThemeRegistry.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QXPlacardView::QXPlacardView(QWidget* parent)
    : QWidget(parent)
{
    QFont small = font();
    small.setPointSizeF(9);
    setFont(small);
    // Comes after the font is set, since sizeHint measures with it.
    resize(sizeHint());
}

void QXPlacardView::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void QXPlacardView::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    update();
}

void QXPlacardView::setTitleAlignment(Qt::Alignment alignment)
{
    m_titleAlignment = alignment;
    update();
}

void QXPlacardView::setDrawsBorder(bool draws)
{
    m_drawsBorder = draws;
    update();
}

void QXPlacardView::setShouldDrawArrows(bool draws)
{
    m_shouldDrawArrows = draws;
    update();
}

void QXPlacardView::sizeToFit()
{
    // Rounded up so the last letter is not cut: a title 40.3 wide gives 41 + 12 = 53, an empty one
    // 15 + 12 = 27.
    const qreal textWidth = m_title.isEmpty() ? 15 : std::ceil(QFontMetricsF(font()).horizontalAdvance(m_title));
    const int width = int(textWidth) + padding;
    if (width != this->width())
        resize(width, height());
}

QSize QXPlacardView::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal textWidth = m_title.isEmpty() ? 15 : std::ceil(metrics.horizontalAdvance(m_title));
    return { int(textWidth) + padding, int(std::ceil(metrics.height())) + 4 };
}

void QXPlacardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border line on whole pixels; with antialiasing it
    // would otherwise blur over two.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_drawsBorder) {
        painter.setPen(QXThemeRegistry::currentTheme().statusBorderColor());
        painter.drawRoundedRect(bounds, 3, 3);
    }
    QRectF textRect = QRectF(rect()).adjusted(padding / 2.0, 0, -padding / 2.0, 0);
    if (m_shouldDrawArrows) {
        // Up and down arrows at the right edge, as a pop-up shows.
        const qreal x = textRect.right() - 4;
        const qreal y = bounds.center().y();
        QPainterPath arrows;
        arrows.moveTo(x - 3, y - 1.5);
        arrows.lineTo(x, y - 4.5);
        arrows.lineTo(x + 3, y - 1.5);
        arrows.moveTo(x - 3, y + 1.5);
        arrows.lineTo(x, y + 4.5);
        arrows.lineTo(x + 3, y + 1.5);
        painter.setPen(QPen(m_titleColor, 1.2));
        painter.drawPath(arrows);
        // The arrows span from 7 to 1 left of the old right edge, so taking off 10 leaves a gap of
        // 3 between them and the title.
        textRect.setRight(textRect.right() - 10);
    }
    painter.setPen(m_titleColor);
    const QString shown = QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, int(m_titleAlignment | Qt::AlignVCenter), shown);
}

void QXPlacardView::mousePressEvent(QMouseEvent* event)
{
    // Shift is masked out, so Alt with Shift still counts as Alt alone, while Ctrl with Alt runs
    // the action.
    const Qt::KeyboardModifiers chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->button() != Qt::LeftButton || chord == Qt::AltModifier || !m_action) {
        // Alt alone: the press belongs to the bar.
        event->ignore();
        return;
    }
    event->accept();
    m_action(*this);
}
