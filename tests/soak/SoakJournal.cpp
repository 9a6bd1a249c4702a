/*
 * Keeps the latest actions in a ring and renders them as a report: on demand for an ordinary
 * failure, and ahead of time into a byte buffer for the signal handler. The mutex guards the ring
 * and its count; the handler takes no lock and goes by atomics to the journal and the buffer's
 * length.
 */
#include "SoakJournal.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace soak {

namespace {

constexpr int CrashSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE };

// The journal whose report a crash writes; a signal handler has no other way to it.
std::atomic<SoakJournal*>& crashJournal()
{
    static std::atomic<SoakJournal*> journal { nullptr };
    return journal;
}

} // namespace

SoakJournal::SoakJournal(quint32 seed)
    : m_seed(seed)
{
    // A crash before the first action still finds a report with the seed.
    prepareCrashText();
}

SoakJournal::~SoakJournal()
{
    if (!m_reportsCrashes)
        return;
    for (int signal : CrashSignals)
        std::signal(signal, SIG_DFL);
    crashJournal().store(nullptr);
}

void SoakJournal::record(const QString& action)
{
    {
        // The lock must end before prepareCrashText, which takes the same non-recursive mutex
        // through report and lastActions.
        std::lock_guard lock(m_mutex);
        // The 51st action, with m_count at 50, is written to slot 0 over the first.
        m_ring[size_t(m_count % Remembered)] = QStringLiteral("%1. %2").arg(m_count + 1).arg(action);
        ++m_count;
    }
    prepareCrashText();
}

qint64 SoakJournal::actionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

QStringList SoakJournal::lastActions() const
{
    std::lock_guard lock(m_mutex);
    QStringList actions;
    // After 53 actions n runs from 3 to 52: slots 3 to 49, then 0 to 2.
    for (qint64 n = std::max<qint64>(0, m_count - Remembered); n < m_count; ++n)
        actions << m_ring[size_t(n % Remembered)];
    return actions;
}

QString SoakJournal::report(const QString& reason) const
{
    const QStringList actions = lastActions();
    return QStringLiteral("soak failed: %1\nseed %2 (run again: scripts/soak <minutes> %2)\nthe last %3 actions:\n  %4\n")
        .arg(reason)
        .arg(m_seed)
        .arg(actions.size())
        .arg(actions.join(QStringLiteral("\n  ")));
}

void SoakJournal::fail(const QString& reason)
{
    // exchange returns the old flag, so of two threads failing together one prints.
    if (m_failed.exchange(true))
        return;
    std::fprintf(stderr, "%s", qPrintable(report(reason)));
    std::fflush(stderr);
}

void SoakJournal::prepareCrashText()
{
    const QByteArray text = report(QStringLiteral("the program crashed or an assertion failed")).toUtf8();
    const size_t length = std::min(size_t(text.size()), m_crashText.size());
    // The handler reads up to the length it finds: shorten it first, so it never reads a half-written end.
    m_crashLength.store(0);
    std::memcpy(m_crashText.data(), text.constData(), length);
    m_crashLength.store(length);
}

void SoakJournal::reportCrashes()
{
    m_reportsCrashes = true;
    crashJournal().store(this);
    for (int signal : CrashSignals)
        std::signal(signal, &SoakJournal::writeCrashText);
}

void SoakJournal::writeCrashText(int signal)
{
    if (SoakJournal* journal = crashJournal().load()) {
        const size_t length = journal->m_crashLength.load();
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, journal->m_crashText.data(), length);
    }
    // With the default action restored, the raised signal ends the process as a crash.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace soak
