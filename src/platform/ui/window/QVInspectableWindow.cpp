/*
 * Skips Window's screen constraint while suspended; Window::setFrame asks here, so the flag
 * affects later calls only.
 */
#include "platform/ui/window/QVInspectableWindow.h"

namespace qv {

QRectF QVInspectableWindow::constrainFrameRect(const QRectF& frame, QScreen* screen) const
{
    if (m_constrainingToScreenSuspended)
        return frame;
    return Window::constrainFrameRect(frame, screen);
}

} // namespace qv
