#pragma once

// The images a text refers to (draw:image xlink:href), read safely. A text names its images relative to
// its own file; a project's texts lie in folders of the working copy and name the pictures of its
// "images" folder with "..". A reference is opened only when it names a regular file inside the
// confining folder (a project's working copy, else the text's own folder) or below it: the reference's
// ".." segments and symbolic links are resolved and the real path must stay inside the folder's real
// path; the file is no larger than `MaximumImageFileSize`. Devices, FIFOs, sockets and folders are never
// opened (checked before opening, and again on the open file). Every other reference (another scheme, a
// missing or refused file) gets the missing-image placeholder, at the size its frame gives.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

namespace ODFImageReference {

inline constexpr qint64 MaximumImageFileSize = 64 * 1024 * 1024;

// The contents of the file `reference` (the attribute text) names, resolved as `url`, when it lies
// inside the folder `confiningFolderURL` (a file URL); none when the reference may not or cannot be read.
std::optional<QByteArray> readConfinedFile(const QString& reference, const QUrl& url, const QUrl& confiningFolderURL);

// The image in `data`, shown at `size` points when that is not empty; a null image when the data is
// no image.
QImage decodeImage(const QByteArray& data, QSizeF size);

// The image that stands in for a file that is missing or may not be read: a page with a question mark,
// 32 × 32 points; on a grey ground of `size` points when that is a usable size, so that the picture
// keeps the place and the size its frame gives (and a save writes that size back).
QImage missingImagePlaceholder(QSizeF size = QSizeF());

} // namespace ODFImageReference
