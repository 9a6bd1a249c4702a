// libFuzzer target for the Kindle converter's output as the writer is shown it: every input is taken as
// the converter's standard output (decoded as UTF-8, as the export does) and made into the log. Any crash,
// sanitizer report, leak or hang is a finding; so is a log paragraph that does not begin with a label.

#include "FuzzSupport.h"

#include "QuorvelApp/model/export/QXKindleGen.h"

#include "platform/text/AttributedString.h"
#include "platform/text/Paragraphs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString output = QString::fromUtf8(fuzzsupport::bytes(data, size));
    qv::Ref<qv::AttributedString> log = QXKindleGen::preflightLog(output);
    const QString text = log->string();
    qint64 start = 0;
    while (start < text.size()) {
        qint64 paragraphStart = 0, end = 0, contentsEnd = 0;
        qv::getParagraphStart(text, &paragraphStart, &end, &contentsEnd, qv::Range(start, 0));
        const QString paragraph = text.mid(paragraphStart, end - paragraphStart);
        if (!paragraph.startsWith(QStringLiteral("Warning: ")) && !paragraph.startsWith(QStringLiteral("Error: ")))
            std::abort();
        start = end;
    }
    return 0;
}
