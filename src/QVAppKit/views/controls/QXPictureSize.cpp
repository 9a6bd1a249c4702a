/*
 * Limits a size by one common factor: 32768 x 8192 with a maximum of 16384 is halved to 16384 x
 * 4096.
 */
#include "QVAppKit/views/controls/QXPictureSize.h"

#include <algorithm>
#include <cmath>

namespace QXPictureSize {

QSizeF bounded(QSizeF size, double maximumSide)
{
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 0 || size.height() < 0)
        return {};
    const double longest = std::max(size.width(), size.height());
    return longest <= maximumSide ? size : size * (maximumSide / longest);
}

} // namespace QXPictureSize
