/*
 * Drives an undo manager through grouping, undo, redo, naming, limits and notifications, and
 * checks which actions run and in what order. The actions either append a string to a log, or
 * belong to a Counter whose setter registers its own inverse, so that undoing it also produces the
 * redo step. Some tests turn grouping by event off and open groups by hand. The others leave it on
 * and call endEventLoopTurn, after which the manager's automatic group is expected to be closed.
 */
#include "platform/foundation/Exception.h"
#include "platform/foundation/UndoManager.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A value whose setter registers its own inverse, as model setters do.
struct Counter {
    UndoManager& undoManager;
    int value { 0 };
    QStringList* log { nullptr };

    void set(int newValue)
    {
        // Taken before the assignment and captured by copy, so each action restores the value from
        // its own call. Going from 0 to 1 to 2 registers set(0) and then set(1), which run in
        // reverse.
        const int old = value;
        // The action calls set again, so running it registers the opposite change. It holds a bare
        // pointer to this counter, which must still exist at the same address when undo or redo
        // runs.
        undoManager.registerUndo(this, [this, old] { set(old); });
        value = newValue;
        if (log)
            *log << QString::number(newValue);
    }
};

void endEventLoopTurn()
{
    // Posted events are delivered first, then anything else that is pending, without waiting for
    // more to arrive.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct UndoManagerTest : ::testing::Test {
    Ref<UndoManager> undo = make<UndoManager>();
    QStringList log;
    void record(const void* target, const QString& name)
    {
        // The action only logs and registers nothing in return, so undoing it leaves nothing to
        // redo.
        undo->registerUndo(target, [this, name] { log << name; });
    }
};

TEST_F(UndoManagerTest, GroupUndoesInReverseAndNestedGroupsAsAWhole)
{
    undo->setGroupsByEvent(false);
    undo->beginUndoGrouping();
    record(this, "A");
    undo->beginUndoGrouping();
    EXPECT_EQ(undo->groupingLevel(), 2);
    record(this, "B1");
    record(this, "B2");
    undo->endUndoGrouping();
    record(this, "C");
    undo->endUndoGrouping();
    EXPECT_EQ(undo->groupingLevel(), 0);

    ASSERT_TRUE(undo->canUndo());
    // One call undoes both levels. The nested group takes its place between C and A, and its own
    // actions run in reverse as well.
    undo->undo();
    EXPECT_EQ(log, (QStringList { "C", "B2", "B1", "A" }));
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(undo->canRedo()) << "the actions registered nothing to redo";
}

TEST_F(UndoManagerTest, RegistrationsDuringUndoAreRedoneAndDuringRedoUndoneAgain)
{
    Counter counter { *undo, 0, &log };
    undo->setGroupsByEvent(false);
    // Two separate groups make two steps, 0 to 1 and 1 to 2.
    for (int v : { 1, 2 }) {
        undo->beginUndoGrouping();
        counter.set(v);
        undo->endUndoGrouping();
    }
    undo->undo();
    EXPECT_EQ(counter.value, 1);
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(counter.value, 2);
    // The redo put its inverse back on the undo stack, so both steps can be undone again, from 2
    // to 1 to 0.
    undo->undo();
    undo->undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(undo->canUndo());
    undo->redo();
    undo->redo();
    EXPECT_EQ(counter.value, 2);
    EXPECT_FALSE(undo->canRedo());

    // A new change outside undo and redo forgets what could be redone.
    undo->undo();
    undo->beginUndoGrouping();
    counter.set(7);
    undo->endUndoGrouping();
    EXPECT_FALSE(undo->canRedo());
}

TEST_F(UndoManagerTest, UndoingAndRedoingFlagsHoldOnlyWhileActionsRun)
{
    std::vector<std::pair<bool, bool>> seen;
    // The action registers itself again whenever it runs, so the undo leaves something to redo and
    // the flags can be sampled from inside both. It refers to itself and to the list by reference,
    // so both must outlive the undo and redo calls.
    std::function<void()> flip = [&] {
        seen.push_back({ undo->isUndoing(), undo->isRedoing() });
        undo->registerUndo(this, flip);
    };
    undo->setGroupsByEvent(false);
    undo->beginUndoGrouping();
    undo->registerUndo(this, flip);
    undo->endUndoGrouping();
    undo->undo();
    undo->redo();
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>> { { true, false }, { false, true } }));
    EXPECT_FALSE(undo->isUndoing());
    EXPECT_FALSE(undo->isRedoing());
}

TEST_F(UndoManagerTest, RemovingATargetLeavesOnlyOtherTargetsActions)
{
    // Only the addresses of these two matter, as distinct targets.
    int first = 0;
    int second = 0;
    undo->setGroupsByEvent(false);
    undo->beginUndoGrouping();
    record(&first, "first 1");
    record(&second, "second 1");
    undo->beginUndoGrouping();
    record(&first, "first nested");
    undo->endUndoGrouping();
    undo->endUndoGrouping();
    undo->beginUndoGrouping();
    record(&first, "first only");
    undo->endUndoGrouping();

    // Removal reaches into nested groups too. Of the first group only "second 1" remains, and the
    // second group held nothing else, so a single undo empties the stack.
    undo->removeAllActionsWithTarget(&first);
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(log, (QStringList { "second 1" }));
    EXPECT_FALSE(undo->canUndo()) << "the group left empty is gone";
}

TEST_F(UndoManagerTest, GroupsByEventMakesOneStepPerEventLoopTurn)
{
    Counter counter { *undo, 0, nullptr };
    ASSERT_TRUE(undo->groupsByEvent());
    counter.set(1);
    counter.set(2);
    // The first registration opened the turn's group by itself and the second one joined it.
    EXPECT_EQ(undo->groupingLevel(), 1);
    endEventLoopTurn();
    EXPECT_EQ(undo->groupingLevel(), 0);
    counter.set(3);
    endEventLoopTurn();

    undo->undo();
    EXPECT_EQ(counter.value, 2);
    undo->undo();
    EXPECT_EQ(counter.value, 0) << "both changes of the first turn undo in one step";
    EXPECT_FALSE(undo->canUndo());

    // Undo inside the turn closes the turn's group first.
    counter.set(5);
    counter.set(6);
    EXPECT_TRUE(undo->canUndo());
    // The open group holds set(0) and set(5), so this one undo takes the counter from 6 to 5 to 0.
    undo->undo();
    EXPECT_EQ(counter.value, 0);
    // The group is already closed here, and the end of the turn must leave the level at 0.
    endEventLoopTurn();
    EXPECT_EQ(undo->groupingLevel(), 0);
}

TEST_F(UndoManagerTest, EventGroupWaitsForACallersOwnGroup)
{
    record(this, "A");
    // The registration of A opened the automatic group at level 1, so this one is level 2.
    undo->beginUndoGrouping();
    record(this, "B");
    endEventLoopTurn();
    EXPECT_EQ(undo->groupingLevel(), 2) << "the caller's group is still open";
    // The automatic group stays open until the next turn ends, so A and B still form one step.
    undo->endUndoGrouping();
    endEventLoopTurn();
    EXPECT_EQ(undo->groupingLevel(), 0);
    undo->undo();
    EXPECT_EQ(log, (QStringList { "B", "A" }));
}

TEST_F(UndoManagerTest, DisabledRegistrationIsIgnoredAndCallsMustBalance)
{
    // Disabling is counted: two calls need two enabling calls, and after the first of them
    // registration is still off.
    undo->disableUndoRegistration();
    undo->disableUndoRegistration();
    record(this, "ignored");
    undo->enableUndoRegistration();
    EXPECT_FALSE(undo->isUndoRegistrationEnabled());
    record(this, "ignored too");
    undo->enableUndoRegistration();
    EXPECT_FALSE(undo->canUndo());
    record(this, "kept");
    undo->undo();
    EXPECT_EQ(log, (QStringList { "kept" }));

    // Gives the name of the Exception that f throws, or "(none)", so that a call that fails to
    // throw shows up as an unequal name.
    auto nameOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.name();
        }
        return QStringLiteral("(none)");
    };
    // The earlier calls are balanced by now, so this is one enabling call too many.
    EXPECT_EQ(nameOf([&] { undo->enableUndoRegistration(); }), "NSInternalInconsistencyException");
    EXPECT_EQ(nameOf([&] { undo->endUndoGrouping(); }), "NSInternalInconsistencyException");
    undo->setGroupsByEvent(false);
    // With grouping by event off no group is opened on demand, so registering outside a group
    // throws.
    EXPECT_EQ(nameOf([&] { record(this, "no group"); }), "NSInternalInconsistencyException");
    undo->beginUndoGrouping();
    undo->beginUndoGrouping();
    // Undo throws at level 2, whereas the undo earlier in this test ran with the event's single
    // group still open.
    EXPECT_EQ(nameOf([&] { undo->undo(); }), "NSInternalInconsistencyException");
}

TEST_F(UndoManagerTest, ActionNamesFollowTheGroupToTheRedoStack)
{
    undo->setGroupsByEvent(false);
    Counter counter { *undo, 0, nullptr };
    undo->beginUndoGrouping();
    counter.set(1);
    // A name can be given while its group is open, as here, or just after it has closed, as for
    // the second group.
    undo->setActionName("Typing");
    undo->endUndoGrouping();
    undo->beginUndoGrouping();
    counter.set(2);
    undo->endUndoGrouping();
    undo->setActionName("Style Change"); // names the group just closed
    EXPECT_EQ(undo->undoActionName(), "Style Change");
    undo->undo();
    // The name moves with its group: the undone step now names the redo, and the step below it
    // names the next undo.
    EXPECT_EQ(undo->undoActionName(), "Typing");
    EXPECT_EQ(undo->redoActionName(), "Style Change");
}

TEST_F(UndoManagerTest, LevelsKeepOnlyTheNewestGroups)
{
    Counter counter { *undo, 0, nullptr };
    undo->setGroupsByEvent(false);
    // The third group pushes out the oldest, which held the step from 0 to 1. Two undos then go
    // from 3 to 2 to 1, and nothing is left.
    undo->setLevelsOfUndo(2);
    for (int v : { 1, 2, 3 }) {
        undo->beginUndoGrouping();
        counter.set(v);
        undo->endUndoGrouping();
    }
    undo->undo();
    undo->undo();
    EXPECT_EQ(counter.value, 1);
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(UndoManagerTest, NotificationsTellTheStepsInOrder)
{
    QStringList names;
    const QString prefix = QStringLiteral("NSUndoManager");
    // The sender argument limits this to the manager under test. The suffix records whether
    // isUndoing was already true at the moment of each notification.
    NotificationCenter::defaultCenter().addObserver(this, QString(), undo.ptr(), [&](const Notification& n) {
        names << n.name.mid(prefix.size()) + (undo->isUndoing() ? "(undoing)" : "");
    });
    undo->setGroupsByEvent(false);
    undo->beginUndoGrouping();
    record(this, "A");
    undo->endUndoGrouping();
    undo->undo();
    // The undo left nothing to redo, so this call adds no notification to the list.
    undo->redo();
    // The center is shared and the callback refers to locals of this test, so it has to go before
    // they do.
    NotificationCenter::defaultCenter().removeObserver(this);

    // Opening the group gives the first two entries and closing it the next three. The rest come
    // from undo, which opens and closes a group of its own while undoing; the notifications around
    // the whole undo are posted with the flag off.
    const QStringList expected {
        "CheckpointNotification",
        "DidOpenUndoGroupNotification",
        "CheckpointNotification",
        "WillCloseUndoGroupNotification",
        "DidCloseUndoGroupNotification",
        "CheckpointNotification",
        "WillUndoChangeNotification",
        "CheckpointNotification(undoing)",
        "DidOpenUndoGroupNotification(undoing)",
        "CheckpointNotification(undoing)",
        "WillCloseUndoGroupNotification(undoing)",
        "DidCloseUndoGroupNotification(undoing)",
        "DidUndoChangeNotification",
    };
    EXPECT_EQ(names, expected) << names.join(", ").toStdString();
    EXPECT_FALSE(undo->canRedo()) << "action A registered nothing";
}

TEST_F(UndoManagerTest, RedoNotifiesAroundItsActions)
{
    Counter counter { *undo, 0, nullptr };
    QStringList names;
    undo->setGroupsByEvent(false);
    undo->beginUndoGrouping();
    counter.set(1);
    undo->endUndoGrouping();
    undo->undo();
    // Both callbacks read the counter as they are called, which shows that the first comes before
    // the action runs (0) and the second after it (1).
    NotificationCenter::defaultCenter().addObserver(this, UndoManagerWillRedoChangeNotification, undo.ptr(),
        [&](const Notification&) { names << QStringLiteral("will %1").arg(counter.value); });
    NotificationCenter::defaultCenter().addObserver(this, UndoManagerDidRedoChangeNotification, undo.ptr(),
        [&](const Notification&) { names << QStringLiteral("did %1").arg(counter.value); });
    undo->redo();
    NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(names, (QStringList { "will 0", "did 1" }));
}

TEST_F(UndoManagerTest, RemoveAllActionsEmptiesBothStacks)
{
    Counter counter { *undo, 0, nullptr };
    counter.set(1);
    counter.set(2);
    undo->undo();
    // A new change drops the redo step left by the first undo, so after the next undo only the
    // change to 3 can be redone.
    counter.set(3);
    undo->undo();
    ASSERT_TRUE(undo->canRedo());
    undo->removeAllActions();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(undo->canRedo());
}

} // namespace
