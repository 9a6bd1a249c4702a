#pragma once

// What every fuzz target of ours sets up once: the offscreen platform, silence for warnings about odd
// input (they would drown libFuzzer's status lines), and the application object the libraries expect.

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

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzzsupport
