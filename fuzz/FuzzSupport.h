#pragma once

// What every fuzz target of ours sets up once: the offscreen platform, silence for warnings about odd
// input (they would drown libFuzzer's status lines), and the application object the libraries expect;
// and the round the converter targets make of each input.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdint>

namespace fuzzsupport {

inline void initialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication* application = new QGuiApplication(*argc, *argv);
    (void)application;
}

// Writes the fuzzer's bytes where the reader under test looks for its file.
inline void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Reads the input the way an import reads a file (a text storage and its document attributes) and hands a
// text that reads to writeBack, so that what the reader builds must also be something the writer can walk.
// A read that fails with an error is an expected outcome.
template<typename Reader, typename WriteBack>
void readThenWriteBack(const std::uint8_t* data, std::size_t size, WriteBack&& writeBack)
{
    Reader reader;
    qv::ValueDictionary documentAttributes;
    qv::Error error;
    const auto storage = reader.attributedStringWithData(bytes(data, size), nullptr, &documentAttributes, &error);
    if (storage)
        writeBack(*storage, documentAttributes);
}

} // namespace fuzzsupport
