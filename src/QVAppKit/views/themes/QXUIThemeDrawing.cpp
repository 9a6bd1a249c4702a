/*
 * Builds the outlines of the vector icons as painter paths and paints them filled, stroked or
 * embossed. A drawing first opens an ArtworkSpace, which turns the painter's y axis upwards, then
 * combines shapes with boolean path operations and hands the result to a painting function. The
 * shape builders keep no state and touch no painter. emboss() depends on the flipped axis, since
 * its shadow offsets are negative in order to point down the screen.
 */
#include "QVAppKit/views/themes/QXUIThemeDrawing.h"

#include "QVAppKit/views/themes/QXUITheme.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace QXUIThemeDrawing {

// Artwork point (x, y) lands at (left + x, bottom - y): in a 24-point box at the origin, (2, 2)
// lands at (2, 22). The artwork is not scaled to the frame. save() has to come first so that the
// destructor's restore() also undoes the flip.
ArtworkSpace::ArtworkSpace(QPainter& painter, const QRectF& frame)
    : m_painter(painter)
{
    m_painter.save();
    m_painter.translate(frame.left(), frame.bottom());
    m_painter.scale(1, -1);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
}

ArtworkSpace::~ArtworkSpace() { m_painter.restore(); }

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    path.closeSubpath();
    return path;
}

QPainterPath rectangle(double x, double y, double width, double height)
{
    QPainterPath path;
    path.addRect(x, y, width, height);
    return path;
}

QPainterPath oval(double x, double y, double width, double height)
{
    QPainterPath path;
    path.addEllipse(x, y, width, height);
    return path;
}

QPainterPath circle(QPointF centre, double radius) { return oval(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius); }

QPainterPath roundedRectangle(double x, double y, double width, double height, double radius)
{
    QPainterPath path;
    path.addRoundedRect(x, y, width, height, radius, radius);
    return path;
}

QPainterPath plus(double x, double y, double size, double thickness)
{
    // Centres each bar across the other: size 28 and thickness 6 give 11, so both bars cover 11 to
    // 17 of the box.
    const double offset = (size - thickness) / 2;
    QPainterPath path = rectangle(x, y + offset, size, thickness).united(rectangle(x + offset, y, thickness, size));
    return path.simplified();
}

QPainterPath textPath(const QString& text, const QFont& font, QPointF origin)
{
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, text);
    // Glyph outlines come y-down; turn them upright about the baseline.
    return QTransform::fromTranslate(origin.x(), origin.y()).scale(1, -1).map(glyphs);
}

QPainterPath circularArrow(QPointF centre, double outerRadius, double thickness)
{
    const double inner = outerRadius - thickness;
    // The end is 185 degrees plus a full turn, so the band sweeps 295 degrees and leaves 185 to
    // 250 open.
    const double start = 250, end = 545; // degrees, anticlockwise: open at the lower left
    QPainterPath ring;
    const QRectF outerBox(centre.x() - outerRadius, centre.y() - outerRadius, 2 * outerRadius, 2 * outerRadius);
    const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    // Qt's angles run anticlockwise on screen (y down); in y-up artwork they run clockwise, so negate.
    ring.arcMoveTo(outerBox, -start);
    ring.arcTo(outerBox, -start, -(end - start));
    // The inner arc runs backwards, so the band closes as a single outline with straight ends.
    ring.arcTo(innerBox, -end, end - start);
    ring.closeSubpath();
    // The arrowhead at the left end, pointing along the turn (down there).
    const double radians = end * std::numbers::pi / 180;
    const QPointF radial(std::cos(radians), std::sin(radians));
    const QPointF tangent(-std::sin(radians), std::cos(radians));
    const double middle = (outerRadius + inner) / 2;
    const QPointF base = centre + radial * middle;
    // The head is 2.2 thicknesses wide at its base and so overhangs the band on both sides; its
    // tip lies 1.3 thicknesses further along the turn.
    const double half = thickness * 1.1;
    QPainterPath head = polygon({ base + radial * half, base - radial * half, base + tangent * (thickness * 1.3) });
    return ring.united(head).simplified();
}

QPainterPath gear(QPointF centre, double innerRadius, double outerRadius, int teeth, double holeRadius)
{
    QPainterPath body;
    const int steps = teeth * 4;
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * std::numbers::pi * i / steps;
        // Four steps make one tooth: inner, outer, outer, inner. Eight teeth give 32 corners,
        // 11.25 degrees apart.
        const double radius = (i % 4 == 1 || i % 4 == 2) ? outerRadius : innerRadius;
        const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        if (i == 0)
            body.moveTo(point);
        else
            body.lineTo(point);
    }
    body.closeSubpath();
    return body.subtracted(circle(centre, holeRadius));
}

QPainterPath stopwatch(QPointF origin, double size)
{
    const double scale = size / 13.0;
    const QPointF centre = origin + QPointF(6.5, 6.5) * scale;
    QPainterPath ring = circle(centre, 6.5 * scale).subtracted(circle(centre, 5.5 * scale));
    // Cuts the gap: the rectangle spans 4.5 to 7.5 above the centre and so passes right through
    // the ring, which lies between 5.5 and 6.5.
    ring = ring.subtracted(rectangle(centre.x() - 1 * scale, centre.y() + 4.5 * scale, 2 * scale, 3 * scale));
    QPainterPath hand = polygon({ centre + QPointF(-0.6, -0.6) * scale, centre + QPointF(0.6, 0.6) * scale, centre + QPointF(-3.2, 3.8) * scale });
    return ring.united(hand).united(circle(centre, 1.0 * scale));
}

void fill(QPainter& painter, const QPainterPath& path, const QColor& color) { painter.fillPath(path, color); }

void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, double width)
{
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

void emboss(QPainter& painter, const QPainterPath& shape, Emboss style)
{
    const QPointF offset = style == Emboss::A ? QPointF(0.1, -0.6) : QPointF(0.1, -1.1);
    const QColor dropShadow(255, 255, 255, style == Emboss::A ? 128 : 102);
    const QColor innerShadow(0, 0, 0, style == Emboss::A ? 96 : 64);
    // Only the sliver outside the shape is painted, so the translucent white never lies under the
    // fill's antialiased interior. The inner shadow must follow the fill, which would otherwise
    // cover it.
    painter.fillPath(shape.translated(offset).subtracted(shape), dropShadow);
    painter.fillPath(shape, QXUITheme::toolbarFillColor());
    // The inner shadow: the part of the shape that the shape moved by the offset leaves uncovered.
    painter.fillPath(shape.subtracted(shape.translated(offset)), innerShadow);
}

} // namespace QXUIThemeDrawing
