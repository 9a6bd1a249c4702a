// libFuzzer target for the image files a board shows: every input is decoded as a picture with its
// orientation tag and resolution, and the upright size is computed. Any crash, sanitizer report, leak or
// hang is a finding; so is an orientation outside 1 to 8 or a resolution that is not positive. Data that
// is no picture is the expected outcome.

#include "FuzzSupport.h"

#include "QVAppKit/boards/QVImageFile.h"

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
    (void)file->imageTransform().mapRect(QRectF(QPointF(), QSizeF(file->pixelSize())));
    return 0;
}
