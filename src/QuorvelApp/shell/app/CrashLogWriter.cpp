#include "QuorvelApp/shell/app/CrashLogWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSysInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace CrashLogWriter {

namespace {

constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };

// Prepared at installation: the handler only copies these out.
char preparedPath[4096];
char preparedHeader[1024];
alignas(16) char alternateStack[64 * 1024];

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "signal";
}

void writeText(int fd, const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void handleFatalSignal(int signal)
{
    const int fd = ::open(preparedPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, preparedHeader);
        writeText(fd, "Signal: ");
        writeText(fd, signalName(signal));
        // The frames below this handler, the crashed one first, as the crash reporter reads them.
        writeText(fd, "\nThread 0 Crashed:\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        if (count > 1)
            ::backtrace_symbols_fd(frames + 1, count - 1, fd);
        ::close(fd);
    }
    // The handler was installed to run once: the signal now does what it would have done.
    ::raise(signal);
}

// Appends a line to the prepared header, cut to fit.
void addHeaderLine(const char* label, const char* text)
{
    const size_t used = std::strlen(preparedHeader);
    std::snprintf(preparedHeader + used, sizeof preparedHeader - used, "%s%s\n", label, text);
}

// An uncaught exception: its text goes into the log that the abort then writes.
[[noreturn]] void handleTerminate()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& exception) {
            addHeaderLine("Uncaught exception: ", exception.what());
        } catch (...) {
            addHeaderLine("Uncaught exception: ", "(not a standard exception)");
        }
    }
    std::abort();
}

} // namespace

bool install(const QString& folder, const QString& applicationName)
{
    if (!QDir().mkpath(folder))
        return false;
    const QDateTime started = QDateTime::currentDateTime();
    const QByteArray path = QDir(folder)
                                .filePath(QStringLiteral("%1_%2_%3.crash")
                                              .arg(applicationName, started.toString(QStringLiteral("yyyy-MM-dd-HHmmss")))
                                              .arg(QCoreApplication::applicationPid()))
                                .toLocal8Bit();
    // "Version:" before "OS Version:": the reader takes the first "Version:" that starts a line.
    const QByteArray header = QStringLiteral("Process: %1 [%2]\nVersion: %3\nOS Version: %4 %5\nStarted: %6\n")
                                  .arg(applicationName)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("unknown") : QCoreApplication::applicationVersion(),
                                      QSysInfo::prettyProductName(), QSysInfo::kernelVersion())
                                  .arg(started.toString(Qt::ISODate))
                                  .toUtf8();
    if (size_t(path.size()) >= sizeof preparedPath || size_t(header.size()) >= sizeof preparedHeader)
        return false;
    std::memcpy(preparedPath, path.constData(), size_t(path.size()) + 1);
    std::memcpy(preparedHeader, header.constData(), size_t(header.size()) + 1);

    // The first backtrace loads the unwinder; inside the handler that could allocate.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_handler = handleFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(handleTerminate);
    return true;
}

QString logPath() { return QString::fromLocal8Bit(preparedPath); }

} // namespace CrashLogWriter
