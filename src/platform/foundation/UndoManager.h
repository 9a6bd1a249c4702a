#pragma once

// Undo and redo of closures, in groups.
//
// `registerUndo(target, action)` adds an action to the innermost open group. Closing the outermost group
// puts it on the undo stack; `undo()` takes the last group off and runs its actions in reverse order
// (nested groups as a whole, also reversed). What the actions register while undoing is collected into
// one group that goes on the redo stack, and `redo()` runs that the same way, its registrations going
// back to the undo stack. A registration made outside undo and redo empties the redo stack. Empty groups
// are dropped.
//
// With `groupsByEvent` (the default) a registration with no group open opens one that closes when the
// event loop next turns, so all registrations of one event undo as one step. Registering with no group
// open and `groupsByEvent` off raises "NSInternalInconsistencyException", as do `undo`/`redo` inside a
// group the caller opened and unbalanced end/enable calls.
//
// The target only names the owner of an action for `removeAllActionsWithTarget`; the manager neither
// keeps it alive nor calls it. An action must capture what it needs (a Ref, or a WeakPtr it checks).
//
// Notifications (sender: the manager), through the notification centre given at construction:
// checkpoint on opening and closing a group and before undo/redo; did open group; will/did close group;
// will/did undo change; will/did redo change. Create managers with `make<UndoManager>()`: notifications
// hold the sender by reference.

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

inline const QString UndoManagerCheckpointNotification = QStringLiteral("NSUndoManagerCheckpointNotification");
inline const QString UndoManagerWillUndoChangeNotification = QStringLiteral("NSUndoManagerWillUndoChangeNotification");
inline const QString UndoManagerWillRedoChangeNotification = QStringLiteral("NSUndoManagerWillRedoChangeNotification");
inline const QString UndoManagerDidUndoChangeNotification = QStringLiteral("NSUndoManagerDidUndoChangeNotification");
inline const QString UndoManagerDidRedoChangeNotification = QStringLiteral("NSUndoManagerDidRedoChangeNotification");
inline const QString UndoManagerDidOpenUndoGroupNotification = QStringLiteral("NSUndoManagerDidOpenUndoGroupNotification");
inline const QString UndoManagerWillCloseUndoGroupNotification = QStringLiteral("NSUndoManagerWillCloseUndoGroupNotification");
inline const QString UndoManagerDidCloseUndoGroupNotification = QStringLiteral("NSUndoManagerDidCloseUndoGroupNotification");

class UndoManager : public Object {
public:
    using Action = std::function<void()>;

    explicit UndoManager(NotificationCenter& center = NotificationCenter::defaultCenter());
    ~UndoManager() override;

    void registerUndo(const void* target, Action action);

    void beginUndoGrouping();
    void endUndoGrouping();
    qint64 groupingLevel() const { return qint64(m_openGroups.size()); }
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { m_groupsByEvent = groupsByEvent; }

    bool canUndo() const;
    bool canRedo() const { return !m_redoStack.empty(); }
    void undo();
    void redo();
    bool isUndoing() const { return m_state == State::Undoing; }
    bool isRedoing() const { return m_state == State::Redoing; }

    // Registrations are ignored while disabled; calls nest.
    void disableUndoRegistration() { ++m_disableCount; }
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disableCount == 0; }

    // Names the group being built (or, with none open, the one last closed) for menus: "Typing".
    void setActionName(const QString& name);
    QString undoActionName() const;
    QString redoActionName() const;

    void removeAllActions();
    void removeAllActionsWithTarget(const void* target);

    // How many groups the undo stack keeps (0: no limit); the oldest go first.
    qint64 levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(qint64 levels);

    QString className() const override { return QStringLiteral("UndoManager"); }

private:
    struct Group;
    struct Item {
        const void* target { nullptr };
        Action action;
        std::shared_ptr<Group> group; // a nested group instead of an action
    };
    struct Group {
        std::vector<Item> items;
        QString actionName;
    };
    enum class State { Collecting,
        Undoing,
        Redoing };
    using Stack = std::deque<std::shared_ptr<Group>>;

    void post(const QString& name);
    void openEventGroup();
    void scheduleEventGroupClose();
    void closeEventGroup();
    void undoOrRedo(State state);
    static void replay(const Group& group);
    static bool removeTarget(Group& group, const void* target);
    void trimToLevels();

    NotificationCenter& m_center;
    Stack m_undoStack;
    Stack m_redoStack;
    std::vector<std::shared_ptr<Group>> m_openGroups;
    State m_state { State::Collecting };
    int m_disableCount { 0 };
    bool m_groupsByEvent { true };
    bool m_eventGroupOpen { false };
    qint64 m_levelsOfUndo { 0 };
    std::shared_ptr<bool> m_alive;
};

} // namespace qv
