#pragma once

// What the soak did, for repeating a failed run: the seed and the last 50 actions. Every failure the soak
// sees (a difference after reopening, a warning from a save, a hang, a crash or an assertion) ends with
// `report`, which names both. For crashes the report is kept rendered in a fixed buffer after every
// action, so a signal handler can write it without allocating.

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <mutex>

namespace soak {

class SoakJournal {
public:
    static constexpr int Remembered = 50;

    explicit SoakJournal(quint32 seed);
    ~SoakJournal();
    SoakJournal(const SoakJournal&) = delete;
    SoakJournal& operator=(const SoakJournal&) = delete;

    // Notes the action about to run.
    void record(const QString& action);
    qint64 actionCount() const;
    // "soak failed: <reason>", the seed, how to run it again and the last actions, oldest first.
    QString report(const QString& reason) const;
    // Writes the report to stderr once; later calls are ignored (the first failure is the one to chase).
    void fail(const QString& reason);
    bool failed() const { return m_failed.load(); }

    // Until the journal goes, SIGSEGV, SIGABRT, SIGBUS and SIGFPE write the report before the process ends.
    void reportCrashes();

private:
    QStringList lastActions() const;
    void prepareCrashText();
    static void writeCrashText(int signal);

    const quint32 m_seed;
    mutable std::mutex m_mutex;
    std::array<QString, Remembered> m_ring;
    qint64 m_count { 0 };
    std::atomic<bool> m_failed { false };
    std::array<char, 16384> m_crashText {};
    std::atomic<size_t> m_crashLength { 0 };
    bool m_reportsCrashes { false };
};

} // namespace soak
