#pragma once

// The messages logged (qDebug, qWarning, …) while a LogCapture lives, from any thread; the previous
// handler is back when it goes. One capture at a time.

#include <QStringList>
#include <QtGlobal>

#include <mutex>

class LogCapture {
public:
    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            std::lock_guard lock(s_current->m_mutex);
            s_current->m_lines << message;
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    static inline LogCapture* s_current = nullptr;
    QtMessageHandler m_previous;
    std::mutex m_mutex;
    QStringList m_lines;
};
