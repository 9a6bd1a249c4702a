#include "QVAppKit/editors/editor/attachments/QXMarkerIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr int Points = 12;
constexpr qreal Scale = 2.0;

// A 12 x 12 point picture of one outlined, filled shape, with whatever `details` draw over it.
QImage iconOfShape(const QPainterPath& shape, const QColor& edge, const QColor& fill, const std::function<void(QPainter&)>& details = {})
{
    QImage image(int(Points * Scale), int(Points * Scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(Scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge, 0.8));
    painter.setBrush(fill);
    painter.drawPath(shape);
    if (details)
        details(painter);
    return image;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

} // namespace

namespace QXMarkerIcons {

QImage annotationIcon()
{
    // A note with a folded corner and three lines of writing.
    static const QImage icon = iconOfShape(polygonPath({ { 1, 1 }, { 8, 1 }, { 11, 4 }, { 11, 11 }, { 1, 11 } }), QColor(176, 132, 24),
        QColor(255, 221, 87), [](QPainter& painter) {
            painter.setPen(QPen(QColor(140, 100, 20), 0.7));
            for (qreal y : { 4.5, 6.5, 8.5 })
                painter.drawLine(QPointF(3, y), QPointF(9, y));
        });
    return icon;
}

QImage bookmarkIcon()
{
    // A ribbon with a notch at its foot.
    static const QImage icon
        = iconOfShape(polygonPath({ { 2.5, 0.5 }, { 9.5, 0.5 }, { 9.5, 11.5 }, { 6, 8.5 }, { 2.5, 11.5 } }), QColor(150, 20, 20), QColor(214, 48, 49));
    return icon;
}

} // namespace QXMarkerIcons
