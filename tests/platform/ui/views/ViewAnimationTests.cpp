/*
 * Checks animated changes of view frames and opacity against a real window. Each change passed to
 * the animation call names a view, an optional target frame and an optional target opacity, and
 * one duration in seconds and one completion cover the whole list. The tests start an animation
 * and then let the event loop turn until the expected state or completion shows up. Between them
 * they cover a normal run, immediate end states, a second animation taking over a view, and a view
 * deleted midway.
 */
#include "platform/ui/views/ViewAnimation.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Both panes are children of the window, which is declared first so that its address is valid in
// their initialisers. The window deletes whatever children are left, so a test may delete a pane
// itself.
struct Stage {
    QWidget window;
    QWidget* pane = new QWidget(&window);
    QWidget* placard = new QWidget(&window);
    Stage()
    {
        window.resize(400, 300);
        pane->setGeometry(0, 0, 100, 300);
        placard->setGeometry(300, 0, 100, 30);
        window.show();
    }
};

TEST(ViewAnimation, MovesFramesAndOpacityTogetherAndCompletesOnce)
{
    Stage stage;
    int completions = 0;
    qv::animateViews({ { stage.pane, QRect(0, 0, 250, 300), std::nullopt }, { stage.placard, std::nullopt, 0.0 } }, 0.4,
        [&completions] { ++completions; });
    EXPECT_EQ(completions, 0) << "nothing completes before the animation ran";
    // Only a width strictly between 100 and 250 passes, so a jump straight to the end frame would
    // fail here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.pane->width() > 100 && stage.pane->width() < 250; }, 2000)) << "passes through the sizes between";
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }, 2000));
    EXPECT_EQ(stage.pane->geometry(), QRect(0, 0, 250, 300));
    EXPECT_DOUBLE_EQ(qv::alphaOfView(*stage.placard), 0.0);
    EXPECT_EQ(stage.placard->geometry(), QRect(300, 0, 100, 30)) << "a change without a frame keeps the frame";
    // The extra 30 ms of event loop gives a second, unwanted completion the chance to arrive
    // before the count is checked.
    QTest::qWait(30);
    EXPECT_EQ(completions, 1);

    qv::animateViews({ { stage.placard, std::nullopt, 1.0 } }, 0.05);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qv::alphaOfView(*stage.placard) == 1.0; }, 2000));
    EXPECT_EQ(stage.placard->graphicsEffect(), nullptr) << "full opacity needs no effect";
}

TEST(ViewAnimation, WithoutDurationOrWithAnimationsOffTheEndStateIsAtOnceAndTheCompletionFollows)
{
    // The first pass has animations on with duration 0, the second has them off with duration 0.3.
    // Both must take the immediate path.
    for (const bool enabled : { true, false }) {
        Stage stage;
        qv::setViewAnimationsEnabled(enabled);
        bool completed = false;
        qv::animateViews({ { stage.pane, QRect(10, 10, 50, 50), std::nullopt } }, enabled ? 0.0 : 0.3, [&completed] { completed = true; });
        // The switch outlives the stage, so it goes back on before the checks and later tests
        // start with animations enabled.
        qv::setViewAnimationsEnabled(true);
        EXPECT_EQ(stage.pane->geometry(), QRect(10, 10, 50, 50)) << enabled;
        EXPECT_FALSE(completed) << "the completion waits for the next turn of the event loop";
        uitest::processEvents();
        EXPECT_TRUE(completed) << enabled;
    }
}

TEST(ViewAnimation, ANewerAnimationTakesTheViewOverAndBothComplete)
{
    Stage stage;
    QStringList completions;
    // The first animation covers two views for 1 s. The second takes only the pane, for 0.05 s, so
    // it completes first while the older one goes on moving the placard.
    qv::animateViews({ { stage.pane, QRect(0, 0, 300, 300), std::nullopt }, { stage.placard, QRect(0, 200, 100, 30), std::nullopt } }, 1.0,
        [&completions] { completions << QStringLiteral("first"); });
    qv::animateViews({ { stage.pane, QRect(0, 0, 40, 300), std::nullopt } }, 0.05, [&completions] { completions << QStringLiteral("second"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions.size() == 2; }, 3000));
    EXPECT_EQ(completions, (QStringList { QStringLiteral("second"), QStringLiteral("first") }));
    EXPECT_EQ(stage.pane->geometry(), QRect(0, 0, 40, 300)) << "the older animation no longer moves the view";
    EXPECT_EQ(stage.placard->geometry(), QRect(0, 200, 100, 30)) << "but still moves its other views";
}

TEST(ViewAnimation, AViewDeletedMidwayStillLetsTheCompletionRun)
{
    Stage stage;
    bool completed = false;
    qv::animateViews({ { stage.pane, QRect(0, 0, 300, 300), std::nullopt } }, 0.1, [&completed] { completed = true; });
    // Deleting the pane also takes it off the window's list of children, so the window will not
    // delete it again. The completion must still run although its only view is gone.
    delete stage.pane;
    EXPECT_TRUE(QTest::qWaitFor([&] { return completed; }, 2000));
}

} // namespace
