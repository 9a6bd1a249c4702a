// libFuzzer target for the RTF reader: every input is read the way an import reads a file (text storage
// and document attributes). A text that reads is written back as RTF, so that what the reader builds
// must also be something the writer can walk. Any crash, sanitizer report, leak or hang is a finding; a
// read that fails with an error is an expected outcome.

#include "FuzzSupport.h"

#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray data = fuzzsupport::bytes(bytes, size);
    qv::ValueDictionary documentAttributes;
    qv::Error error;
    qv::RefPtr<QVStyledTextStorage> storage = RTFAdditions::initWithQVRTF(data, &documentAttributes, &error);
    if (!storage)
        return 0;
    const std::optional<QByteArray> written = QVRTFWriter::dataFromAttributedString(*storage, &documentAttributes);
    (void)written;
    return 0;
}
