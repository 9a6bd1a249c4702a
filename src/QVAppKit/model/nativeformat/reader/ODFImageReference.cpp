#include "QVAppKit/model/nativeformat/reader/ODFImageReference.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ODFImageReference {

namespace {

// The side of the placeholder's page, in points and pixels.
constexpr int PlaceholderSide = 32;
// A frame larger than this on a side (a picture about five metres wide) gets the bare page.
constexpr double MaximumPlaceholderSide = 16384.0;
// A placeholder has at most this many pixels on its longer side.
constexpr double FullDensityPlaceholderSide = 2048.0;
// No picture shown at a frame's size is made larger than this.
constexpr double MaximumPixels = 64.0 * 1024 * 1024;
constexpr double MaximumPixelSide = 32767;

bool isUsableSize(QSizeF size)
{
    return size.width() > 0 && size.height() > 0 && std::isfinite(size.width()) && std::isfinite(size.height());
}

// The smallest density (pixels a point: 1, 2, 4, 8 or 16) at which both sides of `size` are whole
// pixels, within the limits above; none when there is none.
std::optional<int> wholePixelDensity(QSizeF size)
{
    for (int density = 1; density <= 16; density *= 2) {
        const double width = size.width() * density;
        const double height = size.height() * density;
        if (width * height > MaximumPixels || width > MaximumPixelSide || height > MaximumPixelSide)
            break;
        if (width == std::floor(width) && height == std::floor(height))
            return density;
    }
    return std::nullopt;
}

// The real path (every symbolic link resolved) of an existing path; none when it does not resolve.
std::optional<QByteArray> realPath(const QByteArray& path)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

std::optional<QByteArray> readRegularFile(const QByteArray& path, const struct stat& expected)
{
    // Non-blocking, so that a FIFO put in place after the check cannot hold the read.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    struct stat opened { };
    std::optional<QByteArray> result;
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == expected.st_dev && opened.st_ino == expected.st_ino
        && opened.st_size <= MaximumImageFileSize) {
        QByteArray contents;
        contents.resize(qsizetype(opened.st_size));
        qsizetype filled = 0;
        bool failed = false;
        while (filled < contents.size()) {
            const ssize_t count = ::read(descriptor, contents.data() + filled, size_t(contents.size() - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                failed = count < 0;
                break;
            }
            filled += count;
        }
        if (!failed) {
            contents.truncate(filled);
            result = contents;
        }
    }
    ::close(descriptor);
    return result;
}

} // namespace

std::optional<QByteArray> readConfinedFile(const QString& reference, const QUrl& url, const QUrl& confiningFolderURL)
{
    if (reference.isEmpty() || !url.isValid() || !url.isLocalFile() || !confiningFolderURL.isLocalFile())
        return std::nullopt;
    // Both real paths: the reference's ".." segments and every symbolic link on either way resolved, so
    // that only where the file really lies counts.
    const std::optional<QByteArray> root = realPath(QFile::encodeName(confiningFolderURL.toLocalFile()));
    const std::optional<QByteArray> target = realPath(QFile::encodeName(url.toLocalFile()));
    if (!root || !target)
        return std::nullopt;
    const QByteArray prefix = root->endsWith('/') ? *root : *root + '/';
    if (!target->startsWith(prefix))
        return std::nullopt;
    struct stat status { };
    if (::stat(target->constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaximumImageFileSize)
        return std::nullopt;
    return readRegularFile(*target, status);
}

QImage decodeImage(const QByteArray& data, QSizeF size)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull() || !isUsableSize(size))
        return image;
    if (const std::optional<int> density = wholePixelDensity(size)) {
        QImage scaled = image.scaled(int(size.width() * *density), int(size.height() * *density), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(*density);
        return scaled;
    }
    image.setDevicePixelRatio(image.width() / size.width());
    return image;
}

QImage missingImagePlaceholder(QSizeF size)
{
    static const QImage icon = [] {
        QImage image(PlaceholderSide, PlaceholderSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(110, 110, 110), 1.5));
        painter.setBrush(QColor(245, 245, 245));
        const QPointF page[] = { { 6, 2 }, { 20, 2 }, { 26, 8 }, { 26, 30 }, { 6, 30 } };
        painter.drawPolygon(page, 5);
        painter.drawLine(QPointF(20, 2), QPointF(20, 8));
        painter.drawLine(QPointF(20, 8), QPointF(26, 8));
        QFont font;
        font.setPixelSize(16);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(6, 8, 20, 22), Qt::AlignCenter, QStringLiteral("?"));
        return image;
    }();
    if (!isUsableSize(size) || size.width() > MaximumPlaceholderSide || size.height() > MaximumPlaceholderSide)
        return icon;
    // Whole pixels where a density gives them, so the size reads back exactly; else (and for a large
    // frame, which needs no more pixels than a plain page) about a pixel a point, the width exact.
    double density = 1;
    QSize pixels;
    const double longerSide = std::max(size.width(), size.height());
    if (const std::optional<int> whole = wholePixelDensity(size); whole && longerSide * *whole <= FullDensityPlaceholderSide) {
        density = *whole;
        pixels = QSize(int(size.width() * density), int(size.height() * density));
    } else {
        const double fit = std::min(1.0, FullDensityPlaceholderSide / longerSide);
        pixels = QSize(std::max(1, int(std::lround(size.width() * fit))), std::max(1, int(std::lround(size.height() * fit))));
        density = pixels.width() / size.width();
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(232, 232, 232));
    {
        QPainter painter(&image);
        painter.scale(density, density);
        painter.setPen(QPen(QColor(170, 170, 170), 1.0 / density));
        painter.drawRect(QRectF(QPointF(0, 0), size).adjusted(0.5 / density, 0.5 / density, -0.5 / density, -0.5 / density));
        const double side = std::min({ double(PlaceholderSide), size.width(), size.height() });
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side), icon);
    }
    image.setDevicePixelRatio(density);
    return image;
}

} // namespace ODFImageReference
