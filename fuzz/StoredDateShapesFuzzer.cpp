// libFuzzer target for stored dates read in their shape (writing sessions' start dates, comments' dates):
// every input, as UTF-8 text, is read in both shapes. An answer must be the very instant the ICU
// formatter of the same pattern reads; any crash, sanitizer report or differing instant is a finding,
// and no answer is the expected outcome for most inputs.

#include "FuzzSupport.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StoredDateShapes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qv::DateFormatter spaced = *qv::DateFormatter::create(QStringLiteral("yyyy-MM-dd HH:mm:ss ZZZ"));
    static const qv::DateFormatter compact = *qv::DateFormatter::create(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ"));
    const QString text = QString::fromUtf8(fuzzsupport::bytes(data, size));
    const std::pair<QStringView, const qv::DateFormatter*> shapes[] = { { qv::SpacedStoredDateShape, &spaced }, { qv::CompactStoredDateShape, &compact } };
    for (const auto& [shape, formatter] : shapes) {
        const std::optional<QDateTime> read = qv::readStoredDateOfShape(text, shape);
        if (!read)
            continue;
        const std::optional<QDateTime> formatted = formatter->dateFromString(text);
        if (!formatted || formatted->toMSecsSinceEpoch() != read->toMSecsSinceEpoch())
            std::abort(); // the shape answered what the formatter reads otherwise
    }
    return 0;
}
