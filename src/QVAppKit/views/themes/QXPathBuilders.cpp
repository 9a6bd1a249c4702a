/*
 * Builds QPainterPath outlines: one shape around a run of rectangles, a rounded rectangle, folder
 * shapes and a sheet with a curved lower edge. The outline around rectangles gathers snapped
 * corner points and rounds each one from where the path has got to, so the points must come in
 * order around the shape. The folder and sheet shapes go through a small builder that maps each
 * point before adding it. The functions keep no state, and an empty list of rectangles gives an
 * empty path.
 */
#include "QVAppKit/views/themes/QXPathBuilders.h"

#include <QLineF>
#include <QList>

#include <cmath>
#include <numbers>

namespace QXPathBuilders {
namespace {

// Appends a tangent arc at `corner`: a line from the current point towards the corner that turns into an
// arc of `radius` tangent to both the line in and the line out towards `next`.
void arcToPoint(QPainterPath& path, QPointF corner, QPointF next, double radius)
{
    const QPointF current = path.currentPosition();
    const QLineF in(corner, current), out(corner, next);
    // A repeated point gives no direction to round from, and a radius of 0 asks for a sharp
    // corner; both get a plain line.
    if (in.length() == 0 || out.length() == 0 || radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const double between = std::abs(in.angleTo(out));
    // angleTo runs from 0 to 360, so a turn of 270 degrees is folded back to 90.
    const double angle = (between > 180 ? 360 - between : between) * std::numbers::pi / 180;
    // On a straight line or a full reversal the distance below would run towards 0 or infinity,
    // and the control points divide by it.
    if (angle <= 1e-9 || std::abs(angle - std::numbers::pi) <= 1e-9) {
        path.lineTo(corner);
        return;
    }
    // At a right angle the tangent is 1, so a radius of 5 starts and ends the arc 5 from the
    // corner.
    const double distance = radius / std::tan(angle / 2);
    const QPointF start = corner + (current - corner) / in.length() * distance;
    const QPointF end = corner + (next - corner) / out.length() * distance;
    path.lineTo(start);
    // The circular arc between the two tangent points, as a cubic with the usual handle length.
    const double sweep = std::numbers::pi - angle;
    // For a quarter circle this comes to about 0.552 of the radius.
    const double handle = 4.0 / 3.0 * std::tan(sweep / 4) * radius;
    const QPointF control1 = start + (corner - start) / distance * handle;
    const QPointF control2 = end + (corner - end) / distance * handle;
    path.cubicTo(control1, control2, end);
}

// Moves a coordinate to the middle of its pixel, so that at scale 1 a line one unit wide fills one
// row of pixels. 10.0 and 10.9 both give 10.5; truncation goes towards zero, so -3.2 gives -2.5.
double halfPoint(double value) { return std::trunc(value) + 0.5; }

QPointF mapped(const QTransform* transform, QPointF point) { return transform ? transform->map(point) : point; }

// Path building with every point passed through the optional transform.
struct Builder {
    // Null leaves points as they are. The builder does not own it, so it must outlive the builder.
    const QTransform* transform;
    QPainterPath path;
    void moveTo(double x, double y) { path.moveTo(mapped(transform, { x, y })); }
    void lineTo(double x, double y) { path.lineTo(mapped(transform, { x, y })); }
    // Takes the end point first and the two control points after it, the reverse of
    // QPainterPath::cubicTo; quadTo below does the same.
    void curveTo(double x, double y, double c1x, double c1y, double c2x, double c2y)
    {
        path.cubicTo(mapped(transform, { c1x, c1y }), mapped(transform, { c2x, c2y }), mapped(transform, { x, y }));
    }
    void quadTo(double x, double y, double cx, double cy) { path.quadTo(mapped(transform, { cx, cy }), mapped(transform, { x, y })); }
};

struct FolderMetrics {
    double a, t, g, k, y1, y2, y3, e, bottom;
};

// Proportions come from a grid of 24.1 by 29.4. A rectangle of that size at the origin gives t
// 1.3, a 22.8, g 21.5 and k 0.325, with y1, y2 and y3 at 1, 9.6 and 10.6 and e at 28.4.
FolderMetrics folderMetrics(const QRectF& r)
{
    FolderMetrics m;
    m.a = r.width() - r.width() * 1.3 / 24.1;
    m.t = r.width() - m.a;
    m.g = m.a - m.t;
    m.k = m.t * 0.25;
    m.y1 = r.y() + r.height() / 29.4;
    m.y2 = m.y1 + r.height() * 8.6 / 29.4;
    m.y3 = m.y2 + r.height() / 29.4;
    m.bottom = r.y() + r.height();
    m.e = m.bottom * 28.4 / 29.4;
    return m;
}

// The folder's top and tab, shared by the outline and the selection outline.
void folderTop(Builder& b, const QRectF& r, const FolderMetrics& m)
{
    const double w = r.width();
    // The path is left open at (a, y3), and the caller goes on down the right side from there.
    b.moveTo(r.x(), r.y());
    b.lineTo(m.a, r.y());
    b.curveTo(w, m.y1, m.a + m.k, m.y1, w - m.k, r.y());
    b.lineTo(w, m.y2);
    b.curveTo(m.a, m.y3, w - m.k, m.y3, m.a + m.k, m.y2);
}

} // namespace

QPainterPath bezierPathWithRectArray(std::span<const QRectF> rects, QPointF offset, double radius)
{
    // Right-hand corners go down the list and left-hand ones come back up, which makes one loop.
    // Where two rectangles touch and share an edge position their corners coincide, and arcToPoint
    // runs straight through.
    QList<QPointF> points;
    for (const QRectF& rect : rects) {
        const QRectF moved = rect.translated(offset);
        points.append({ halfPoint(moved.right()), halfPoint(moved.top()) });
        points.append({ halfPoint(moved.right()), halfPoint(moved.bottom()) });
    }
    for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
        const QRectF moved = it->translated(offset);
        points.append({ halfPoint(moved.left()), halfPoint(moved.bottom()) });
        points.append({ halfPoint(moved.left()), halfPoint(moved.top()) });
    }
    QPainterPath path;
    if (points.isEmpty())
        return path;
    // Starting halfway along the first rectangle's top edge leaves a straight piece before the
    // first corner and after the last, so both can be rounded like the others.
    const QPointF middle = (points.first() + points.last()) / 2;
    path.moveTo(middle);
    QPointF previous = middle;
    for (const QPointF& point : points) {
        // Each pass rounds the previous point, as an arc needs the point after it. The first pass
        // has only the start point to round and adds no arc; the last corner is done after the
        // loop.
        arcToPoint(path, previous, point, radius);
        previous = point;
    }
    arcToPoint(path, previous, middle, radius);
    path.closeSubpath();
    return path;
}

QPainterPath bezierPathWithRoundedRect(const QRectF& rect, double cornerRadius)
{
    // The radius stops at half the shorter side: 40 by 20 with a radius of 15 gets 10.
    const double r = std::min(std::min(rect.width(), rect.height()) * 0.5, cornerRadius);
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath QXPathCreateFolderPathForRect(const QRectF& rect, const QTransform* transform)
{
    return QXPathCreateFolderPathForSelectionInRect(rect, transform, true);
}

QPainterPath QXPathCreateFolderPathForSelectionInRect(const QRectF& rect, const QTransform* transform, bool roundBottomRight)
{
    const FolderMetrics m = folderMetrics(rect);
    Builder b { transform, {} };
    folderTop(b, rect, m);
    if (roundBottomRight) {
        b.lineTo(m.a, m.e);
        b.curveTo(m.g, m.bottom, m.a - m.k, m.bottom, m.g + m.k, m.e);
    } else {
        b.lineTo(m.a, m.bottom);
    }
    b.lineTo(rect.x(), m.bottom);
    // Closing the path draws the left side.
    b.path.closeSubpath();
    return b.path;
}

QPainterPath QXPathCreateFolderCoverPathForRect(const QRectF& rect, const QTransform* transform)
{
    const double u = rect.width() / 24.1, v = rect.height() / 29.4;
    const double bottom = rect.y() + rect.height();
    // On the same grid p, q and r fall at 19.6, 20.9 and 22.2, so the cover ends short of the full
    // width of 24.1.
    const double p = 19.6 * u, q = p + 1.3 * u, r = q + 1.3 * u, k = (q - p) * 0.25;
    const double c1 = rect.y() + v, c2 = c1 + 8.6 * v, c3 = c2 + v, c4 = bottom - v;
    Builder b { transform, {} };
    b.moveTo(rect.x(), rect.y());
    b.lineTo(p, rect.y());
    b.curveTo(q, c1, p + k, c1, q - k, rect.y());
    b.lineTo(q, c2);
    b.curveTo(r, c3, q + k, c3, r - k, c2);
    b.lineTo(r, c4);
    b.curveTo(q, bottom, r - k, bottom, q + k, c4);
    b.lineTo(rect.x(), bottom);
    b.path.closeSubpath();
    return b.path;
}

QPainterPath QXPathCreateWithCurvedShadowForRect(const QRectF& rect, const QTransform* transform)
{
    const double w = rect.width(), h = rect.height();
    Builder b { transform, {} };
    b.moveTo(rect.x(), rect.y());
    b.lineTo(rect.x(), h + 4);
    // The control point pulls the lower edge up between its ends. With h = 100 the ends are at 104
    // and the control point at 98, which puts the middle of the curve at 101.
    b.quadTo(w, h + 4, w * 0.5, h - 2);
    b.lineTo(w, rect.y());
    b.lineTo(rect.x(), rect.y());
    b.path.closeSubpath();
    return b.path;
}

} // namespace QXPathBuilders
