#include "platform/ui/window/WindowAdditions.h"

#include "platform/ui/window/Window.h"

#include <QRectF>

namespace QVWPAdditions {

QPointF qxConvertPointToScreen(const qv::Window& window, const QPointF& point)
{
    const QRectF rect(point, QSizeF(0, 0));
    return rect.translated(window.mapToGlobal(QPointF(0, 0))).topLeft();
}

QPointF qxConvertPointFromScreen(const qv::Window& window, const QPointF& point)
{
    const QRectF rect(point, QSizeF(0, 0));
    return rect.translated(-window.mapToGlobal(QPointF(0, 0))).topLeft();
}

bool isFullScreen(const qv::Window& window)
{
    return (window.styleMask() & qv::WindowStyleMask::FullScreen) != 0;
}

} // namespace QVWPAdditions
