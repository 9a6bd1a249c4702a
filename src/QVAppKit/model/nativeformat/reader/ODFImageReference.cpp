#include "QVAppKit/model/nativeformat/reader/ODFImageReference.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ODFImageReference {

namespace {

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

bool holdsParentSegment(const QString& reference)
{
    // Decoded first, so "%2e%2e" counts too; either slash ends a segment. Every picture of a text passes
    // here, so the segments are walked in place.
    const QString path = QUrl::fromPercentEncoding(reference.toUtf8());
    qsizetype start = 0;
    for (qsizetype index = 0; index <= path.size(); ++index) {
        if (index < path.size() && path[index] != u'/' && path[index] != u'\\')
            continue;
        if (QStringView(path).sliced(start, index - start) == QLatin1String(".."))
            return true;
        start = index + 1;
    }
    return false;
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

std::optional<QByteArray> readConfinedFile(const QString& reference, const QUrl& url, const QUrl& baseURL)
{
    if (reference.isEmpty() || holdsParentSegment(reference) || !url.isValid() || !url.isLocalFile() || !baseURL.isLocalFile())
        return std::nullopt;
    const QString folder = QFileInfo(baseURL.toLocalFile()).absolutePath();
    const std::optional<QByteArray> root = realPath(QFile::encodeName(folder));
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
    if (image.isNull() || !(size.width() > 0 && size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return image;
    // The picture is shown at the frame's size in points: scaled to whole pixels at the smallest
    // density that makes both sides whole, so the size reads back exactly.
    constexpr double MaximumPixels = 64.0 * 1024 * 1024;
    for (int density = 1; density <= 16; density *= 2) {
        const double width = size.width() * density;
        const double height = size.height() * density;
        if (width * height > MaximumPixels || width > 32767 || height > 32767)
            break;
        if (width == std::floor(width) && height == std::floor(height)) {
            QImage scaled = image.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(density);
            return scaled;
        }
    }
    image.setDevicePixelRatio(image.width() / size.width());
    return image;
}

QImage missingImagePlaceholder()
{
    static const QImage placeholder = [] {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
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
    return placeholder;
}

} // namespace ODFImageReference
