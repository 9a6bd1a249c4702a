/*
 * Collects undo actions into nested groups and puts each finished outermost group that has content
 * on a stack as one step. Undoing or redoing takes the newest step, runs its actions backwards and
 * gathers what they register into a group for the opposite stack. An action registered while no
 * group is open can start a group of its own, which a zero-length timer closes once control
 * returns to the event loop. The current state decides which stack a finished group goes to and
 * whether the redo steps survive.
 */
#include "platform/foundation/UndoManager.h"

#include "platform/foundation/Exception.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace qv {

namespace {

[[noreturn]] void raiseInconsistency(const QString& reason)
{
    raise(QString::fromLatin1(ExceptionName::InternalInconsistency), reason);
}

} // namespace

UndoManager::UndoManager(NotificationCenter& center)
    : m_center(center), m_alive(std::make_shared<bool>(true)) { }

UndoManager::~UndoManager()
{
    *m_alive = false;
}

void UndoManager::post(const QString& name)
{
    m_center.post(name, this);
}

void UndoManager::registerUndo(const void* target, Action action)
{
    QV_ASSERT_PARAMETER(action);
    // With registration off the action is dropped and the redo steps stay as they are.
    if (!isUndoRegistrationEnabled())
        return;
    if (m_openGroups.empty()) {
        if (!m_groupsByEvent)
            raiseInconsistency(QStringLiteral("registerUndo: must begin a group before registering undo"));
        openEventGroup();
    }
    // A fresh change makes the redo steps obsolete. Registrations made during an undo or redo are
    // its counterpart and must leave them alone.
    if (m_state == State::Collecting)
        m_redoStack.clear();
    m_openGroups.back()->items.push_back({ target, std::move(action), nullptr });
}

void UndoManager::beginUndoGrouping()
{
    post(UndoManagerCheckpointNotification);
    m_openGroups.push_back(std::make_shared<Group>());
    post(UndoManagerDidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping()
{
    if (m_openGroups.empty())
        raiseInconsistency(QStringLiteral("endUndoGrouping: no undo group is open"));
    post(UndoManagerCheckpointNotification);
    // Sent while the group is still open, so what a listener registers now still lands in it.
    post(UndoManagerWillCloseUndoGroupNotification);
    std::shared_ptr<Group> group = std::move(m_openGroups.back());
    m_openGroups.pop_back();
    if (m_openGroups.empty() && m_eventGroupOpen)
        m_eventGroupOpen = false;
    // A group without items is dropped and leaves no empty undo step. A nested group becomes a
    // single item of its parent, and only the outermost reaches a stack.
    if (!group->items.empty()) {
        if (!m_openGroups.empty()) {
            m_openGroups.back()->items.push_back({ nullptr, {}, std::move(group) });
        } else {
            (m_state == State::Undoing ? m_redoStack : m_undoStack).push_back(std::move(group));
            trimToLevels();
        }
    }
    post(UndoManagerDidCloseUndoGroupNotification);
}

void UndoManager::openEventGroup()
{
    beginUndoGrouping();
    m_eventGroupOpen = true;
    scheduleEventGroupClose();
}

void UndoManager::scheduleEventGroupClose()
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // The timer belongs to the application and can fire after this manager is destroyed; the
        // flag is checked before `this` is touched. Without an application no timer runs, and the
        // group stays open until `undo` or `endUndoGrouping` closes it.
        std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(0, application, [this, alive] {
            if (auto flag = alive.lock(); flag && *flag)
                closeEventGroup();
        });
    }
}

void UndoManager::closeEventGroup()
{
    // Only the group this manager opened for the event; while a caller's own group is still open inside
    // it, try again on the next turn.
    if (!m_eventGroupOpen)
        return;
    if (m_openGroups.size() == 1)
        endUndoGrouping();
    else
        scheduleEventGroupClose();
}

bool UndoManager::canUndo() const
{
    // An event group that is still open counts as well, because `undo` closes it first.
    return !m_undoStack.empty() || (m_eventGroupOpen && m_openGroups.size() == 1 && !m_openGroups.front()->items.empty());
}

void UndoManager::undo()
{
    undoOrRedo(State::Undoing);
}

void UndoManager::redo()
{
    undoOrRedo(State::Redoing);
}

void UndoManager::undoOrRedo(State state)
{
    const bool undoing = state == State::Undoing;
    if (m_state != State::Collecting)
        raiseInconsistency(QStringLiteral("%1 was called while undoing or redoing").arg(undoing ? "undo" : "redo"));
    if (undoing && m_eventGroupOpen && m_openGroups.size() == 1)
        endUndoGrouping();
    if (!m_openGroups.empty())
        raiseInconsistency(QStringLiteral("%1 was called with too many nested undo groups").arg(undoing ? "undo" : "redo"));
    Stack& source = undoing ? m_undoStack : m_redoStack;
    if (source.empty())
        return;

    post(UndoManagerCheckpointNotification);
    post(undoing ? UndoManagerWillUndoChangeNotification : UndoManagerWillRedoChangeNotification);
    // Taken off its stack before the replay, so this local pointer keeps the group alive even if
    // an action clears the stacks.
    std::shared_ptr<Group> group = std::move(source.back());
    source.pop_back();

    // The group of what the actions register; it lands on the other stack under the same name.
    m_state = state;
    beginUndoGrouping();
    m_openGroups.front()->actionName = group->actionName;
    // Runs on an exception too: what was collected so far is discarded and the manager collects
    // again. `endUndoGrouping` has to come before it, while the state still names the stack to
    // fill.
    struct Restore {
        UndoManager& manager;
        ~Restore()
        {
            manager.m_openGroups.clear();
            manager.m_state = State::Collecting;
        }
    };
    {
        Restore restore { *this };
        replay(*group);
        endUndoGrouping();
    }
    post(undoing ? UndoManagerDidUndoChangeNotification : UndoManagerDidRedoChangeNotification);
}

// The last change is reversed first: items A, B and a nested group of C, D run as D, C, B, A.
void UndoManager::replay(const Group& group)
{
    for (auto it = group.items.rbegin(); it != group.items.rend(); ++it) {
        if (it->group)
            replay(*it->group);
        else
            it->action();
    }
}

void UndoManager::enableUndoRegistration()
{
    if (m_disableCount == 0)
        raiseInconsistency(QStringLiteral("enableUndoRegistration may only be called after a matching disableUndoRegistration"));
    --m_disableCount;
}

void UndoManager::setActionName(const QString& name)
{
    // The outermost group carries the name, even when this is called inside a nested one. With
    // none open the newest finished step is renamed.
    if (!m_openGroups.empty()) {
        m_openGroups.front()->actionName = name;
        return;
    }
    Stack& stack = m_state == State::Undoing ? m_redoStack : m_undoStack;
    if (!stack.empty())
        stack.back()->actionName = name;
}

QString UndoManager::undoActionName() const
{
    // The same test as in `canUndo`, so the name belongs to the step `undo` would take.
    if (m_eventGroupOpen && m_openGroups.size() == 1 && !m_openGroups.front()->items.empty())
        return m_openGroups.front()->actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back()->actionName;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back()->actionName;
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    // Open groups are emptied but stay open, so their pending `endUndoGrouping` calls still match.
    for (const auto& group : m_openGroups)
        group->items.clear();
    m_disableCount = 0;
}

// Returns whether the group is now empty, which lets the caller drop it; nested groups that become
// empty disappear the same way.
bool UndoManager::removeTarget(Group& group, const void* target)
{
    std::erase_if(group.items, [target](Item& item) {
        return item.group ? removeTarget(*item.group, target) : item.target == target;
    });
    return group.items.empty();
}

void UndoManager::removeAllActionsWithTarget(const void* target)
{
    for (Stack* stack : { &m_undoStack, &m_redoStack })
        std::erase_if(*stack, [target](const std::shared_ptr<Group>& group) { return removeTarget(*group, target); });
    for (const auto& group : m_openGroups)
        removeTarget(*group, target);
}

void UndoManager::setLevelsOfUndo(qint64 levels)
{
    // Zero means no limit, and negative values are treated as zero.
    m_levelsOfUndo = std::max<qint64>(0, levels);
    trimToLevels();
}

void UndoManager::trimToLevels()
{
    if (m_levelsOfUndo == 0)
        return;
    for (Stack* stack : { &m_undoStack, &m_redoStack }) {
        // The oldest steps go first: with a limit of 3, a stack of 5 loses the two at the front.
        while (qint64(stack->size()) > m_levelsOfUndo)
            stack->pop_front();
    }
}

} // namespace qv
