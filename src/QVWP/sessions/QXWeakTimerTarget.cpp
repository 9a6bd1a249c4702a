/*
 * Hands a timer's firings to a session, held strongly just for the tick, or ends the timer.
 */
#include "QVWP/sessions/QXWeakTimerTarget.h"

#include "QVWP/sessions/QXSession.h"

QXWeakTimerTarget::QXWeakTimerTarget(QXSession* target)
    : m_target(target)
{
}

void QXWeakTimerTarget::timerDidFire(qv::ScheduledTimer& timer)
{
    if (qv::RefPtr<QXSession> session = m_target.strong())
        session->tick(timer);
    else
        timer.invalidate();
}
