// The typed signal: who hears an emission, in which order, and what happens when listeners come and go
// while it runs.

#include "platform/foundation/Object.h"
#include "platform/foundation/Signal.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Stands for the owner of a connection. It needs no members, because the signal is given only its
// identity and lifetime.
struct Listener : qv::Object { };

TEST(Signal, ListenersHearEveryEmissionInTheOrderTheyConnected)
{
    qv::Signal<const QString&, int> signal;
    qv::Ref<Listener> first = qv::make<Listener>();
    qv::Ref<Listener> second = qv::make<Listener>();
    QStringList heard;
    // The object made second is connected first, so the expected order can only come from the
    // order of connecting, not from the age of the owners.
    signal.connect(second.ptr(), [&](const QString& name, int count) { heard << QStringLiteral("second %1 %2").arg(name).arg(count); });
    signal.connect(first.ptr(), [&](const QString& name, int count) { heard << QStringLiteral("first %1 %2").arg(name).arg(count); });
    // A null owner is allowed. Such a listener is tied to no object's lifetime and still counts in
    // listenerCount.
    signal.connect(nullptr, [&](const QString& name, int) { heard << QStringLiteral("unowned %1").arg(name); });

    signal.send(QStringLiteral("a"), 1);
    signal.send(QStringLiteral("b"), 2);
    EXPECT_EQ(heard, (QStringList { "second a 1", "first a 1", "unowned a", "second b 2", "first b 2", "unowned b" }));
    EXPECT_EQ(signal.listenerCount(), 3);
}

TEST(Signal, AListenerWhoseOwnerIsGoneOrThatDisconnectedIsSkipped)
{
    qv::Signal<int> signal;
    qv::Ref<Listener> staying = qv::make<Listener>();
    // A RefPtr, unlike the Ref above, can be set to null, which lets the test destroy this owner
    // while its connection still exists.
    qv::RefPtr<Listener> leaving = qv::make<Listener>();
    QList<QPair<char, int>> heard;
    signal.connect(leaving.get(), [&](int value) { heard.append({ 'l', value }); });
    signal.connect(staying.ptr(), [&](int value) { heard.append({ 's', value }); });
    signal.connect(staying.ptr(), [&](int value) { heard.append({ 't', value }); });

    // This drops the last reference. Connecting did not keep the owner alive, and its listener
    // must fall silent without a call to disconnect.
    leaving = nullptr;
    signal.send(1);
    EXPECT_EQ(heard, (QList<QPair<char, int>> { { 's', 1 }, { 't', 1 } })) << "the owner went: its listener is skipped";
    EXPECT_EQ(signal.listenerCount(), 2);

    heard.clear();
    // One call removes both the 's' and the 't' listener, since they share this owner.
    signal.disconnect(staying.ptr());
    signal.send(2);
    EXPECT_TRUE(heard.isEmpty()) << "disconnecting drops every listener of the owner";
    EXPECT_EQ(signal.listenerCount(), 0);
}

TEST(Signal, ListenersDisconnectedOrAddedDuringAnEmissionWaitForTheNext)
{
    qv::Signal<> signal;
    qv::Ref<Listener> first = qv::make<Listener>();
    qv::Ref<Listener> later = qv::make<Listener>();
    qv::RefPtr<Listener> dropped = qv::make<Listener>();
    QStringList heard;
    // This listener runs first and changes the list while it is being walked. "later" is
    // disconnected, "dropped" loses its owner and "added" joins at the end, so the emission must
    // cope with all three and still call nobody else.
    signal.connect(first.ptr(), [&] {
        heard << QStringLiteral("first");
        signal.disconnect(later.ptr()); // a listener after this one
        dropped = nullptr; // and another one's owner goes
        signal.connect(first.ptr(), [&] { heard << QStringLiteral("added"); });
    });
    signal.connect(later.ptr(), [&] { heard << QStringLiteral("later"); });
    signal.connect(dropped.get(), [&] { heard << QStringLiteral("dropped"); });

    signal.send();
    EXPECT_EQ(heard, QStringList { "first" }) << "neither the disconnected nor the new listener hears this emission";
    heard.clear();
    // Removes this owner's original listener and the "added" one together. Otherwise the next
    // emission would also hear "first" and "added".
    signal.disconnect(first.ptr());
    signal.connect(first.ptr(), [&] { heard << QStringLiteral("again"); });
    signal.send();
    EXPECT_EQ(heard, QStringList { "again" });
}

TEST(Signal, AListenerMayDisconnectItselfWhileItIsCalled)
{
    qv::Signal<int> signal;
    qv::Ref<Listener> once = qv::make<Listener>();
    int calls = 0;
    // The callable is removed while it is still running. The call in progress finishes normally,
    // and the second send finds no listener, so the count stays at 1.
    signal.connect(once.ptr(), [&](int) {
        ++calls;
        signal.disconnect(once.ptr());
    });
    signal.send(1);
    signal.send(2);
    EXPECT_EQ(calls, 1);
}

} // namespace
