#pragma once

// Timers: a block run once or repeatedly after an interval, kept alive by the event loop until it is
// invalidated (a one-shot timer invalidates itself after firing), so an owner may keep only a weak
// reference and still stop it.
//
// - Intervals are seconds. A non-positive interval fires at the next turn of the event loop (repeating
//   timers then wait 0.1 ms, as a zero interval would spin).
// - Tolerance: how late the timer may fire, so the system can group wake-ups. None (the default) is a
//   precise timer; up to a second a coarse one (Qt keeps it within 5 % of the interval); a second or
//   more, one rounded to whole seconds.
// - Run-loop modes: a timer in `RunLoopMode::Default` holds its fire while the user is tracking (a mouse
//   button is held, or a menu or pop-up is open) and fires once the tracking ends; one in
//   `RunLoopMode::Common` (the default of `scheduledTimer`) fires during tracking too.
// - `fire()` runs the block now; a repeating timer keeps its schedule, a one-shot one is invalidated.
//
// Main thread only.

#include "platform/foundation/Object.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class QTimer;

namespace qv {

enum class RunLoopMode { Default,
    Common };

class Timer : public Object {
public:
    using Block = std::function<void(Timer&)>;

    // A timer that is scheduled at once.
    static Ref<Timer> scheduledTimer(double interval, bool repeats, Block block, RunLoopMode mode = RunLoopMode::Common);
    // A timer that waits for `schedule`.
    Timer(double interval, bool repeats, Block block);
    ~Timer() override;

    void schedule(RunLoopMode mode = RunLoopMode::Common);
    void fire();
    void invalidate();
    bool isValid() const { return m_valid; }

    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    double tolerance() const { return m_tolerance; }
    void setTolerance(double seconds);
    RunLoopMode mode() const { return m_mode; }
    // When the timer fires next (invalid while not scheduled); setting it moves the next fire.
    QDateTime fireDate() const { return m_fireDate; }
    void setFireDate(const QDateTime& date);

    QString className() const override { return QStringLiteral("Timer"); }

    // Whether the user is tracking now: a mouse button is held or a menu or pop-up is open.
    static bool isTracking();

private:
    void start(int milliseconds);
    void timeout();
    void applyTolerance();

    double m_interval;
    bool m_repeats;
    Block m_block;
    double m_tolerance { 0 };
    RunLoopMode m_mode { RunLoopMode::Common };
    bool m_valid { true };
    bool m_scheduled { false };
    QDateTime m_fireDate;
    QTimer* m_timer { nullptr }; // owned
};

} // namespace qv
