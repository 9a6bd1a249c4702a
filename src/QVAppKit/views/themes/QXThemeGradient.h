#pragma once

// A linear gradient of colour stops (locations 0 to 1), drawn across a rectangle at an angle in degrees
// measured as the user sees it: 0 runs left to right, 90 bottom to top, 270 (or -90) top to bottom.

#include <QColor>
#include <QGradientStops>
#include <QRectF>

class QPainter;

struct QXThemeGradient {
    QGradientStops stops;

    QXThemeGradient() = default;
    QXThemeGradient(const QColor& start, const QColor& end)
        : stops { { 0.0, start }, { 1.0, end } }
    {
    }
    explicit QXThemeGradient(QGradientStops gradientStops)
        : stops(std::move(gradientStops))
    {
    }

    // No stops: "no gradient".
    bool isNull() const { return stops.isEmpty(); }
    QColor startColor() const { return stops.isEmpty() ? QColor() : stops.first().second; }
    QColor endColor() const { return stops.isEmpty() ? QColor() : stops.last().second; }
    // Every stop of the same colour: draws as one flat colour.
    bool isUniform() const;

    void drawInRect(QPainter& painter, const QRectF& rect, double angle) const;

    bool operator==(const QXThemeGradient&) const = default;
};
