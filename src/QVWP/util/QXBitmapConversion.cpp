#include "QVWP/util/QXBitmapConversion.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>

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

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    const auto appendBigEndian = [&png](quint32 value) {
        const quint32 bigEndian = qToBigEndian(value);
        png.append(reinterpret_cast<const char*>(&bigEndian), 4);
    };
    appendBigEndian(quint32(data.size()));
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + start), uInt(png.size() - start));
    appendBigEndian(quint32(crc));
}

// Qt's PNG writer always writes non-interlaced files, so an interlaced one is written here: 8-bit RGB or
// RGBA, the seven Adam7 passes one after the other, every row unfiltered.
QByteArray interlacedPNG(const QImage& source)
{
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    const int channels = alpha ? 4 : 3;
    const int width = image.width();
    const int height = image.height();

    QByteArray header;
    const quint32 size[2] = { qToBigEndian(quint32(width)), qToBigEndian(quint32(height)) };
    header.append(reinterpret_cast<const char*>(size), sizeof size);
    header.append(char(8)); // bit depth
    header.append(char(alpha ? 6 : 2)); // colour type: RGBA or RGB
    header.append(char(0)); // deflate
    header.append(char(0)); // adaptive filtering
    header.append(char(1)); // Adam7

    constexpr int startX[7] = { 0, 4, 0, 2, 0, 1, 0 };
    constexpr int startY[7] = { 0, 0, 4, 0, 2, 0, 1 };
    constexpr int stepX[7] = { 8, 8, 4, 4, 2, 2, 1 };
    constexpr int stepY[7] = { 8, 8, 8, 4, 4, 2, 2 };
    QByteArray rows;
    for (int pass = 0; pass < 7; ++pass) {
        if (startX[pass] >= width || startY[pass] >= height)
            continue; // a pass without pixels has no rows at all
        for (int y = startY[pass]; y < height; y += stepY[pass]) {
            rows.append(char(0)); // filter type None
            const uchar* line = image.constScanLine(y);
            for (int x = startX[pass]; x < width; x += stepX[pass])
                rows.append(reinterpret_cast<const char*>(line + qsizetype(x) * channels), channels);
        }
    }
    // qCompress writes a zlib stream after four bytes of length, and a zlib stream is what IDAT holds.
    const QByteArray compressed = qCompress(rows).mid(4);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

QByteArray PNGDataWithInterlacing(const QImage& image, bool interlaced)
{
    if (image.isNull())
        return {};
    return interlaced ? interlacedPNG(image) : encode(image, "png", -1);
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
