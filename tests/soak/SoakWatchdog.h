#pragma once

// Catches a hang: every step the soak takes through the window runs under `guard`, and a step that has
// not returned within the limit (10 s) ends the process with the journal's report. The watch runs on a
// thread of its own, since a hung main thread runs no timer.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace soak {

class SoakJournal;

class SoakWatchdog {
public:
    SoakWatchdog(SoakJournal& journal, std::chrono::milliseconds limit);
    ~SoakWatchdog();
    SoakWatchdog(const SoakWatchdog&) = delete;
    SoakWatchdog& operator=(const SoakWatchdog&) = delete;

    template<typename Step>
    void guard(const QString& what, Step&& step)
    {
        arm(what);
        step();
        disarm();
    }

private:
    void arm(const QString& what);
    void disarm();
    void watch();

    SoakJournal& m_journal;
    const std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    QString m_step;
    bool m_stopping { false };
    std::thread m_thread;
};

} // namespace soak
