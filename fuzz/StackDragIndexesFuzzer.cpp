// libFuzzer target for the stack indexes a board drag carries: every input is read as drag data, and a
// set that reads is written back and read again. A read error is the expected outcome.

#include "FuzzSupport.h"

#include "QVAppKit/editors/boards/QVStackDragType.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qv::Result<qv::IndexSet> read = QVStackDragIndexes(fuzzsupport::bytes(data, size));
    if (!read)
        return 0;
    if (const qv::Result<QByteArray> written = QVStackDragData(*read))
        (void)QVStackDragIndexes(*written);
    return 0;
}
