#pragma once

// Receives the firings of a session's timer without keeping the session alive: the timer holds this
// target, the target only a weak reference to the session. Once the session is gone, the next firing
// invalidates the timer.

#include "QVWP/sessions/QXSession.h"
#include "QVWP/sessions/ScheduledTimer.h"
#include "platform/foundation/Object.h"

class QXSession;

class QXWeakTimerTarget : public qv::Object {
public:
    explicit QXWeakTimerTarget(QXSession* target);

    void timerDidFire(qv::ScheduledTimer& timer);

    QXSession* target() const { return m_target.get(); }
    void setTarget(QXSession* target) { m_target = target; }

    QString className() const override { return QStringLiteral("QXWeakTimerTarget"); }

private:
    qv::WeakPtr<QXSession> m_target;
};
