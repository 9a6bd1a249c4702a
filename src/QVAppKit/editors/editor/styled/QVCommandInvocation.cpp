/*
 * Runs a recorded message at most once, and raises an exception when recording finds that the
 * weakly held target has gone.
 */
#include "QVAppKit/editors/editor/styled/QVCommandInvocation.h"

#include "platform/foundation/Exception.h"

qv::Object* QVCommandInvocation::checkedTarget() const
{
    qv::Object* target = m_target.get();
    if (!target)
        failWithoutTarget();
    return target;
}

void QVCommandInvocation::failWithoutTarget()
{
    qv::raiseInternalInconsistency(QStringLiteral("forwardInvocation called without preparing command invocation"));
}

void QVCommandInvocation::invoke()
{
    // Cleared first: the message may record the next command.
    std::function<void()> command = std::move(m_command);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    m_command = nullptr;
    if (command)
        command();
}
