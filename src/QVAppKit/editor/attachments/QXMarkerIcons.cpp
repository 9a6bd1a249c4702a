/*
 * Paints two small marker pictures, a note and a ribbon, with vector paths instead of loading
 * them. Each is drawn once, on its first request, over a blank transparent canvas, and later calls
 * return the same implicitly shared image.
 */
#include "QVAppKit/editor/attachments/QXMarkerIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Side length in logical points; at a Scale of 2 the bitmap is 24 by 24 pixels.
constexpr int Points = 12;
constexpr qreal Scale = 2.0;

QImage blankIcon()
{
    QImage image(int(Points * Scale), int(Points * Scale), QImage::Format_ARGB32_Premultiplied);
    // Must precede any painting: with the ratio set, path coordinates run from 0 to 12, not 0 to
    // 24.
    image.setDevicePixelRatio(Scale);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

namespace QXMarkerIcons {

QImage annotationIcon()
{
    static const QImage icon = [] {
        QImage image = blankIcon();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A note with a folded corner and three lines of writing.
        QPainterPath note;
        note.moveTo(1, 1);
        note.lineTo(8, 1);
        note.lineTo(11, 4);
        note.lineTo(11, 11);
        note.lineTo(1, 11);
        note.closeSubpath();
        painter.setPen(QPen(QColor(176, 132, 24), 0.8));
        painter.setBrush(QColor(255, 221, 87));
        painter.drawPath(note);
        painter.setPen(QPen(QColor(140, 100, 20), 0.7));
        for (qreal y : { 4.5, 6.5, 8.5 })
            painter.drawLine(QPointF(3, y), QPointF(9, y));
        return image;
    }();
    return icon;
}

QImage bookmarkIcon()
{
    static const QImage icon = [] {
        QImage image = blankIcon();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A ribbon with a notch at its foot.
        QPainterPath ribbon;
        ribbon.moveTo(2.5, 0.5);
        ribbon.lineTo(9.5, 0.5);
        ribbon.lineTo(9.5, 11.5);
        // The notch's tip lies midway between the edges at 2.5 and 9.5, three points above the
        // tails.
        ribbon.lineTo(6, 8.5);
        ribbon.lineTo(2.5, 11.5);
        ribbon.closeSubpath();
        painter.setPen(QPen(QColor(150, 20, 20), 0.8));
        painter.setBrush(QColor(214, 48, 49));
        painter.drawPath(ribbon);
        return image;
    }();
    return icon;
}

} // namespace QXMarkerIcons
