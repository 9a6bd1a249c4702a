// libFuzzer target for the font file renaming that gives Qt a copy of a face named by its file: every
// input is renamed, and a copy is renamed once more, as it is well formed by then. Any crash, sanitizer
// report, leak or hang is a finding; no copy is the expected outcome for most inputs.

#include "FuzzSupport.h"

#include "platform/text/SfntFaceNames.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qv::SfntFaceNames names { QStringLiteral("Courier Prime"), QStringLiteral("Bold Italic"), QStringLiteral("Courier Prime Bold Italic"),
        QStringLiteral("Courier-Prime-BoldItalic"), true, true };
    if (const std::optional<QByteArray> renamed = qv::sfntWithFaceNames(fuzzsupport::bytes(data, size), names))
        (void)qv::sfntWithFaceNames(*renamed, names);
    return 0;
}
