// libFuzzer target for the RTF reader: every input is read the way an import reads a file (text storage
// and document attributes). A text that reads is written back as RTF, so that what the reader builds
// must also be something the writer can walk. Any crash, sanitizer report, leak or hang is a finding; a
// read that fails with an error is an expected outcome.

#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The reader's warnings about odd input would drown libFuzzer's status lines.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication* application = new QGuiApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    qv::ValueDictionary documentAttributes;
    qv::Error error;
    qv::RefPtr<QVStyledTextStorage> storage = RTFAdditions::initWithQVRTF(data, &documentAttributes, &error);
    if (!storage)
        return 0;
    const std::optional<QByteArray> written = QVRTFWriter::dataFromAttributedString(*storage, &documentAttributes);
    (void)written;
    return 0;
}
