#include "QVWP/sessions/ScheduledTimer.h"

#include <QTimer>

#include <cmath>

namespace qv {

ScheduledTimer::ScheduledTimer(double interval, bool repeats, Action action)
    : m_timer(new QTimer)
    , m_interval(interval)
    , m_repeats(repeats)
    , m_action(std::move(action))
{
    m_timer->setSingleShot(!repeats);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(std::chrono::milliseconds(std::llround(std::max(interval, 0.0) * 1000)));
    QObject::connect(m_timer, &QTimer::timeout, [this] { fire(); });
}

Ref<ScheduledTimer> ScheduledTimer::schedule(double interval, bool repeats, Action action)
{
    Ref<ScheduledTimer> timer = qv::adoptRef(*new ScheduledTimer(interval, repeats, std::move(action)));
    timer->m_schedule = timer;
    timer->m_timer->start();
    return timer;
}

ScheduledTimer::~ScheduledTimer()
{
    // The last reference may go while the QTimer is delivering its signal; let the event loop delete it.
    m_timer->stop();
    QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
    m_timer->deleteLater();
}

void ScheduledTimer::fire()
{
    if (!isValid())
        return;
    Ref<ScheduledTimer> protect(*this);
    Action action = m_action; // the action may invalidate the timer, which drops m_action
    action(*this);
    if (!m_repeats)
        invalidate();
}

void ScheduledTimer::invalidate()
{
    m_timer->stop();
    m_action = nullptr;
    // May destroy this timer: nothing may touch a member after it.
    RefPtr<ScheduledTimer> released = std::move(m_schedule);
}

void ScheduledTimer::setTolerance(double seconds)
{
    m_tolerance = std::max(seconds, 0.0);
    const Qt::TimerType type = m_tolerance >= 0.05 * m_interval ? Qt::CoarseTimer : Qt::PreciseTimer;
    if (type == m_timer->timerType())
        return;
    m_timer->setTimerType(type);
    if (m_timer->isActive())
        m_timer->start(); // the type takes effect on the next start
}

} // namespace qv
