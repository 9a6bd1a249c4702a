#pragma once

// The warnings (qWarning, qCritical) logged while a SaveWarnings lives, each still passed on to the
// handler before it; a save that warns has lost or skipped something. One capture at a time.

#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace soak {

class SaveWarnings {
public:
    SaveWarnings()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&SaveWarnings::handle);
    }
    ~SaveWarnings()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    SaveWarnings(const SaveWarnings&) = delete;
    SaveWarnings& operator=(const SaveWarnings&) = delete;

    QStringList lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    // The handler is a plain function: it finds the capture here (the writer thread's warnings too, so
    // the lines are kept under a lock).
    static SaveWarnings*& current()
    {
        static SaveWarnings* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        SaveWarnings* capture = current();
        if (!capture)
            return;
        if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !isPlatformNote(message)) {
            std::lock_guard lock(capture->m_mutex);
            capture->m_lines << message;
        }
        if (capture->m_previous)
            capture->m_previous(type, context, message);
    }

    // The windowing platform saying what it cannot do for a window (the offscreen one moves and sizes
    // nothing): the window's business, not the save's.
    static bool isPlatformNote(const QString& message) { return message.startsWith(QStringLiteral("This plugin does not support")); }

    QtMessageHandler m_previous { nullptr };
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

} // namespace soak
