// The project window under the theme and in full screen: a dark theme on a light desktop darkens the
// window's own widgets and a light one brings the desktop's back, while a paper colour restyles nothing
// and leaves the goals popover open; full screen collapses the sidebar and the inspector, and leaving it
// restores each as it was before, unless the writer already put it back that way.

#include "WindowTestSupport.h"

#include "QuorvelApp/window/goals/QXGoalsPopover.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/ui/popover/Popover.h"
#include "platform/ui/views/NamedColors.h"
#include "platform/ui/views/ViewAnimation.h"

namespace {

using windowtest::WindowFixture;

class WindowAppearance : public WindowFixture {
protected:
    WindowAppearance() { qv::setViewAnimationsEnabled(false); }
    ~WindowAppearance() override
    {
        QXThemeRegistry::currentTheme().setAppAppearance(m_appearanceBefore);
        QXThemeRegistry::currentTheme().setPaperColor(m_paperBefore);
        qv::setViewAnimationsEnabled(true);
    }
    static bool looksDark(const QWidget& widget) { return widget.palette().color(QPalette::Window).lightness() < 128; }
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    const qint64 m_appearanceBefore = QXThemeRegistry::currentTheme().appAppearance();
    const QColor m_paperBefore = QXThemeRegistry::currentTheme().paperColor();
};

TEST_F(WindowAppearance, TheThemesAppearanceChoiceRestylesTheWindowsOwnWidgets)
{
    if (qv::isDarkAppearance())
        GTEST_SKIP() << "needs a light desktop";
    QXTheme& theme = QXThemeRegistry::currentTheme();
    theme.setAppAppearance(QXTheme::AppearanceNone);
    MainWindowController& window = newProject();
    QWidget& sidebar = outlineViewOf(window);
    ASSERT_FALSE(looksDark(*window.window()));

    theme.setAppAppearance(QXTheme::AppearanceDark);
    settle();
    EXPECT_TRUE(window.hasDarkAppearance());
    EXPECT_TRUE(looksDark(*window.window()));
    EXPECT_TRUE(looksDark(sidebar)) << "the window's widgets take the look";
    EXPECT_GT(sidebar.palette().color(QPalette::WindowText).lightness(), 128) << "light text on the dark widgets";

    // The goals popover stays open through a paper colour, and closes for a new look.
    chooseMenuItem(window, "showSessionsPopover");
    ASSERT_TRUE(QXGoalsPopover::popoverOfWindow(window));
    const QColor dark = window.window()->palette().color(QPalette::Window);
    theme.setPaperColor(QColor(250, 240, 220));
    settle();
    EXPECT_TRUE(QXGoalsPopover::popoverOfWindow(window)) << "a paper colour leaves it open";
    EXPECT_EQ(window.window()->palette().color(QPalette::Window), dark);

    theme.setAppAppearance(QXTheme::AppearanceLight);
    settle();
    EXPECT_FALSE(window.hasDarkAppearance());
    EXPECT_FALSE(looksDark(*window.window()));
    EXPECT_FALSE(looksDark(sidebar));
    EXPECT_FALSE(QXGoalsPopover::popoverOfWindow(window)) << "a new look closes it";
}

TEST_F(WindowAppearance, FullScreenCollapsesTheColumnsAndLeavingRestoresWhatDiffers)
{
    qv::UserDefaults::standardUserDefaults().setBool(false, QXTogglingSidebarsChangesWindowSizeKey);
    MainWindowController& window = newProject();
    // Before: the sidebar hidden, the inspector shown.
    chooseMenuItem(window, "toggleProjectView");
    chooseMenuItem(window, "toggleInspectors");
    ASSERT_TRUE(window.isPartCollapsed(MainWindowSidebarPart));
    ASSERT_FALSE(window.isPartCollapsed(MainWindowInspectorPart));

    chooseMenuItem(window, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->isInFullScreen(); }, 2000));
    settle();
    EXPECT_TRUE(window.isPartCollapsed(MainWindowSidebarPart));
    EXPECT_TRUE(window.isPartCollapsed(MainWindowInspectorPart)) << "the text has the screen";

    // The writer shows the sidebar during full screen: it was hidden before, so it goes again.
    chooseMenuItem(window, "toggleProjectView");
    ASSERT_FALSE(window.isPartCollapsed(MainWindowSidebarPart));

    chooseMenuItem(window, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.window()->isInFullScreen(); }, 2000));
    settle();
    EXPECT_TRUE(window.isPartCollapsed(MainWindowSidebarPart)) << "hidden before, hidden after";
    EXPECT_FALSE(window.isPartCollapsed(MainWindowInspectorPart)) << "shown before, shown after";

    // Both shown before: both collapse and both come back.
    chooseMenuItem(window, "toggleProjectView");
    chooseMenuItem(window, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->isInFullScreen(); }, 2000));
    settle();
    EXPECT_TRUE(window.isPartCollapsed(MainWindowSidebarPart));
    EXPECT_TRUE(window.isPartCollapsed(MainWindowInspectorPart));
    chooseMenuItem(window, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.window()->isInFullScreen(); }, 2000));
    settle();
    EXPECT_FALSE(window.isPartCollapsed(MainWindowSidebarPart));
    EXPECT_FALSE(window.isPartCollapsed(MainWindowInspectorPart));
}

} // namespace
