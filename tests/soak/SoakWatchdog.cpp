/*
 * A thread of its own sleeps until the deadline that arm sets and disarm clears; one mutex guards
 * the deadline, the step's words and the stop flag. A deadline that passes unchanged ends the
 * process with exit code 3.
 */
#include "SoakWatchdog.h"

#include "SoakJournal.h"

#include <cstdlib>

namespace soak {

SoakWatchdog::SoakWatchdog(SoakJournal& journal, std::chrono::milliseconds limit)
    : m_journal(journal)
    , m_limit(limit)
    , m_thread([this] { watch(); })
{
}

SoakWatchdog::~SoakWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SoakWatchdog::arm(const QString& what)
{
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_step = what;
    }
    m_changed.notify_all();
}

void SoakWatchdog::disarm()
{
    std::lock_guard lock(m_mutex);
    m_deadline.reset();
}

void SoakWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_deadline) {
            m_changed.wait(lock);
            continue;
        }
        const auto deadline = *m_deadline;
        // The second test passes over a deadline cleared or replaced during the wait; disarm wakes
        // nobody, so the old time still runs out.
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_deadline == deadline) {
            const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(m_limit).count();
            m_journal.fail(QStringLiteral("no answer within %1 s to: %2").arg(seconds).arg(m_step));
            std::_Exit(3);
        }
    }
}

} // namespace soak
