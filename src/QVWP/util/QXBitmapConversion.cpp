#include "QVWP/util/QXBitmapConversion.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace QXBitmapConversion {

namespace {

QByteArray encode(const QImage& image, const char* format, int quality)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image))
        return {};
    return data;
}

} // namespace

QByteArray PNGDataWithInterlacing(const QImage& image, bool)
{
    return encode(image, "png", -1);
}

QByteArray JPEGDataWithCompressionFactor(const QImage& image, float factor)
{
    const int quality = int(std::lround(std::clamp(factor, 0.0f, 1.0f) * 100.0f));
    return encode(image, "jpeg", quality);
}

QSizeF proportionallyScaledSizeForSize(const QSizeF& imageSize, const QSizeF& size)
{
    const double w = imageSize.width(), h = imageSize.height();
    const double W = size.width(), H = size.height();
    if ((W > w && H > h) || w <= 0 || h <= 0 || H <= 0)
        return imageSize;
    if (W / H >= w / h)
        return QSizeF(std::round(w * H / h), H);
    return QSizeF(W, std::round(h * W / w));
}

} // namespace QXBitmapConversion
