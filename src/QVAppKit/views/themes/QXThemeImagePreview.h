#pragma once

// The picture of an image file scaled to fit a size (a pattern menu's preview), or a null image when the
// file does not load as an image: not a regular file, larger than QXTheme::MaximumImageFileSize bytes or
// QXTheme::MaximumImageSide pixels a side, or in no format the program reads.

#include <QImage>
#include <QSize>
#include <QString>

QImage QXThemeImagePreview(const QString& path, const QSize& size);
