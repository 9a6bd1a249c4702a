#pragma once

// Drawing helpers of the vector icons: the artwork's own coordinates (points, y up, origin at the lower
// left of its frame), shape builders and the embossed look of the toolbar symbols.

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace QXUIThemeDrawing {

// While it lives the painter draws in the artwork's coordinates for `frame` (given in the painter's own),
// antialiased; the painter's state is restored afterwards.
class ArtworkSpace {
public:
    ArtworkSpace(QPainter& painter, const QRectF& frame);
    ~ArtworkSpace();
    ArtworkSpace(const ArtworkSpace&) = delete;
    ArtworkSpace& operator=(const ArtworkSpace&) = delete;

private:
    QPainter& m_painter;
};

inline QColor rgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}
inline QColor flatGrey() { return rgb(0.345, 0.345, 0.345); }
inline QColor templateGrey() { return rgb(0.408, 0.408, 0.408); }
inline QColor chevronGrey() { return rgb(0.45, 0.45, 0.45); }
inline QColor grayColor() { return rgb(0.5, 0.5, 0.5); }
inline QColor darkGrayColor() { return rgb(1 / 3.0, 1 / 3.0, 1 / 3.0); }

QPainterPath polygon(std::initializer_list<QPointF> points);
QPainterPath rectangle(double x, double y, double width, double height);
QPainterPath oval(double x, double y, double width, double height);
QPainterPath circle(QPointF centre, double radius);
QPainterPath roundedRectangle(double x, double y, double width, double height, double radius);
// A plus of two bars of `thickness` across the box (x, y, size, size).
QPainterPath plus(double x, double y, double size, double thickness);
// The outline of `text` in `font` with its baseline starting at `origin`, upright in y-up coordinates.
QPainterPath textPath(const QString& text, const QFont& font, QPointF origin);
// A ring open at the lower left whose left end is an arrowhead pointing down.
QPainterPath circularArrow(QPointF centre, double outerRadius, double thickness);
// A gear of `teeth` teeth between the two radii, with a round hole.
QPainterPath gear(QPointF centre, double innerRadius, double outerRadius, int teeth, double holeRadius);
// A stopwatch dial in the 13-point box at `origin`: a ring open near the top and a hand to the upper left.
QPainterPath stopwatch(QPointF origin, double size);

void fill(QPainter& painter, const QPainterPath& path, const QColor& color);
void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, double width);

// The two embossed looks of the toolbar symbols: a white drop shadow below and a dark inner shadow along
// the inside of the top edge, over a fill of the toolbar fill colour.
enum class Emboss { A,
    B };
void emboss(QPainter& painter, const QPainterPath& shape, Emboss style);

} // namespace QXUIThemeDrawing
