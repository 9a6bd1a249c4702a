// libFuzzer target for property lists, XML and binary: every input is read, and a list that reads is
// written back in both forms and the binary form read again, as settings are saved and reopened. Any
// crash, sanitizer report, leak or hang is a finding; a read error is the expected outcome.

#include "FuzzSupport.h"

#include "platform/foundation/PropertyListSerialization.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qv::Result<qv::Value> read = qv::PropertyListSerialization::propertyListWithData(fuzzsupport::bytes(data, size));
    if (!read)
        return 0;
    const qv::Result<QByteArray> binary = qv::PropertyListSerialization::dataWithPropertyList(*read, qv::PropertyListFormat::Binary);
    if (binary)
        (void)qv::PropertyListSerialization::propertyListWithData(*binary);
    (void)qv::PropertyListSerialization::dataWithPropertyList(*read, qv::PropertyListFormat::Xml);
    return 0;
}
