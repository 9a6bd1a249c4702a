// libFuzzer target for the Fountain reader: every input is read the way an import reads a file (text
// storage and document attributes), and a text that reads is written back, so that what the reader builds
// must also be something the writer can walk. Any crash, sanitizer report, leak or hang is a finding; a
// read that fails with an error is an expected outcome.

#include "QVWP/converters/fountain/QXFountainReader.h"
#include "QVWP/converters/fountain/QXFountainWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication* application = new QGuiApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QXFountainReader reader;
    qv::ValueDictionary documentAttributes;
    qv::Error error;
    qv::RefPtr<QVStyledTextStorage> storage = reader.attributedStringWithData(data, nullptr, &documentAttributes, &error);
    if (!storage)
        return 0;
    auto writer = qv::make<QXFountainWriter>(storage->copy());
    const std::optional<QByteArray> written = writer->dataFromRange(qv::Range { 0, storage->length() }, documentAttributes, nullptr);
    (void)written;
    return 0;
}
