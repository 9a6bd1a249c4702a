#pragma once

// One recorded message to a weakly held target, run later: a styled edit is recorded first and run only
// after the text view has agreed to the change.
//
//     QVCommandInvocation& command = controller.prepareTextCommandWithTarget(controller);
//     command.record<QVStyledPageController>([=](QVStyledPageController& c) { c.applyStyle(style, range, view); });
//     if (view.shouldChangeTextInRange(range, std::nullopt))
//         controller.invokeTextCommand();
//
// It holds at most one message; recording again replaces it. Recording without a live target raises
// NSInternalInconsistencyException "forwardInvocation called without preparing command invocation" and
// records nothing. The message captures its arguments (by value or reference-counted pointer).

#include "platform/foundation/Object.h"

#include <functional>

class QVCommandInvocation {
public:
    explicit QVCommandInvocation(qv::Object* target = nullptr)
        : m_target(target)
    {
    }

    qv::Object* target() const { return m_target.get(); }
    void setTarget(qv::Object* target) { m_target = target; }
    bool hasCommand() const { return bool(m_command); }

    // Records `message` for the target, which must be a T.
    template<typename T>
    void record(std::function<void(T&)> message)
    {
        T* target = dynamic_cast<T*>(checkedTarget());
        if (!target)
            failWithoutTarget();
        qv::WeakPtr<qv::Object> weak(target);
        m_command = [weak, message = std::move(message)] {
            if (T* receiver = dynamic_cast<T*>(weak.get()))
                message(*receiver);
        };
    }
    void setCommand(std::function<void()> command) { m_command = std::move(command); }

    // Runs the recorded message (nothing when the target has gone) and clears it.
    void invoke();

private:
    qv::Object* checkedTarget() const;
    [[noreturn]] static void failWithoutTarget();

    qv::WeakPtr<qv::Object> m_target;
    std::function<void()> m_command;
};
