// libFuzzer target for the image files a board shows: every input is decoded as a picture with its
// orientation tag and resolution, and the upright size is computed. Any crash, sanitizer report, leak or
// hang is a finding; so is an orientation outside 1 to 8, a resolution that is not positive, an upright
// size beyond the largest shown picture, or a photo's picture with more pixels a side than its bound.
// Data that is no picture is the expected outcome.

#include "FuzzSupport.h"

#include "QVAppKit/editors/boards/QVImageFile.h"
#include "QVAppKit/views/controls/QXPictureSize.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const std::optional<QVImageFile> file = QVImageFile::decode(bytes);
    if (!file)
        return 0;
    if (file->orientation < 1 || file->orientation > 8 || !(file->dpiWidth > 0) || !(file->dpiHeight > 0))
        std::abort(); // the view relies on both
    const QSizeF upright = file->uprightSize();
    if (!(upright.width() <= QXPictureSize::MaximumShownSide) || !(upright.height() <= QXPictureSize::MaximumShownSide))
        std::abort(); // boards size cards from it
    // What a photo makes, without making it: no side beyond the full-density side or the stored bitmap's.
    const QSizeF photo = file->boundedImageTransform().mapRect(QRectF(QPointF(), QSizeF(file->pixelSize()))).size();
    const double limit = std::max(QXPictureSize::FullDensitySide, double(std::max(file->pixelSize().width(), file->pixelSize().height())));
    if (!(std::max(photo.width(), photo.height()) <= limit + 1))
        std::abort();
    return 0;
}
