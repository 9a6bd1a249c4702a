#pragma once

// Image data for files and exports: PNG and JPEG encodings of an image and sizes that fit an image
// into a box without distorting it.

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace QXBitmapConversion {

// PNG data of the image, Adam7-interlaced when `interlaced` is true (then 8-bit RGB, or RGBA when the
// image has an alpha channel); empty for a null image.
QByteArray PNGDataWithInterlacing(const QImage& image, bool interlaced);
// JPEG data of the image, not progressive; `factor` 0.0 (smallest) to 1.0 (best quality).
QByteArray JPEGDataWithCompressionFactor(const QImage& image, float factor);
// The image's size scaled to fit `size` with its proportions kept; never enlarged. Rounded to whole
// points, halves away from zero.
QSizeF proportionallyScaledSizeForSize(const QSizeF& imageSize, const QSizeF& size);

} // namespace QXBitmapConversion
