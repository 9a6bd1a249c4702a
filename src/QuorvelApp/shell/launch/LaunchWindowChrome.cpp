#include "QuorvelApp/shell/launch/LaunchWindowChrome.h"

#include <QMouseEvent>
#include <QScreen>

#include <utility>

LaunchWindow::LaunchWindow(const QString& title)
{
    setTitle(title);
}

void LaunchWindow::mousePressEvent(QMouseEvent* event)
{
    // Only a press on the background itself moves the window; controls take their own presses.
    m_dragging = event->button() == Qt::LeftButton;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    qv::Window::mousePressEvent(event);
}

void LaunchWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    qv::Window::mouseMoveEvent(event);
}

void LaunchWindow::showEvent(QShowEvent* event)
{
    // In the middle of the screen the first time, wherever the window manager would have put it.
    if (!std::exchange(m_placed, true)) {
        if (const QScreen* shownOn = screen()) {
            const QRect area = shownOn->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    qv::Window::showEvent(event);
}
