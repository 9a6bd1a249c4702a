/*
 * Drives the launch windows with real clicks and keys, from the controller's launch to the window
 * the user ends up in. Each test prepares preferences and recent projects, then calls launch(),
 * and the controller asks the host for windows; the host records the request and opens the real
 * one. Failed opens and web pages land in the fixture's lists instead of dialogs and a browser.
 * Preferences and recent projects must be set before launch(), since they decide which window
 * appears and what it lists.
 */
#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/shell/launch/LaunchWindows.h"
#include "QuorvelApp/window/main/ProjectDocumentCommands.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// The recording host, with the real launch windows.
class LaunchHost : public RecordingHost {
public:
    // The windows are built from the document commands, so the commands must exist before the host
    // does.
    explicit LaunchHost(ProjectDocumentCommands& commands)
        : windows(commands)
    {
    }
    // Like the other overrides, this records the call first and then opens the real window, so a
    // test can check both which window was requested and how it behaves.
    void showOnboardingWindow() override
    {
        RecordingHost::showOnboardingWindow();
        windows.showOnboardingWindow();
    }
    void showWhatsNewWindow() override
    {
        RecordingHost::showWhatsNewWindow();
        windows.showWhatsNewWindow();
    }
    void showWelcomeWindow() override
    {
        RecordingHost::showWelcomeWindow();
        windows.showWelcomeWindow();
    }
    void showAboutPanel() override
    {
        RecordingHost::showAboutPanel();
        windows.showAboutPanel();
    }
    void closeOnboardingWindow() override
    {
        RecordingHost::closeOnboardingWindow();
        windows.closeOnboardingWindow();
    }

    LaunchWindows windows;
};

class LaunchWindowsTest : public ShellTest {
protected:
    LaunchWindowsTest()
    {
        // Failures are collected as text, so a project that cannot be opened does not stop the
        // test with a dialog.
        commands->setErrorPresenter([this](const qv::Error& error) { errors << error.localizedDescription(); });
        // The opener is shared by the whole process. Returning true reports the page as opened
        // although no browser starts.
        QuorvelWebPages::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // The document controller is shared too, so recent projects left by an earlier test would
        // otherwise appear in this one's list.
        QVDocumentController::shared().clearRecentDocuments();
    }
    ~LaunchWindowsTest() override
    {
        // The opener captured this fixture and has to be replaced before the fixture is gone, or a
        // later call would reach a destroyed object.
        QuorvelWebPages::setOpener({});
        QVDocumentController::shared().clearRecentDocuments();
    }
    // Each call makes a new controller on the same host and preferences, so calling it twice in
    // one test plays two successive launches. The caller must keep the returned reference for as
    // long as it needs the controller.
    qv::Ref<QuorvelController> launch()
    {
        auto controller = qv::make<QuorvelController>(launchHost, scratch.filePath(QStringLiteral("resources")));
        // Linked before the launch finishes, so that actions the controller does not handle itself
        // can already pass on to the document commands.
        controller->setNextResponder(commands.ptr());
        controller->applicationDidFinishLaunching();
        return controller;
    }
    // A recent project (a file that is no project, so opening it fails).
    void addRecent(const QString& name)
    {
        const QString path = scratch.filePath(name + QStringLiteral(".quorv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a project");
        file.close();
        QVDocumentController::shared().noteNewRecentDocumentURL(QUrl::fromLocalFile(path));
    }
    // Valid only once the welcome window has been requested; before that the pointer dereferenced
    // here is null.
    QXWelcomeWindowController& welcome() { return *launchHost.windows.welcomeWindowController(); }
    // Reads the first column from the model, so rows scrolled out of sight are included.
    static QStringList rows(QVTableView* list)
    {
        QStringList texts;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            texts << list->model()->index(row, 0).data().toString();
        return texts;
    }

    // Declared before the host, whose initializer dereferences it. Members are destroyed in
    // reverse order, so the host and its windows go first.
    qv::Ref<ProjectDocumentCommands> commands = qv::make<ProjectDocumentCommands>();
    LaunchHost launchHost { *commands };
    QStringList errors;
    QList<QUrl> opened;
};

TEST_F(LaunchWindowsTest, FirstLaunchRunsTheOnboardingThenTheWelcomeWindowShowsTheRecentProjects)
{
    // The order matters: the project noted last is expected at the top of the list, so "The Long
    // Winter" comes before "Harbour Lights" further down.
    addRecent("Harbour Lights");
    addRecent("The Long Winter");
    auto controller = launch();
    OnboardingController* onboarding = launchHost.windows.onboardingController();
    ASSERT_TRUE(onboarding);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding->window()));
    EXPECT_EQ(onboarding->window()->title(), "Welcome to Quorvel");
    // In the middle of the screen, wherever the window manager would have put it.
    const QPoint middle = onboarding->window()->screen()->availableGeometry().center();
    // The distance adds the horizontal and vertical offsets, so 2 allows one pixel of rounding in
    // each direction.
    EXPECT_LE((onboarding->window()->geometry().center() - middle).manhattanLength(), 2) << "placed at " << onboarding->window()->x() << "," << onboarding->window()->y();

    // Page by page: Back hidden on the first, Next reads Close only on the last.
    QPushButton* next = onboarding->nextButton();
    QPushButton* back = onboarding->backButton();
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(next->text(), "Next");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(onboarding->selectedIndex(), 1);
    QCheckBox* send = onboarding->sendReportsCheckBox();
    ASSERT_TRUE(send->isVisible()) << "the question about reports is on this page";
    EXPECT_FALSE(send->isChecked()) << "nothing is sent unless the user agrees";
    // Clicks close to the left edge, on the box itself, because the middle of a wide check box can
    // lie outside the part that reacts to the mouse.
    QTest::mouseClick(send, Qt::LeftButton, Qt::NoModifier, QPoint(8, send->height() / 2));
    QTest::mouseClick(onboarding->window()->findChild<QPushButton*>("privacyInfo"), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl> { QuorvelWebPages::privacyPolicy() });
    // Goes from page 1 to the last page, then back and forward again, to show that the button's
    // text follows the page in both directions.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(next->text(), "Close");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(next->text(), "Next");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_FALSE(preference(QXSendCrashReports).toBool()) << "the answer is stored only at the end";
    // The button reads Close now, so this click ends the onboarding. The controller is let go, and
    // the pointers to it and its buttons must not be used after this.
    QTest::mouseClick(next, Qt::LeftButton);

    EXPECT_EQ(launchHost.windows.onboardingController(), nullptr) << "the onboarding is let go";
    EXPECT_EQ(preference(QXSendCrashReports), qv::Value(true));
    EXPECT_EQ(preference(QXAskedToSendCrashReports), qv::Value(true));
    EXPECT_EQ(preference(QXDidShowWhatsNew40), qv::Value(false));
    EXPECT_TRUE(controller->didStartCrashReporting());

    ASSERT_TRUE(launchHost.windows.welcomeWindowController());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome().window()));
    EXPECT_EQ(rows(welcome().recentsTableView()), (QStringList { "The Long Winter", "Harbour Lights" }));
    // The first row is already current, which is why Return can open a project without a selection
    // being made first.
    EXPECT_EQ(welcome().recentsTableView()->currentIndex().row(), 0);
    EXPECT_FALSE(welcome().noRecentsLabel()->isVisible());

    // Return opens the selected project; the window closes even though this open fails.
    QTest::keyClick(welcome().recentsTableView(), Qt::Key_Return);
    // The file holds plain text instead of a project, so the open fails and the presenter set in
    // the fixture adds exactly one entry.
    EXPECT_EQ(errors.size(), 1) << "the failure is reported";
    EXPECT_FALSE(welcome().window()->isVisible());

    // The next launch goes straight to the welcome rule.
    launchHost.calls.clear();
    auto again = launch();
    EXPECT_TRUE(launchHost.calls.contains("welcome"));
    EXPECT_FALSE(launchHost.calls.contains("onboarding"));
}

TEST_F(LaunchWindowsTest, WithoutRecentProjectsTheEmptyLabelIsCentredAndReturnDoesNothing)
{
    // With this preference set, the launch passes over both the onboarding and the What's New
    // window and goes straight to the welcome window.
    defaults().setBool(true, QXDidShowWhatsNew40);
    auto controller = launch();
    ASSERT_TRUE(launchHost.windows.welcomeWindowController());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome().window()));
    QVTableView* recents = welcome().recentsTableView();
    QLabel* label = welcome().noRecentsLabel();
    EXPECT_EQ(recents->model()->rowCount(), 0);
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->parentWidget(), recents);
    // The label is a child of the list, so its position is already in the list's coordinates. One
    // pixel is allowed because the centre of an even width falls between two pixels.
    EXPECT_LE(std::abs(label->geometry().center().x() - recents->width() / 2), 1);
    EXPECT_LE(std::abs(label->geometry().center().y() - recents->height() / 2), 1);
    // With no row to open, Return must neither close the window nor report an error.
    QTest::keyClick(recents, Qt::Key_Return);
    EXPECT_TRUE(welcome().window()->isVisible());
    EXPECT_TRUE(errors.isEmpty());

    // Shown again later, it lists the projects of now.
    welcome().close();
    addRecent("Second Draft");
    // The list and label fetched before closing are used again below, so this relies on the window
    // being shown again rather than rebuilt.
    controller->tryToPerform(QStringLiteral("showWelcomeWindow"), nullptr);
    EXPECT_EQ(rows(recents), QStringList { "Second Draft" });
    EXPECT_FALSE(label->isVisible());
}

TEST_F(LaunchWindowsTest, HelpLinksActAndTheWebsiteLeavesTheWindowOpen)
{
    defaults().setBool(true, QXDidShowWhatsNew40);
    auto controller = launch();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome().window()));
    QListWidget* links = welcome().helpLinksTableView();
    ASSERT_EQ(links->count(), 3);
    EXPECT_TRUE(links->item(2)->text().startsWith("Visit the Quorvel Website"));
    // Every link's icon fills the list's icon square, so the titles start at one place.
    for (int row = 0; row < links->count(); ++row)
        EXPECT_EQ(links->item(row)->icon().availableSizes(), QList<QSize> { links->iconSize() }) << row;
    // Item views take mouse events in their viewport, and the item's rectangle is in viewport
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(links->viewport(), Qt::LeftButton, Qt::NoModifier, links->visualItemRect(links->item(2)).center());
    EXPECT_EQ(opened, QList<QUrl> { QuorvelWebPages::support() });
    EXPECT_TRUE(welcome().window()->isVisible());
    // The row acts like a link and does not stay selected after the click.
    EXPECT_TRUE(links->selectedItems().isEmpty());

    // The getting-started guide: the program here has none, so the web guide opens; the window closes.
    QTest::mouseClick(links->viewport(), Qt::LeftButton, Qt::NoModifier, links->visualItemRect(links->item(1)).center());
    // Stops here if no second page was opened, since the next line would otherwise read the
    // fragment of the support page.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last().fragment(), "getting-started");
    EXPECT_FALSE(welcome().window()->isVisible());
}

TEST_F(LaunchWindowsTest, CancellingTheOpenPanelBringsTheWelcomeWindowBack)
{
    defaults().setBool(true, QXDidShowWhatsNew40);
    auto controller = launch();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome().window()));
    bool panelSeen = false;
    // Has to be scheduled before the click: the panel runs its own event loop inside the click,
    // and only a timer can look at it and dismiss it from there. Without the reject the click
    // would not return.
    QTimer::singleShot(200, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Both facts are taken at the same moment, while the panel is up, because the welcome
        // window is visible again once the click has returned.
        panelSeen = panel != nullptr && !welcome().window()->isVisible();
        if (panel)
            panel->reject();
    });
    QTest::mouseClick(welcome().openAnotherProjectButton(), Qt::LeftButton);
    EXPECT_TRUE(panelSeen) << "the panel ran with the welcome window closed";
    EXPECT_TRUE(welcome().window()->isVisible());
}

TEST_F(LaunchWindowsTest, WhatsNewShowsOnceForAnEarlierUserAndClosingItOpensNothingElse)
{
    // A stored answer about crash reports marks someone who has used the program before. As the
    // What's New preference is not set, the launch shows that window instead of the onboarding.
    defaults().setBool(true, QXSendCrashReports);
    auto controller = launch();
    QXWhatsNewController* whatsNew = launchHost.windows.whatsNewWindowController();
    ASSERT_TRUE(whatsNew);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(whatsNew->window()));
    QTest::mouseClick(whatsNew->window()->findChild<QPushButton*>("releaseNotes"), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl> { QuorvelWebPages::releaseNotes() });
    QTest::mouseClick(whatsNew->closeButton(), Qt::LeftButton);
    // Unlike the onboarding, this controller is still there after its window closes, so it can be
    // asked about the window.
    EXPECT_FALSE(whatsNew->window()->isVisible());
    EXPECT_EQ(preference(QXDidShowWhatsNew40), qv::Value(true));
    EXPECT_EQ(launchHost.windows.welcomeWindowController(), nullptr) << "nothing else opens";
    // Cleared so that the first launch's request for the window does not count against the second.
    launchHost.calls.clear();
    auto again = launch();
    EXPECT_FALSE(launchHost.calls.contains("whatsNew"));
}

// Ctrl+Return takes the focus back to the recent list from anywhere in the window and opens nothing; Return
// in the list opens the selected project.
TEST_F(LaunchWindowsTest, CtrlReturnMovesTheFocusToTheRecentListAndReturnOpensTheSelectedProject)
{
    defaults().setBool(true, QXDidShowWhatsNew40);
    addRecent("Harbour Lights");
    addRecent("The Long Winter");
    auto controller = launch();
    ASSERT_TRUE(launchHost.windows.welcomeWindowController());
    QWidget* window = welcome().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Qt reports a focus widget only in the active window, so the focus checks below depend on
    // this activation succeeding.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QVTableView* recents = welcome().recentsTableView();
    // Saves a picture of the window when the variable names a folder; the checks do not depend on
    // it.
    if (const char* shots = std::getenv("QV_WIDGET_SHOTS"))
        window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/welcome.png"));

    // Starts once from the button and once from the help links. The casts give both entries the
    // same pointer type, which the braced list needs.
    for (QWidget* elsewhere : { static_cast<QWidget*>(welcome().openAnotherProjectButton()), static_cast<QWidget*>(welcome().helpLinksTableView()) }) {
        elsewhere->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), elsewhere);
        QTest::keyClick(elsewhere, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), recents) << elsewhere->objectName().toStdString();
    }
    // The same key in the list itself, where plain Return would open the project.
    QTest::keyClick(recents, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(window->isVisible()) << "Ctrl+Return opens nothing";
    EXPECT_TRUE(errors.isEmpty());

    // The newest project is in row 0, so Down moves from "The Long Winter" to "Harbour Lights" in
    // row 1. The error text at the end then proves that the selected project was opened and not
    // the first.
    QTest::keyClick(recents, Qt::Key_Down);
    EXPECT_EQ(recents->selectionModel()->selectedRows().value(0).row(), 1);
    // The keypad's Enter key is used here, so it is covered as well as Return.
    QTest::keyClick(recents, Qt::Key_Enter);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(errors.size(), 1) << "the failed open is reported";
    EXPECT_TRUE(errors.first().contains("Harbour Lights")) << errors.first().toStdString();
}

// Application ▸ About shows the frameless, see-through panel with the version; dragged by its background it
// follows the pointer sideways and down but its top stops at the top of the screen; Escape closes it.
TEST_F(LaunchWindowsTest, TheAboutPanelIsDraggedByItsBackgroundAndNeverAboveTheScreensTop)
{
    defaults().setBool(true, QXDidShowWhatsNew40);
    // The version belongs to the whole application, so the old value is kept and put back at the
    // end for the tests that follow.
    const QString versionBefore = QApplication::applicationVersion();
    QApplication::setApplicationVersion(QStringLiteral("3.1.4"));
    auto controller = launch();
    // The menu's About item: the action answers only it.
    qv::MenuItem aboutItem(QStringLiteral("About Quorvel"), QStringLiteral("orderFrontAboutPanel"));
    aboutItem.setTag(QuorvelAboutItemTag);
    controller->tryToPerform(QStringLiteral("orderFrontAboutPanel"), &aboutItem);
    QVTransparentPanel* panel = launchHost.windows.aboutPanel();
    ASSERT_TRUE(panel) << "About shows the panel";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(panel->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(launchHost.windows.aboutPanel()->versionLabel()->text(), "Version 3.1.4");
    if (const char* shots = std::getenv("QV_WIDGET_SHOTS"))
        panel->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/about.png"));

    const int screenTop = QGuiApplication::primaryScreen()->geometry().top();
    panel->move(200, 150);
    QCoreApplication::processEvents();
    const QPoint grip(10, 10); // the card's background, away from the labels and the button
    // No child may lie under the grip, or the press would go to that child instead of the panel.
    ASSERT_EQ(panel->childAt(grip), nullptr);
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, grip);
    // Positions are relative to the panel: from (200, 150), moving the grip by (40, 30) takes the
    // panel to (240, 180).
    QTest::mouseMove(panel, grip + QPoint(40, 30));
    EXPECT_EQ(panel->pos(), QPoint(240, 180)) << "dragged sideways and down";
    // The panel has moved, so this offset counts from its new place: 180 - 500 would put the top
    // at -320, and it is held at the screen's top. The horizontal offset is 0, so x stays at 240.
    QTest::mouseMove(panel, grip + QPoint(0, -500));
    EXPECT_EQ(panel->pos().y(), screenTop) << "the top stops at the screen's top";
    EXPECT_EQ(panel->pos().x(), 240);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, grip);

    panel->activateWindow();
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    controller->tryToPerform(QStringLiteral("orderFrontAboutPanel"), &aboutItem);
    EXPECT_TRUE(panel->isVisible()) << "shown again, the same panel";
    // Closing with Escape only hides the panel; asking again must bring back the same object and
    // not make a second.
    EXPECT_EQ(launchHost.windows.aboutPanel(), panel);
    panel->close();
    QApplication::setApplicationVersion(versionBefore);
}

} // namespace
