// libFuzzer target for the look into an ".xml" file chosen in Project ▸ Import Files… (or dropped): is it
// a flat OpenDocument text, a project's own text? Every input is the file's data; the answer must not
// depend on anything past the head looked at, so the same data with more after it answers the same. Any
// crash, sanitizer report, leak or hang is a finding.

#include "FuzzSupport.h"

#include "QuorvelApp/model/imports/FlatTextFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray head = fuzzsupport::bytes(data, size).left(FlatTextFiles::HeadSize);
    const bool flatText = FlatTextFiles::isFlatText(head);
    if (head.size() == FlatTextFiles::HeadSize && FlatTextFiles::isFlatText(head + QByteArray("<tail/>")) != flatText)
        std::abort(); // something past the head changed the answer
    return 0;
}
