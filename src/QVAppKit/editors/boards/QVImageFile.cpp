/*
 * Turns image bytes into a bitmap plus the facts needed to show it, and computes the matrices that
 * do so. read fetches the bytes and passes them to decode, which leaves the pixels as stored and
 * records orientation and resolution beside them. The sizing and fitting methods all start from
 * imageTransform, map the bitmap's rectangle through it to learn the upright size, and add a scale
 * after it where one is needed.
 */
#include "QVAppKit/editors/boards/QVImageFile.h"

#include "QVAppKit/views/controls/QXImageFitting.h"
#include "QVAppKit/views/controls/QXPictureSize.h"
#include "platform/foundation/RegularFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeDatabase>

#include <algorithm>
#include <cmath>

namespace {

// The orientation tag that Qt's reader reports as a transformation.
int orientationForTransformation(QImageIOHandler::Transformations transformation)
{
    switch (transformation.toInt()) {
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    default:
        return 1;
    }
}

// Whole dots per inch: files that count per metre (PNG) cannot state 144 exactly, and a stray hundredth
// would stretch the picture by a pixel.
double dotsPerInch(int dotsPerMeter) { return dotsPerMeter > 0 ? std::max(1.0, std::round(dotsPerMeter * 0.0254)) : 72; }

} // namespace

// Errors from reading the file pass through unchanged; bytes that arrive but do not decode become
// a corrupt-file error carrying the path.
qv::Result<QVImageFile> QVImageFile::read(const QString& path)
{
    qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumFileSize);
    if (!data)
        return std::unexpected(data.error());
    std::optional<QVImageFile> file = decode(*data, path);
    if (!file)
        return std::unexpected(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile, QStringLiteral("The file holds no image the program can read."), path));
    return std::move(*file);
}

std::optional<QVImageFile> QVImageFile::decode(const QByteArray& data, const QString& name)
{
    QBuffer buffer;
    // The data goes in before open, because QBuffer ignores setData while it is open.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // With automatic turning on, the pixels would arrive already upright and imageTransform would
    // turn them a second time.
    reader.setAutoTransform(false);
    const int orientation = orientationForTransformation(reader.transformation());
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    QVImageFile file;
    file.orientation = orientation;
    // A PNG meant for 144 dots per inch stores 5669 per metre; 5669 × 0.0254 is 143.99, which
    // rounds to 144.
    file.dpiWidth = dotsPerInch(image.dotsPerMeterX());
    file.dpiHeight = dotsPerInch(image.dotsPerMeterY());
    // Moved only after both resolutions are read, as the move empties the local image.
    file.image = std::move(image);
    file.fileType = QMimeDatabase().mimeTypeForFileNameAndData(name, data).comment();
    file.fileSize = data.size();
    return file;
}

QTransform QVImageFile::imageTransform(QSize pixels, double dpiWidth, double dpiHeight, int orientation)
{
    dpiWidth = dpiWidth > 0 ? dpiWidth : 72;
    dpiHeight = dpiHeight > 0 ? dpiHeight : 72;
    // Only the axis with the lower resolution is stretched. 300 by 200 pixels at 72 by 144 dots
    // per inch give sx = 2 and sy = 1, so the picture shows as 600 by 200.
    const float sx = dpiWidth < dpiHeight ? static_cast<float>(dpiHeight / dpiWidth) : 1.0f;
    const float sy = dpiHeight < dpiWidth ? static_cast<float>(dpiWidth / dpiHeight) : 1.0f;
    const float w = static_cast<float>(pixels.width()) * sx;
    // The offsets in the cases below bring the result back to a rectangle starting at (0, 0). In
    // case 6, stored pixel (0, 0) lands at (h, 0), the top right corner.
    const float h = static_cast<float>(pixels.height()) * sy;
    // QTransform(m11, m12, m21, m22, dx, dy): x' = m11·x + m21·y + dx, y' = m12·x + m22·y + dy.
    switch (orientation) {
    case 2: // mirrored
        return QTransform(-sx, 0, 0, sy, w, 0);
    case 3: // turned half round
        return QTransform(-sx, 0, 0, -sy, w, h);
    case 4: // upside down
        return QTransform(sx, 0, 0, -sy, 0, h);
    case 5: // transposed
        return QTransform(0, sx, sy, 0, 0, 0);
    case 6: // turned a quarter clockwise to show
        return QTransform(0, sx, -sy, 0, h, 0);
    case 7: // transversed
        return QTransform(0, -sx, -sy, 0, h, w);
    case 8: // turned a quarter anticlockwise to show
        return QTransform(0, -sx, sy, 0, 0, w);
    default:
        return QTransform(sx, 0, 0, sy, 0, 0);
    }
}

QSizeF QVImageFile::uprightSize() const
{
    // Mapping the rectangle, rather than using the pixel size, swaps the sides for the
    // quarter-turn orientations and includes the stretch.
    const QSizeF upright = imageTransform().mapRect(QRectF(QPointF(), QSizeF(pixelSize()))).size();
    return QXPictureSize::bounded(upright, QXPictureSize::MaximumShownSide);
}

QTransform QVImageFile::boundedImageTransform() const
{
    const QTransform transform = imageTransform();
    const QSizeF upright = transform.mapRect(QRectF(QPointF(), QSizeF(pixelSize()))).size();
    // The bitmap's own longest side can raise the limit, so a large picture is not cut down to the
    // full-density side merely for being large.
    const double limit = std::max(QXPictureSize::FullDensitySide, double(std::max(pixelSize().width(), pixelSize().height())));
    const QSizeF bounded = QXPictureSize::bounded(upright, std::min(limit, QXPictureSize::MaximumShownSide));
    // The empty test also keeps a zero side out of the divisions below.
    if (bounded == upright || upright.isEmpty())
        return transform;
    // The scale stands on the right, so it applies after the orientation and shrinks the offsets
    // along with the picture.
    return transform * QTransform::fromScale(bounded.width() / upright.width(), bounded.height() / upright.height());
}

QTransform QVImageFile::imageTransformToFit(const QRectF& bounds, double margin, bool canScaleUp) const
{
    // The fitted picture still starts at (0, 0); placing it within the bounds is left to the
    // caller.
    const QTransform transform = imageTransform();
    const QSizeF shown = transform.mapRect(QRectF(QPointF(), QSizeF(pixelSize()))).size();
    const double scale = QXImageFitting::scaleToFit(shown, bounds, margin, canScaleUp);
    return scale == 1 ? transform : transform * QTransform::fromScale(scale, scale);
}
