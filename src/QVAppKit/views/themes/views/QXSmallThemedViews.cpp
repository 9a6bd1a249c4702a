/*
 * Implements three independent small widgets. The panel records the pointer's offset at the press,
 * and each left-button move subtracts that offset to find the window's new corner. The popover
 * colours the palette of its containing window, both when the colour is set and after each show.
 */
#include "QVAppKit/views/themes/views/QXSmallThemedViews.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

QVTransparentPanel::QVTransparentPanel(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

QPoint QVTransparentPanel::constrainedOrigin(const QPoint& globalPointer) const
{
    // With the window at (100, 50) and a press at (130, 60), the offset is (30, 10). Moving the
    // pointer to (200, 5) gives (170, -5), which becomes (170, 0) when the screen's top is 0. The
    // other three sides are not limited.
    QPoint origin = globalPointer - m_initialLocation;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenFrame = screen ? screen->geometry() : QRect();
    if (origin.y() < screenFrame.top())
        origin.setY(screenFrame.top());
    return origin;
}

void QVTransparentPanel::mousePressEvent(QMouseEvent* event)
{
    m_initialLocation = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void QVTransparentPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    move(constrainedOrigin(event->globalPosition().toPoint()));
    event->accept();
}

void QXPopover::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    applyBackgroundColor();
}

void QXPopover::showRelativeToRect(const QRect& rect, QWidget* view, qv::RectEdge preferredEdge)
{
    qv::Popover::showRelativeToRect(rect, view, preferredEdge);
    applyBackgroundColor();
}

void QXPopover::applyBackgroundColor()
{
    QWidget* frame = window();
    // An invalid colour leaves the window's palette as it is.
    if (!frame || !m_backgroundColor.isValid())
        return;
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, m_backgroundColor);
    frame->setPalette(palette);
    frame->update();
}

QVBackgroundImageView::QVBackgroundImageView(QWidget* parent)
    : QWidget(parent)
{
}

void QVBackgroundImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_backgroundImage.isNull())
        painter.drawImage(QRectF(rect()), m_backgroundImage);
    else if (m_backgroundColor.isValid())
        painter.fillRect(event->rect(), m_backgroundColor);
}
