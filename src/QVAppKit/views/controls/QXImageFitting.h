#pragma once

// Showing one image in a view: the scale that fits it whole within a margin (never enlarging it unless
// asked), the rectangle that centres it, and the empty well a view shows while it has no image. The
// board's image file view and the image viewer fit their images alike through these.

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace QXImageFitting {

// The scale that shows `imageSize` whole inside `bounds` less `margin` on every side (no margin when it
// is not positive); at most 1 unless `canScaleUp`; 1 for an empty image.
double scaleToFit(const QSizeF& imageSize, const QRectF& bounds, double margin, bool canScaleUp);
// A rectangle of `size` centred in `bounds`.
QRectF centredRect(const QSizeF& size, const QRectF& bounds);
// The header-bar gradient inside a white border of 8 points, framed in light grey.
void drawEmptyWell(QPainter& painter, const QRectF& bounds);

} // namespace QXImageFitting
