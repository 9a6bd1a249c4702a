// libFuzzer target for the keyed unarchiver: every input is decoded as a project's archived settings are
// (settings/print-info.archive), with the print information's class registered beside every plain value
// kind (arrays, dictionaries, URLs, ranges, points, sizes, rectangles, dates, data). A value that decodes is
// archived again. Any crash, sanitizer report, leak or hang is a finding; a decoding error is the expected
// outcome.

#include "FuzzSupport.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/ui/document/DocumentPrintInfo.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qv::Result<qv::Value> decoded = qv::KeyedUnarchiver::unarchivedValue(fuzzsupport::bytes(data, size));
    if (decoded)
        (void)qv::KeyedArchiver::archivedDataWithRootObject(*decoded);
    return 0;
}
