/*
 * Passes frame constraining and child windows on to the base window, except that while
 * constraining is suspended a requested frame is returned as it is, even if it lies partly off the
 * screen.
 */
#include "platform/ui/tracking/QVInspectableWindow.h"

QRectF QVInspectableWindow::constrainFrameRect(const QRectF& frame, QScreen* screen) const
{
    if (m_constrainingToScreenSuspended)
        return frame;
    return qv::Window::constrainFrameRect(frame, screen);
}

void QVInspectableWindow::addChildWindow(QWidget* child, qv::WindowOrderingMode ordering)
{
    if (QVInterfaceKitVersionNumber < 1504.0 && child && child->geometry().y() > 500000.0 && child->size() == QSize(128, 128)
        && qstrcmp(child->metaObject()->className(), "_NSTextFinderOverlayWindow") == 0)
        return;
    qv::Window::addChildWindow(child, ordering);
}
