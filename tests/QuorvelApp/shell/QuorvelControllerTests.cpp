/*
 * Drives the controller through launch, onboarding, appearance changes, menu actions and quitting,
 * and checks what it asks of its host. The host writes each request into host.calls as a string,
 * so one list shows both what happened and in which order. Tests steer the outcome beforehand
 * through stored settings and through the host's counts of open documents and of documents still
 * to restore. Notifications, the palette and the theme are shared by the whole process, so tests
 * that touch them remove their observers or put the old values back.
 */
#include "ShellTestSupport.h"

#include "QuorvelApp/shell/app/QuorvelAdditions.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>

namespace {

using Launch = ShellTest;

// The setting is passed on as it stands: true is recorded as "avoidOpenPanel 1" and false as
// "avoidOpenPanel 0". The whole list is compared, so no window may open at this stage.
TEST_F(Launch, BeforeFinishingTheOpenPanelIsSkippedWhileTheWelcomeWindowIsWanted)
{
    for (bool welcome : { true, false }) {
        defaults().setBool(welcome, QXShowWelcomeWindow);
        host.calls.clear();
        auto controller = makeController();
        controller->applicationWillFinishLaunching();
        EXPECT_EQ(host.calls, QStringList { QStringLiteral("avoidOpenPanel %1").arg(welcome) });
    }
}

// Nothing is stored yet, which is what makes this a first run. The open document would be enough
// to keep the welcome window away, but it does not hold back the onboarding.
TEST_F(Launch, FirstRunOpensTheOnboardingEvenWithAProjectOpen)
{
    host.documents = 1;
    auto controller = makeController();
    controller->applicationDidFinishLaunching();
    EXPECT_EQ(host.calls, (QStringList { QStringLiteral("avoidOpenPanel 0"), QStringLiteral("onboarding") }));
    EXPECT_FALSE(controller->didStartCrashReporting());
    // The exception setting is registered as a fallback only. It must not be written to the store,
    // where it would look like a choice of the user's.
    EXPECT_EQ(defaults().registeredDefaults().value(NSApplicationCrashOnExceptions), qv::Value(true));
    EXPECT_FALSE(defaults().hasStoredValue(NSApplicationCrashOnExceptions));
}

TEST_F(Launch, ReportingStartsOnlyWhenTheUserAgreed)
{
    // The three values stand for agreed, declined and never answered. Each gets a new controller,
    // so that a start made in one round cannot be mistaken for one in the next.
    for (const qv::Value& answer : { qv::Value(true), qv::Value(false), qv::Value() }) {
        defaults().setObject(answer, QXSendCrashReports);
        auto controller = makeController();
        controller->applicationDidFinishLaunching();
        EXPECT_EQ(controller->didStartCrashReporting(), answer.toBool());
    }
}

TEST_F(Launch, RestoredWindowsAreAwaitedBeforeTheLaunchWindow)
{
    // With this key stored the launch goes past the onboarding, which would otherwise open first
    // and hide the rule tested here.
    defaults().setBool(true, QXDidShowWhatsNew40);
    host.documentsToRestore = 2;
    auto controller = makeController();
    controller->applicationDidFinishLaunching();
    EXPECT_FALSE(host.calls.contains(QStringLiteral("welcome")));

    // A project came back: no welcome window; the notification is heard once.
    host.documents = 1;
    // A count of zero says that restoring is over. The controller acts on the notification, not on
    // the count alone, so the count has to change before the post.
    host.documentsToRestore = 0;
    qv::NotificationCenter::defaultCenter().post(QVDocumentControllerRestorationNotification);
    EXPECT_EQ(host.calls.last(), QStringLiteral("avoidOpenPanel 0"));
    host.documents = 0;
    // With no document open, a controller still listening would now show the welcome window. That
    // it does not shows the observer was dropped after the first notification.
    qv::NotificationCenter::defaultCenter().post(QVDocumentControllerRestorationNotification);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("welcome")));
}

TEST_F(Launch, WithNothingRestoredTheWelcomeRuleDecides)
{
    // False is enough here: it is the presence of the key that skips the onboarding, not its
    // value.
    defaults().setBool(false, QXDidShowWhatsNew40);
    host.documentsToRestore = 1;
    auto controller = makeController();
    controller->applicationDidFinishLaunching();
    host.documentsToRestore = 0;
    qv::NotificationCenter::defaultCenter().post(QVDocumentControllerRestorationNotification);
    EXPECT_EQ(host.calls.last(), QStringLiteral("welcome"));
    // Exactly one entry means that the launch itself did not show the window while a document was
    // still awaited.
    EXPECT_EQ(host.calls.count(QStringLiteral("welcome")), 1);
}

// With no project named the launch ends in the welcome window. With one or two, each is opened in
// the order given and the welcome window stays away.
TEST_F(Launch, ProjectsNamedAtLaunchOpenBeforeTheWelcomeRuleDecides)
{
    defaults().setBool(false, QXDidShowWhatsNew40);
    struct Case {
        QList<QUrl> named;
        QStringList calls;
    };
    const QUrl harbour = QUrl::fromLocalFile(QStringLiteral("/projects/Harbour.quorv"));
    const QUrl tides = QUrl::fromLocalFile(QStringLiteral("/projects/Tides.quorv"));
    const Case cases[] = {
        { {}, { QStringLiteral("avoidOpenPanel 0"), QStringLiteral("welcome") } },
        { { harbour }, { QStringLiteral("avoidOpenPanel 0"), QStringLiteral("open Harbour.quorv") } },
        { { harbour, tides }, { QStringLiteral("avoidOpenPanel 0"), QStringLiteral("open Harbour.quorv"), QStringLiteral("open Tides.quorv") } },
    };
    for (const Case& launch : cases) {
        host.calls.clear();
        // A document count left from the round before would keep the welcome window away by
        // itself, so each launch starts from zero.
        host.documents = 0;
        auto controller = makeController();
        controller->applicationDidFinishLaunching(launch.named);
        EXPECT_EQ(host.calls, launch.calls) << launch.named.size() << " named";
    }
}

// Closing the onboarding is what ends the first run: it stores the keys that the next launch
// reads. The first controller is gone before the second is made, so only the store carries
// anything over.
TEST_F(Launch, AClosedOnboardingLeadsEveryLaterRunToTheWelcomeRule)
{
    {
        auto first = makeController();
        first->applicationDidFinishLaunching();
        EXPECT_EQ(host.calls.last(), QStringLiteral("onboarding"));
        // The user agrees to reports on the onboarding's page, then closes it.
        defaults().setBool(true, QXSendCrashReports);
        host.calls.clear();
        // The return value names the window that followed the onboarding, and the host's list must
        // agree with it.
        EXPECT_EQ(first->closeOnboardingWindow(), QuorvelLaunchWindow::Welcome);
        EXPECT_EQ(host.calls, (QStringList { QStringLiteral("closeOnboarding"), QStringLiteral("welcome") }));
        // Reporting begins as soon as the onboarding closes; it does not wait for the next launch.
        EXPECT_TRUE(first->didStartCrashReporting());
        EXPECT_EQ(defaults().objectForKey(QXAskedToSendCrashReports), qv::Value(true));
        // The news key is stored as false, not left out. Its presence alone keeps the onboarding
        // from coming back.
        EXPECT_EQ(defaults().objectForKey(QXDidShowWhatsNew40), qv::Value(false));
    }
    // Agreed and the news key present: no what's new window, and reporting starts at launch.
    host.calls.clear();
    // An open document rules out the welcome window, so if anything besides the open panel entry
    // were recorded, it would be a window that should not appear.
    host.documents = 1;
    auto next = makeController();
    next->applicationDidFinishLaunching();
    EXPECT_TRUE(next->didStartCrashReporting());
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("avoidOpenPanel 0") });
}

// The onboarding is closed here without a launch before it. With reports declined and the welcome
// setting off, closing is the only request that reaches the host.
TEST_F(Launch, AnOnboardingClosedWithReportsDeclinedStartsNothing)
{
    defaults().setBool(false, QXSendCrashReports);
    defaults().setBool(false, QXShowWelcomeWindow);
    auto controller = makeController();
    EXPECT_EQ(controller->closeOnboardingWindow(), QuorvelLaunchWindow::None);
    EXPECT_FALSE(controller->didStartCrashReporting());
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("closeOnboarding") });
}

TEST_F(Launch, TheWelcomeSettingStandsInForAnUntitledDocument)
{
    auto controller = makeController();
    EXPECT_TRUE(controller->applicationShouldOpenUntitledFile());
    // True tells the caller that the request was handled, although a window was shown and no
    // document was made. The list holds a single entry because the question asked just before
    // shows nothing.
    EXPECT_TRUE(controller->applicationOpenUntitledFile());
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("welcome") });
    defaults().setBool(false, QXShowWelcomeWindow);
    EXPECT_FALSE(controller->applicationShouldOpenUntitledFile());
    EXPECT_EQ(controller->showWelcomeWindowIfWanted(), QuorvelLaunchWindow::None);
}

TEST_F(Launch, AppearanceChangesReachTheThemeUntilTermination)
{
    auto controller = makeController();
    controller->applicationDidFinishLaunching();
    EXPECT_TRUE(controller->observersInstalled());
    // The launch has left its own entries, which would blur the count of appearance calls.
    host.calls.clear();
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    // sendEvent delivers before it returns, so the list can be checked without running the event
    // loop. Two events go out and only the palette change leaves an entry.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &paletteChange);
    QEvent other(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &other);
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("appearance") });

    controller->applicationWillTerminate();
    EXPECT_FALSE(controller->observersInstalled());
    // The same event is sent again after termination, and the list must stay at one entry.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &paletteChange);
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("appearance") });
}

TEST_F(Launch, TheCurrentThemeFollowsTheDesktopsLightOrDarkChoice)
{
    auto controller = makeController();
    controller->applicationDidFinishLaunching();
    QXTheme& theme = QXThemeRegistry::currentTheme();
    const qint64 previousChoice = theme.appAppearance();
    // An appearance chosen in the app could stand in the way of the desktop's, so the choice is
    // cleared for the test and put back afterwards.
    theme.setAppAppearance(QXTheme::AppearanceNone);
    const QPalette previous = QApplication::palette();
    QPalette dark = previous;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark); // the desktop turns dark: a palette change
    EXPECT_TRUE(theme.darkMode());
    QPalette light = previous;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    QApplication::setPalette(light);
    EXPECT_FALSE(theme.darkMode());
    // The palette is put back while the controller still observes, so the theme hears of this
    // change as well.
    QApplication::setPalette(previous);
    theme.setAppAppearance(previousChoice);
    controller->applicationWillTerminate();
}

TEST_F(Launch, QuitClosesTemplatePickersBeforeTerminating)
{
    auto controller = makeController();
    const qv::Object* sender = nullptr;
    qv::NotificationCenter::defaultCenter().addObserver(this, QVCloseTemplatePickersNotification, nullptr, [&](const qv::Notification& note) {
        // The address is kept only to be compared below; it is never followed.
        sender = note.object.get();
        // The observer writes into the same list as the host, which makes the order of closing and
        // terminating visible.
        host.calls << QStringLiteral("closePickers");
        EXPECT_TRUE(note.userInfo.isEmpty());
    });
    controller->doTerminate();
    // The closure holds references to this test's locals, and the notification centre outlives
    // them, so it must be removed before the test ends.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(host.calls, (QStringList { QStringLiteral("closePickers"), QStringLiteral("terminate") }));
    EXPECT_EQ(sender, controller.ptr());
}

// The delegate is known only while a controller lives. Inside the block, the additions read that
// controller's own plug-in dictionary; once it is destroyed they answer with null and an empty
// dictionary.
TEST_F(Launch, TheLivingControllerIsTheApplicationsDelegate)
{
    {
        auto controller = makeController();
        EXPECT_EQ(QuorvelAdditions::applicationDelegate(), controller.ptr());
        controller->pluginClasses().insert(QStringLiteral("character"), QStringLiteral("CharacterPlugin"));
        EXPECT_EQ(QuorvelAdditions::pluginClasses().size(), 1);
    }
    EXPECT_EQ(QuorvelAdditions::applicationDelegate(), nullptr);
    EXPECT_TRUE(QuorvelAdditions::pluginClasses().isEmpty());
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/x.html"));
    // Addresses are resolved without a living controller too: a file address comes back unchanged,
    // while a chrome one gets no result.
    EXPECT_EQ(QuorvelAdditions::resolveURL(file), file);
    EXPECT_FALSE(QuorvelAdditions::resolveURL(QUrl(QStringLiteral("chrome:/global/content"))));
}

TEST_F(Launch, TheControllerEndsEveryResponderChainAndAnswersQuitAboutAndCredits)
{
    auto controller = makeController();
    qv::Window window;
    qv::fillMenuBar(*window.menuBar(), quorvelMainMenu());
    window.setContentView(new QWidget);
    window.show();
    QCoreApplication::processEvents();
    // Being last in the chain, the controller receives the actions that no responder before it has
    // taken.
    EXPECT_EQ(qv::Application::shared().responderChain(&window).constLast(), controller.ptr());

    qv::Menu* help = qv::menuOfMenuBar(*window.menuBar(), QuorvelHelpMenuTag);
    ASSERT_NE(help, nullptr);
    qv::MenuItem* about = help->itemWithTag(QuorvelAboutItemTag);
    // Items are brought up to date for the window before their enabled state is read.
    qv::Application::shared().updateWindowItems(&window);
    EXPECT_TRUE(about->isEnabled());
    about->trigger();
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("about") });
    qv::MenuItem* credits = nullptr;
    for (QAction* entry : help->actions()) {
        // The item is found by its action. The cast gives null for an entry that is not a
        // MenuItem, and such entries are passed over.
        if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && item->action() == u"showCredits")
            credits = item;
    }
    ASSERT_TRUE(credits);
    EXPECT_TRUE(credits->isEnabled());
    credits->trigger();
    EXPECT_EQ(host.calls, (QStringList { QStringLiteral("about"), QStringLiteral("credits") }));
    // The credits entry is dropped so that the last comparison shows only about, closing the
    // pickers and terminating.
    host.calls.removeLast();

    // Quit goes through the delegate, so the template pickers close first.
    qv::NotificationCenter::defaultCenter().addObserver(this, QVCloseTemplatePickersNotification, nullptr,
        [&](const qv::Notification&) { host.calls << QStringLiteral("closePickers"); });
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("terminate"), nullptr, nullptr));
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(host.calls, (QStringList { QStringLiteral("about"), QStringLiteral("closePickers"), QStringLiteral("terminate") }));
}

TEST_F(Launch, OnlyTheAboutItemShowsTheAboutPanel)
{
    auto controller = makeController();
    // Another item sending the same action, and the action sent without an item, change nothing.
    qv::MenuItem other(QStringLiteral("About"), QStringLiteral("orderFrontAboutPanel"));
    other.setTag(QuorvelAboutItemTag + 1);
    // True says only that the action found its handler. Whether the panel was shown is read from
    // the host's list, which stays empty for a tag one too high and for a null sender.
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("orderFrontAboutPanel"), controller.ptr(), &other));
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("orderFrontAboutPanel"), controller.ptr(), nullptr));
    EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(u',').toStdString();
    qv::MenuItem about(QStringLiteral("About Quorvel"), QStringLiteral("orderFrontAboutPanel"));
    about.setTag(QuorvelAboutItemTag);
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("orderFrontAboutPanel"), controller.ptr(), &about));
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("about") });
}

} // namespace
