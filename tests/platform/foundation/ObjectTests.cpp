/*
 * Checks object lifetime, the parameter assertion and notification delivery. The lifetime tests
 * watch Tracked objects through a counter that their destructor raises. The notification tests
 * register callbacks with a center, post to it directly or through a queue, and compare what the
 * callbacks recorded.
 */
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The counter is borrowed, so it must outlive the object: the tests declare it before the
// pointers.
struct Tracked : Object {
    explicit Tracked(int* deaths)
        : deaths(deaths) { }
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

TEST(Object, RefCountingDestroysWithTheLastOwner)
{
    int deaths = 0;
    RefPtr<Tracked> a;
    {
        Ref<Tracked> owner = make<Tracked>(&deaths);
        a = owner;
        // Two owners now: the local owner and a, which keeps the object alive past this block.
        EXPECT_EQ(owner->refCount(), 2);
    }
    EXPECT_EQ(deaths, 0);
    a = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST(Object, WeakPointerTurnsNullWhenTheObjectDies)
{
    int deaths = 0;
    WeakPtr<Tracked> weak;
    {
        Ref<Tracked> owner = make<Tracked>(&deaths);
        weak = owner;
        ASSERT_EQ(weak.get(), owner.ptr());
        EXPECT_EQ(owner->refCount(), 1); // the weak pointer does not own
    }
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(weak.strong());
}

TEST(Object, ParameterAssertionRaisesWithTheConditionText)
{
    try {
        int location = -1;
        // The macro reports the condition as written in the source, so renaming location also
        // changes the expected reason.
        QV_ASSERT_PARAMETER(location >= 0);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSInternalInconsistencyException"));
        EXPECT_EQ(e.reason(), QStringLiteral("Invalid parameter not satisfying: location >= 0"));
    }
}

TEST(NotificationCenter, FiltersByNameAndSenderAndSurvivesRemovalDuringDelivery)
{
    NotificationCenter center;
    auto sender = make<Object>();
    auto other = make<Object>();
    int any = 0, fromSender = 0, second = 0;
    // The sender-bound callback captures this by reference, so it sees the token assigned after
    // its own registration.
    NotificationCenter::Token secondToken = 0;
    center.addObserver(&any, QStringLiteral("Changed"), nullptr, [&](const Notification&) { ++any; });
    center.addObserver(&fromSender, QStringLiteral("Changed"), sender.ptr(), [&](const Notification& n) {
        ++fromSender;
        EXPECT_EQ(n.userInfo.value(QStringLiteral("k")).toInteger(), 7);
        // This runs before second's turn in the first post, so second must stay at 0 even in the
        // post already under way.
        center.removeObserver(secondToken); // removing another observer mid-delivery
    });
    secondToken = center.addObserver(&second, QStringLiteral("Changed"), nullptr, [&](const Notification&) { ++second; });

    center.post(QStringLiteral("Changed"), sender.ptr(), { { QStringLiteral("k"), 7 } });
    center.post(QStringLiteral("Changed"), other.ptr(), { { QStringLiteral("k"), 7 } });
    center.post(QStringLiteral("Other"), sender.ptr());

    EXPECT_EQ(any, 2);
    EXPECT_EQ(fromSender, 1);
    EXPECT_EQ(second, 0);
    center.removeObserver(&any);
    center.post(QStringLiteral("Changed"));
    EXPECT_EQ(any, 2);
}

TEST(NotificationQueue, CoalescesByNameAndSender)
{
    NotificationCenter center;
    NotificationQueue queue(center);
    auto sender = make<Object>();
    QList<qint64> seen;
    center.addObserver(&seen, QStringLiteral("Changed"), nullptr, [&](const Notification& n) { seen << n.userInfo.value(QStringLiteral("n")).toInteger(); });
    queue.enqueue({ QStringLiteral("Changed"), sender, { { QStringLiteral("n"), 1 } } });
    queue.enqueue({ QStringLiteral("Changed"), sender, { { QStringLiteral("n"), 2 } } });
    // A null sender makes a separate notification. The one with 1 gives way to the one with 2, so
    // flush delivers 2 and 3.
    queue.enqueue({ QStringLiteral("Changed"), nullptr, { { QStringLiteral("n"), 3 } } });
    EXPECT_TRUE(seen.isEmpty());
    queue.flush();
    EXPECT_EQ(seen, (QList<qint64> { 2, 3 }));
}

} // namespace
