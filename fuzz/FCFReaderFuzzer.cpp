// libFuzzer target for the FCF reader: every input is read the way an import reads a file, and a text
// that reads is written back. Any crash, sanitizer report, leak or hang is a finding; a read that fails
// with an error is an expected outcome.

#include "FuzzSupport.h"

#include "QVWP/converters/fcf/QVFCFReader.h"
#include "QVWP/converters/fcf/QVFCFWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::readThenWriteBack<QVFCFReader>(data, size, [](QVStyledTextStorage& storage, const qv::ValueDictionary& documentAttributes) {
        QVFCFWriter writer(storage.copy());
        (void)writer.dataFromRange(qv::Range { 0, storage.length() }, documentAttributes);
    });
    return 0;
}
