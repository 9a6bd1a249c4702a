/*
 * Plain geometry for placing an image, plus the drawing of an empty well.
 */
#include "QVAppKit/views/controls/QXImageFitting.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QPainter>

#include <algorithm>

double QXImageFitting::scaleToFit(const QSizeF& imageSize, const QRectF& bounds, double margin, bool canScaleUp)
{
    if (imageSize.isEmpty())
        return 1;
    const QRectF available = margin > 0 ? bounds.adjusted(margin, margin, -margin, -margin) : bounds;
    // The smaller ratio makes both sides fit: 400 x 200 in 220 x 220 with a margin of 10 gives
    // min(0.5, 1) = 0.5. Margins larger than the bounds would make it negative, so it stops at 0.
    const double scale = std::max(0.0, std::min(available.width() / imageSize.width(), available.height() / imageSize.height()));
    return canScaleUp || scale < 1 ? scale : 1;
}

QRectF QXImageFitting::centredRect(const QSizeF& size, const QRectF& bounds)
{
    return { QPointF(bounds.x() + (bounds.width() - size.width()) / 2, bounds.y() + (bounds.height() - size.height()) / 2), size };
}

void QXImageFitting::drawEmptyWell(QPainter& painter, const QRectF& bounds)
{
    painter.save();
    QXThemeRegistry::currentTheme().headerBarGradient().drawInRect(painter, bounds, 270);
    // The pen is centred on the edge, so 8 of its 16 points fall inside; the grey line at 8.5 then
    // covers 8 to 9, directly within the white.
    painter.setPen(QPen(Qt::white, 16));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds);
    painter.setPen(QPen(QColor(Qt::lightGray), 1));
    painter.drawRect(bounds.adjusted(8.5, 8.5, -8.5, -8.5));
    painter.restore();
}
