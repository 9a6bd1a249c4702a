#pragma once

// One image file as the board's image views show it: the stored bitmap, its orientation tag (1 to 8, as
// cameras write it) and its resolution on each axis, and the geometry that shows it upright with square
// pixels. The file is read as a regular file of bounded size (a pipe or device is never waited on) and
// decoded without turning it: the view applies the orientation itself.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTransform>

#include <optional>

struct QVImageFile {
    // The largest file read.
    static constexpr qint64 MaximumFileSize = qint64(256) << 20;

    QImage image;
    int orientation { 1 };
    // Dots per inch; 72 when the file names none.
    double dpiWidth { 72 };
    double dpiHeight { 72 };
    QString fileType {};
    qint64 fileSize { 0 };

    static qv::Result<QVImageFile> read(const QString& path);
    // The image in `data`; nothing when it holds none. `name` helps name the type.
    static std::optional<QVImageFile> decode(const QByteArray& data, const QString& name = {});

    QSize pixelSize() const { return image.size(); }
    // Stored pixels to upright, square-pixel units (y down): the lower resolution axis is stretched,
    // then the orientation applied. Orientations outside 1 to 8 count as 1.
    static QTransform imageTransform(QSize pixels, double dpiWidth, double dpiHeight, int orientation);
    QTransform imageTransform() const { return imageTransform(pixelSize(), dpiWidth, dpiHeight, orientation); }
    // The upright size in points (through imageTransform), no side beyond the largest a picture is shown at.
    QSizeF uprightSize() const;
    // The same as imageTransform, shrunk where needed so that the upright picture made through it has no
    // more pixels a side than the full-density side or the stored bitmap's longest side, whichever is
    // larger: a crafted resolution cannot stretch a small file into a huge picture.
    QTransform boundedImageTransform() const;
    // The same, scaled to fit `bounds` less `margin` on every side; enlarged only when `canScaleUp`.
    QTransform imageTransformToFit(const QRectF& bounds, double margin, bool canScaleUp) const;
};
