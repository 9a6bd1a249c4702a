#include "platform/ui/timers/Timer.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

namespace qv {

namespace {

// How often a default-mode timer that came due during tracking looks whether the tracking ended.
constexpr int trackingRecheckMilliseconds = 50;

// The timers the event loop keeps alive: every scheduled, valid one.
QList<Ref<Timer>>& scheduledTimers()
{
    static QList<Ref<Timer>> timers;
    return timers;
}

int millisecondsOf(double seconds)
{
    return int(std::clamp(std::llround(seconds * 1000.0), 0LL, static_cast<long long>(INT_MAX)));
}

} // namespace

Ref<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block, RunLoopMode mode)
{
    Ref<Timer> timer = make<Timer>(interval, repeats, std::move(block));
    timer->schedule(mode);
    return timer;
}

Timer::Timer(double interval, bool repeats, Block block)
    : m_interval(interval)
    , m_repeats(repeats)
    , m_block(std::move(block))
    , m_timer(new QTimer)
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { timeout(); });
    applyTolerance();
}

Timer::~Timer()
{
    // The last reference may go inside the timer's own timeout signal: the QTimer goes later.
    QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
    m_timer->stop();
    m_timer->deleteLater();
}

bool Timer::isTracking()
{
    return QApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget() != nullptr;
}

void Timer::schedule(RunLoopMode mode)
{
    if (!m_valid || m_scheduled)
        return;
    m_mode = mode;
    m_scheduled = true;
    scheduledTimers().append(Ref<Timer>(*this));
    start(millisecondsOf(m_interval));
}

void Timer::start(int milliseconds)
{
    m_fireDate = QDateTime::currentDateTimeUtc().addMSecs(milliseconds);
    m_timer->start(milliseconds);
}

void Timer::timeout()
{
    if (!m_valid)
        return;
    if (m_mode == RunLoopMode::Default && isTracking()) {
        m_timer->start(trackingRecheckMilliseconds); // held until the tracking ends
        return;
    }
    if (m_repeats)
        start(std::max(1, millisecondsOf(m_interval)));
    fire();
}

void Timer::fire()
{
    if (!m_valid)
        return;
    const Ref<Timer> protect(*this); // the block may invalidate the timer
    if (m_block)
        m_block(*this);
    if (!m_repeats)
        invalidate();
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    m_timer->stop();
    m_fireDate = {};
    m_block = nullptr; // what the block holds goes now, not with the last reference
    if (m_scheduled) {
        m_scheduled = false;
        QList<Ref<Timer>>& timers = scheduledTimers();
        const auto it = std::find_if(timers.begin(), timers.end(), [this](const Ref<Timer>& timer) { return timer.ptr() == this; });
        if (it != timers.end())
            timers.erase(it); // may drop the last reference: nothing of this object is touched after it
    }
}

void Timer::setTolerance(double seconds)
{
    m_tolerance = std::max(0.0, seconds);
    applyTolerance();
}

void Timer::applyTolerance()
{
    Qt::TimerType type = Qt::PreciseTimer;
    if (m_tolerance >= 1.0)
        type = Qt::VeryCoarseTimer;
    else if (m_tolerance > 0)
        type = Qt::CoarseTimer;
    const bool active = m_timer->isActive();
    const int remaining = m_timer->remainingTime();
    m_timer->setTimerType(type);
    if (active)
        m_timer->start(std::max(0, remaining));
}

void Timer::setFireDate(const QDateTime& date)
{
    if (!m_valid || !m_scheduled)
        return;
    start(int(std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(date), 0, INT_MAX)));
}

} // namespace qv
