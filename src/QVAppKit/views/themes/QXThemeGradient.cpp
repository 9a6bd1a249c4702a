#include "QVAppKit/views/themes/QXThemeGradient.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

bool QXThemeGradient::isUniform() const
{
    for (const QGradientStop& stop : stops)
        if (stop.second != stops.first().second)
            return false;
    return true;
}

void QXThemeGradient::drawInRect(QPainter& painter, const QRectF& rect, double angle) const
{
    if (stops.isEmpty() || rect.isEmpty())
        return;
    // The direction as the user sees it, in the painter's downward y.
    const double radians = angle * std::numbers::pi / 180.0;
    const QPointF direction(std::cos(radians), -std::sin(radians));
    // The gradient line spans the rectangle's extent along that direction, through its centre.
    const double halfExtent = (std::abs(direction.x()) * rect.width() + std::abs(direction.y()) * rect.height()) / 2.0;
    const QPointF centre = rect.center();
    QLinearGradient gradient(centre - direction * halfExtent, centre + direction * halfExtent);
    gradient.setStops(stops);
    painter.fillRect(rect, gradient);
}
