#include "WindowTestSupport.h"

#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/shell/launch/LaunchWindows.h"
#include "QuorvelApp/shell/app/QuorvelController.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"
#include "QuorvelApp/shell/app/StartWindow.h"

#include "platform/ui/menu/MenuTable.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

namespace {

// The launch windows and the start window as the program makes them, with the program's menus in the
// welcome window and its commands at the end of the responder chain.
class StartWindowTest : public windowtest::WindowFixture {
protected:
    StartWindowTest()
    {
        controller->setNextResponder(commands.ptr());
        QuorvelWebPages::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        qv::fillMenuBar(*start->window().menuBar(), quorvelMainMenu());
        // The desktop would end a program whose last window closes; none may close before another shows.
        QObject::connect(
            qApp, &QGuiApplication::lastWindowClosed, qApp, [this] { ++lastWindowClosings; }, Qt::DirectConnection);
    }
    ~StartWindowTest() override
    {
        QObject::disconnect(qApp, &QGuiApplication::lastWindowClosed, qApp, nullptr);
        QuorvelWebPages::setOpener({});
    }
    qv::Window& welcomeWindow() { return start->window(); }
    void clickHelpLink(int row)
    {
        QListWidget* links = launchWindows.welcome().helpLinksTableView();
        QTest::mouseClick(links->viewport(), Qt::LeftButton, Qt::NoModifier, links->visualItemRect(links->item(row)).center());
    }

    RecordingHost host;
    qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources")));
    LaunchWindows launchWindows { *commands };
    qv::Ref<StartWindow> start = qv::make<StartWindow>(launchWindows);
    QList<QUrl> opened;
    int lastWindowClosings = 0;
};

TEST_F(StartWindowTest, TheWelcomeWindowIsAFramedWindowInTheMiddleOfTheScreenThatHoldsTheMenus)
{
    start->update();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&welcomeWindow()));
    EXPECT_FALSE(welcomeWindow().windowFlags() & Qt::FramelessWindowHint) << "the window manager frames it";
    EXPECT_EQ(welcomeWindow().title(), "Welcome to Quorvel");
    const QPoint middle = welcomeWindow().screen()->availableGeometry().center();
    EXPECT_LE((welcomeWindow().geometry().center() - middle).manhattanLength(), 2);

    // File ▸ New Project in its own menu bar: the project window opens and the welcome window steps aside.
    qv::MenuItem* newProject = findMenuItem(welcomeWindow(), [](const qv::MenuItem& item) { return item.action() == "newDocument"; });
    ASSERT_TRUE(newProject);
    ASSERT_TRUE(newProject->isEnabled());
    newProject->trigger();
    ASSERT_EQ(ProjectWindows::windows().size(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ProjectWindows::windows().first()->window()));
    EXPECT_FALSE(welcomeWindow().isVisible());

    // Closing the project brings it back before the project's window is gone.
    MainWindowController& project = *ProjectWindows::windows().first();
    project.document()->updateChangeCount(qv::DocumentChangeType::Cleared);
    project.window()->close();
    EXPECT_TRUE(ProjectWindows::windows().isEmpty());
    EXPECT_TRUE(welcomeWindow().isVisible());
    EXPECT_EQ(lastWindowClosings, 0);
}

// With no project open its own commands leave it open (it is the program's window); with a project open
// they close it as before.
TEST_F(StartWindowTest, ItsHelpLinksLeaveItOpenWhileNoProjectIsOpen)
{
    start->update();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&welcomeWindow()));
    clickHelpLink(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last().fragment(), "getting-started");
    EXPECT_TRUE(welcomeWindow().isVisible());
    EXPECT_EQ(lastWindowClosings, 0);

    newProject();
    EXPECT_FALSE(welcomeWindow().isVisible());
    launchWindows.showWelcomeWindow();
    ASSERT_TRUE(welcomeWindow().isVisible()) << "shown again beside a project";
    clickHelpLink(1);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_FALSE(welcomeWindow().isVisible());
}

// The first-launch questions and the news come first; the welcome window shows as they close, so that the
// program is never without a window.
TEST_F(StartWindowTest, TheOnboardingAndTheNewsShowAloneAndTheWelcomeWindowFollowsThem)
{
    for (const bool onboarding : { true, false }) {
        SCOPED_TRACE(onboarding ? "onboarding" : "what's new");
        qv::WindowController* shown = nullptr;
        if (onboarding) {
            launchWindows.showOnboardingWindow();
            shown = launchWindows.onboardingController();
        } else {
            launchWindows.showWhatsNewWindow();
            shown = launchWindows.whatsNewWindowController();
        }
        ASSERT_TRUE(shown);
        start->update();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown->window()));
        EXPECT_FALSE(shown->window()->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(shown->window()->title().isEmpty());
        EXPECT_FALSE(welcomeWindow().isVisible()) << "no second window beside it";

        if (onboarding)
            launchWindows.closeOnboardingWindow();
        else
            QTest::mouseClick(launchWindows.whatsNewWindowController()->closeButton(), Qt::LeftButton);
        EXPECT_TRUE(welcomeWindow().isVisible());
        EXPECT_EQ(lastWindowClosings, 0);
        welcomeWindow().hide();
    }
}

} // namespace
