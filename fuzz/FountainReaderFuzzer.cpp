// libFuzzer target for the Fountain reader: every input is read the way an import reads a file, and a text
// that reads is written back. Any crash, sanitizer report, leak or hang is a finding; a read that fails
// with an error is an expected outcome.

#include "FuzzSupport.h"

#include "QVWP/converters/fountain/QXFountainReader.h"
#include "QVWP/converters/fountain/QXFountainWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::readThenWriteBack<QXFountainReader>(data, size, [](QVStyledTextStorage& storage, const qv::ValueDictionary& documentAttributes) {
        auto writer = qv::make<QXFountainWriter>(storage.copy());
        (void)writer->dataFromRange(qv::Range { 0, storage.length() }, documentAttributes, nullptr);
    });
    return 0;
}
