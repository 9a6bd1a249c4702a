/*
 * Checks run-loop timers against the real event loop: how long a scheduled timer lives, how often
 * it fires, and what stops or delays it. Blocks record their firing in locals captured by
 * reference, and the tests then turn the loop with qWaitFor for something that should happen and
 * qWait for something that should not. Intervals are in seconds while the waits are in
 * milliseconds.
 */
#include "platform/ui/timers/Timer.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

namespace {

TEST(Timer, AOneShotTimerFiresOnceAndTheEventLoopKeepsItAliveUntilThen)
{
    int fired = 0;
    qv::WeakPtr<qv::Timer> weak;
    {
        qv::Ref<qv::Timer> timer = qv::Timer::scheduledTimer(0.01, false, [&fired](qv::Timer&) { ++fired; });
        weak = timer.ptr();
        EXPECT_TRUE(timer->fireDate().isValid());
    }
    ASSERT_TRUE(weak.get()) << "scheduled and not yet fired: kept by the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 2000));
    // Four times the 10 ms interval, so a second firing would show up in the count.
    QTest::qWait(40);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(weak.get()) << "a fired one-shot timer is let go";
}

TEST(Timer, ARepeatingTimerFiresUntilItsBlockInvalidatesIt)
{
    int fired = 0;
    // The block stops the timer through its argument, because the outer variable is still being
    // initialised here. The third firing invalidates it, and the later wait of 30 ms, six
    // intervals, must leave the count at 3.
    qv::Ref<qv::Timer> timer = qv::Timer::scheduledTimer(0.005, true, [&fired](qv::Timer& timer) {
        if (++fired == 3)
            timer.invalidate();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isValid(); }, 2000));
    QTest::qWait(30);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->fireDate().isValid());
}

TEST(Timer, InvalidatedOrUnscheduledTimersNeverFireAndFireRunsTheBlockAtOnce)
{
    int fired = 0;
    qv::Ref<qv::Timer> stopped = qv::Timer::scheduledTimer(0.005, false, [&fired](qv::Timer&) { ++fired; });
    stopped->invalidate();
    qv::Ref<qv::Timer> unscheduled = qv::make<qv::Timer>(0.005, false, [&fired](qv::Timer&) { ++fired; });
    QTest::qWait(40);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(unscheduled->isValid());

    // The 60 second interval rules out a scheduled firing during the test. Its block adds 10 and
    // the others add 1, so the total tells which ran: 10, then 11.
    qv::Ref<qv::Timer> repeating = qv::Timer::scheduledTimer(60, true, [&fired](qv::Timer&) { fired += 10; });
    repeating->fire();
    EXPECT_EQ(fired, 10);
    EXPECT_TRUE(repeating->isValid()) << "a repeating timer keeps its schedule";
    unscheduled->fire();
    EXPECT_EQ(fired, 11);
    EXPECT_FALSE(unscheduled->isValid()) << "a one-shot timer is done once fired";
    stopped->fire();
    EXPECT_EQ(fired, 11);
    // The event loop can keep a scheduled timer beyond its Ref, and this block refers to a local
    // of the test.
    repeating->invalidate();
}

TEST(Timer, DefaultModeTimersWaitWhileAMenuIsOpenAndCommonModeTimersDoNot)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Item"));
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([] { return qv::Timer::isTracking(); }, 1000));

    bool defaultFired = false;
    bool commonFired = false;
    qv::Ref<qv::Timer> held = qv::Timer::scheduledTimer(
        0.005, false, [&](qv::Timer&) { defaultFired = true; }, qv::RunLoopMode::Default);
    qv::Ref<qv::Timer> common = qv::Timer::scheduledTimer(
        0.005, false, [&](qv::Timer&) { commonFired = true; }, qv::RunLoopMode::Common);
    EXPECT_TRUE(QTest::qWaitFor([&] { return commonFired; }, 1000));
    // The common timer has already fired by now, and twelve more intervals of 5 ms pass, so only
    // the open menu can be holding the default one.
    QTest::qWait(60);
    EXPECT_FALSE(defaultFired) << "held while the menu is open";
    menu.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return defaultFired; }, 1000)) << "fires once the tracking ends";
}

TEST(Timer, ToleranceAndANewFireDateKeepTheTimerScheduled)
{
    bool fired = false;
    qv::Ref<qv::Timer> timer = qv::Timer::scheduledTimer(60, false, [&fired](qv::Timer&) { fired = true; });
    timer->setTolerance(0.5);
    EXPECT_DOUBLE_EQ(timer->tolerance(), 0.5);
    timer->setTolerance(-1);
    EXPECT_DOUBLE_EQ(timer->tolerance(), 0.0) << "a negative tolerance means none";
    timer->setFireDate(QDateTime::currentDateTimeUtc().addMSecs(10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000)) << "moved from a minute to now";
}

} // namespace
