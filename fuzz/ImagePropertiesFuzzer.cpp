// libFuzzer target for the image inspector's property reader: every input is read both as a picture
// file (its properties, with the camera data of a JPEG's "Exif" segment or a TIFF file) and as a bare
// TIFF structure. Any crash, sanitizer report, leak or hang is a finding; so is a text value longer than
// the reader's bound, and groups nested deeper than one level. Data that is no picture is the expected
// outcome.

#include "FuzzSupport.h"

#include "QuorvelApp/editors/fileinspectors/QXImageSource.h"

#include <cstdlib>

namespace {

// The reader cuts text at 4096 characters and marks the cut with an ellipsis.
constexpr qsizetype MaximumShownText = 4096 + 1;

void checkValues(const qv::ValueDictionary& values, int depth)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qv::Value& value = it.value();
        if (value.kind() == qv::Value::Kind::String && value.toString().size() > MaximumShownText)
            std::abort(); // one row would hold more text than the reader shows
        if (value.kind() == qv::Value::Kind::Dictionary) {
            if (depth > 0)
                std::abort(); // groups hold values, never further groups
            checkValues(value.toDictionary(), depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    checkValues(QXImageSource::propertiesOfTIFFData(bytes), 0);
    const std::optional<QXImageSource> source = QXImageSource::sourceWithData(bytes);
    if (!source)
        return 0;
    if (source->fileSize != bytes.size() || source->typeIdentifier.isEmpty())
        std::abort(); // a picture is always told with its size and type
    checkValues(source->properties, 0);
    return 0;
}
