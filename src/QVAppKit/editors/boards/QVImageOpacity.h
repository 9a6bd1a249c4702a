#pragma once

// Whether an image covers whatever it is drawn over: every pixel fully opaque. Boards ask it of their
// background tile and of each stack's picture, to leave out what such an image would hide anyway.

#include <QImage>

#include <cstdint>

inline bool QVImageIsOpaque(const QImage& image)
{
    if (image.isNull())
        return false;
    if (!image.hasAlphaChannel())
        return true;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return QVImageIsOpaque(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // One AND over every pixel: its alpha byte stays full only when each pixel's is.
    const int width = image.width();
    const int height = image.height();
    std::uint32_t all = 0xffffffffU;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            all &= line[x];
    }
    return (all >> 24) == 0xffU;
}
