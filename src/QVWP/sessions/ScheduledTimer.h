#pragma once

// A timer scheduled on the event loop of the thread that makes it. Like a run-loop timer, it is kept
// alive by its schedule, not by whoever holds it: it lives, and keeps its action (and whatever the
// action holds), until it is invalidated, or, when it does not repeat, until it has fired.
//
// The tolerance is how late a firing may come; the event loop is told to be precise or coarse by it
// (coarse timers may fire up to 5% of the interval early or late).

#include "platform/foundation/Object.h"

#include <functional>

class QTimer;

namespace qv {

class ScheduledTimer : public Object {
public:
    using Action = std::function<void(ScheduledTimer&)>;

    static Ref<ScheduledTimer> schedule(double interval, bool repeats, Action action);
    ~ScheduledTimer() override;

    // Runs the action now, as a firing does; a timer that does not repeat is invalidated afterwards.
    void fire();
    // Stops the timer for good and lets go of its action.
    void invalidate();
    bool isValid() const { return bool(m_action); }

    double timeInterval() const { return m_interval; }
    double tolerance() const { return m_tolerance; }
    void setTolerance(double seconds);

    QString className() const override { return QStringLiteral("ScheduledTimer"); }

private:
    ScheduledTimer(double interval, bool repeats, Action action);

    QTimer* m_timer;
    double m_interval;
    double m_tolerance { 0 };
    bool m_repeats;
    Action m_action;
    RefPtr<ScheduledTimer> m_schedule; // the schedule's hold on the timer while it is valid
};

} // namespace qv
