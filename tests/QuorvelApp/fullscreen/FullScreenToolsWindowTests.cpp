// Full screen in the project window: View > Enter Full Screen brings the tool panel in at the top, the
// pointer below it sends it away and the top edge brings it back, View > Show Full Screen Tools toggles
// it, its buttons reach the window's commands, and Exit Full Screen on it leaves full screen.

#include "../window/WindowTestSupport.h"

#include "QuorvelApp/window/fullscreen/FullScreenTools.h"

#include "platform/ui/views/ViewAnimation.h"

#include <QPushButton>

namespace {

using windowtest::WindowFixture;

class FullScreenWindow : public WindowFixture {
protected:
    FullScreenWindow() { qv::setViewAnimationsEnabled(false); }
    ~FullScreenWindow() override { qv::setViewAnimationsEnabled(true); }
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
};

TEST_F(FullScreenWindow, TheToolPanelComesAndGoesWithFullScreenAndThePointer)
{
    MainWindowController& window = newProject();
    FullScreenTools& tools = window.fullScreenTools();
    qv::MenuItem* toggleTools = menuItemOf(window, FullScreenToolsToggleAction);
    ASSERT_TRUE(toggleTools);
    EXPECT_FALSE(toggleTools->isEnabled()) << "no tools outside full screen";
    EXPECT_FALSE(tools.isActive());

    // View > Enter Full Screen.
    chooseMenuItem(window, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->isInFullScreen(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools.isActive(); }, 2000));
    EXPECT_EQ(menuItemOf(window, "toggleFullScreen")->title(), "Exit Full Screen");
    QXFullScreenToolController* controller = tools.controller();
    settle();
    QWidget* panel = controller->window();
    EXPECT_TRUE(controller->isVisible()) << "shown on entering";
    EXPECT_TRUE(panel->isVisible());
    const QRect frame = window.window()->geometry();
    EXPECT_EQ(controller->frame().top(), frame.top()) << "against the top edge";
    EXPECT_LE(std::abs(controller->frame().center().x() - frame.center().x()), 1) << "centred along it";
    EXPECT_TRUE(window.window()->childWindows().contains(panel));
    if (const QString folder = qEnvironmentVariable("QV_INSPECTOR_SHOTS"); !folder.isEmpty()) {
        QTest::qWait(300);
        panel->grab().save(folder + "/full-screen-tools.png");
    }

    // The pointer in the text below sends it away; the top edge brings it back.
    tools.pointerDidMove(QPoint(frame.width() / 2, frame.height() / 2));
    settle();
    EXPECT_FALSE(controller->isVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(controller->frame().bottom() + 1, frame.top()) << "just outside the top edge";
    tools.pointerDidMove(QPoint(frame.width() / 3, 2));
    settle();
    EXPECT_TRUE(controller->isVisible());

    // View > Hide / Show Full Screen Tools.
    qv::MenuItem* item = menuItemOf(window, FullScreenToolsToggleAction);
    ASSERT_TRUE(item && item->isEnabled());
    EXPECT_EQ(item->title(), "Hide Full Screen Tools");
    chooseMenuItem(window, FullScreenToolsToggleAction);
    settle();
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(menuItemOf(window, FullScreenToolsToggleAction)->title(), "Show Full Screen Tools");
    chooseMenuItem(window, FullScreenToolsToggleAction);
    settle();
    EXPECT_TRUE(controller->isVisible());

    // Its buttons reach the window: the inspectors shown and hidden from the panel.
    auto* inspectors = panel->findChild<QPushButton*>("toggleInspectorsButton");
    ASSERT_TRUE(inspectors);
    const bool shown = window.inspectorVisible();
    QTest::mouseClick(inspectors, Qt::LeftButton);
    EXPECT_NE(window.inspectorVisible(), shown);
    EXPECT_TRUE(panel->findChild<QLabel*>("fullScreenWordCount")->text().endsWith("words"));

    // Exit Full Screen on the panel: out of full screen, the panel gone.
    auto* exit = panel->findChild<QPushButton*>("exitFullScreenButton");
    ASSERT_TRUE(exit);
    QPointer<QWidget> gone = panel;
    QTest::mouseClick(exit, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.window()->isInFullScreen(); }, 2000));
    EXPECT_FALSE(tools.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 2000)) << "the panel goes with full screen";
    EXPECT_FALSE(menuItemOf(window, FullScreenToolsToggleAction)->isEnabled());
}

} // namespace
