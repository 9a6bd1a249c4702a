#pragma once

// How large a picture may be shown and made, wherever it comes from (a text's image, a board's photo or
// card): a size read from a file or a project is bounded here before anything is allocated for it, so a
// small crafted file cannot ask for gigabytes.

#include <QSizeF>

namespace QXPictureSize {

// The largest side, in points, a picture is shown at (about five metres).
inline constexpr double MaximumShownSide = 16384.0;
// Pictures are made one pixel per point up to this side; larger ones get no more pixels, drawn larger.
inline constexpr double FullDensitySide = 2048.0;

// `size` shrunk, proportions kept, so that neither side exceeds `maximumSide`; an empty size for a
// non-finite or negative one.
QSizeF bounded(QSizeF size, double maximumSide);

} // namespace QXPictureSize
