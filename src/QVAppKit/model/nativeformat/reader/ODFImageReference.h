#pragma once

// The images a text refers to (draw:image xlink:href), read safely. A text names its images relative to
// its own file; a reference is opened only when it names a regular file inside the folder of the
// text's base URL or below it: a file URL reached without ".." segments whose real path (symbolic
// links resolved) stays inside that folder's real path, no larger than `MaximumImageFileSize`. Devices,
// FIFOs, sockets and folders are never opened (checked before opening, and again on the open file).
// Every other reference (another scheme, a missing or refused file) gets the missing-image placeholder.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

namespace ODFImageReference {

inline constexpr qint64 MaximumImageFileSize = 64 * 1024 * 1024;

// The contents of the file `reference` (the attribute text) names, resolved as `url` against
// `baseURL`; none when the reference may not or cannot be read.
std::optional<QByteArray> readConfinedFile(const QString& reference, const QUrl& url, const QUrl& baseURL);

// The image in `data`, shown at `size` points when that is not empty; a null image when the data is
// no image.
QImage decodeImage(const QByteArray& data, QSizeF size);

// The image that stands in for a file that is missing or may not be read: a page with a question mark.
QImage missingImagePlaceholder();

} // namespace ODFImageReference
