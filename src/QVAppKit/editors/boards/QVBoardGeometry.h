#pragma once

// Rectangle rules the board's cells share.

#include <QRectF>
#include <QSize>

#include <cmath>

namespace QVBoardGeometry {

// The smallest rectangle of whole points holding `rect`; an empty one becomes the zero rectangle.
inline QRectF integralRect(const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return {};
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return { left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top };
}

// The pointer's test: left and top edges inside, right and bottom edges outside.
inline bool mouseInRect(const QPointF& point, const QRectF& rect)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

// The pixels an image needs to hold a size in points.
inline QSize pixelSize(const QSizeF& size)
{
    return { static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())) };
}

} // namespace QVBoardGeometry
