/*
 * Shifts points between a window's own coordinates and the screen's by adding or subtracting the
 * global position of the window's origin, and reads the full-screen bit from the style mask.
 */
#include "platform/ui/window/WindowAdditions.h"

#include "platform/ui/window/Window.h"

#include <QRectF>

namespace qv {

QPointF qxConvertPointToScreen(const Window& window, const QPointF& point)
{
    const QRectF rect(point, QSizeF(0, 0));
    return rect.translated(window.mapToGlobal(QPointF(0, 0))).topLeft();
}

QPointF qxConvertPointFromScreen(const Window& window, const QPointF& point)
{
    const QRectF rect(point, QSizeF(0, 0));
    return rect.translated(-window.mapToGlobal(QPointF(0, 0))).topLeft();
}

bool isFullScreen(const Window& window)
{
    return (window.styleMask() & WindowStyleMask::FullScreen) != 0;
}

} // namespace qv
