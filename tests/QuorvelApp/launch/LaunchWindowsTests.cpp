#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/launch/LaunchWindows.h"
#include "QuorvelApp/shell/ProjectDocumentCommands.h"
#include "QuorvelApp/shell/QuorvelWebPages.h"

#include "QVAppKit/project/documents/QVDocumentController.h"

#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

namespace {

// The recording host, with the real launch windows.
class LaunchHost : public RecordingHost {
public:
    explicit LaunchHost(ProjectDocumentCommands& commands)
        : windows(commands)
    {
    }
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
        commands->setErrorPresenter([this](const qv::Error& error) { errors << error.localizedDescription(); });
        QuorvelWebPages::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        QVDocumentController::shared().clearRecentDocuments();
    }
    ~LaunchWindowsTest() override
    {
        QuorvelWebPages::setOpener({});
        QVDocumentController::shared().clearRecentDocuments();
    }
    qv::Ref<QuorvelController> launch()
    {
        auto controller = qv::make<QuorvelController>(launchHost, scratch.filePath(QStringLiteral("resources")));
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
    QXWelcomeWindowController& welcome() { return *launchHost.windows.welcomeWindowController(); }
    static QStringList rows(QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    qv::Ref<ProjectDocumentCommands> commands = qv::make<ProjectDocumentCommands>();
    LaunchHost launchHost { *commands };
    QStringList errors;
    QList<QUrl> opened;
};

TEST_F(LaunchWindowsTest, FirstLaunchRunsTheOnboardingThenTheWelcomeWindowShowsTheRecentProjects)
{
    addRecent("Harbour Lights");
    addRecent("The Long Winter");
    auto controller = launch();
    OnboardingController* onboarding = launchHost.windows.onboardingController();
    ASSERT_TRUE(onboarding);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding->window()));
    EXPECT_TRUE(onboarding->window()->title().isEmpty());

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
    QTest::mouseClick(send, Qt::LeftButton, Qt::NoModifier, QPoint(8, send->height() / 2));
    QTest::mouseClick(onboarding->window()->findChild<QPushButton*>("privacyInfo"), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl> { QuorvelWebPages::privacyPolicy() });
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(next->text(), "Close");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(next->text(), "Next");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_FALSE(preference(QXSendCrashReports).toBool()) << "the answer is stored only at the end";
    QTest::mouseClick(next, Qt::LeftButton);

    EXPECT_EQ(launchHost.windows.onboardingController(), nullptr) << "the onboarding is let go";
    EXPECT_EQ(preference(QXSendCrashReports), qv::Value(true));
    EXPECT_EQ(preference(QXAskedToSendCrashReports), qv::Value(true));
    EXPECT_EQ(preference(QXDidShowWhatsNew40), qv::Value(false));
    EXPECT_TRUE(controller->didStartCrashReporting());

    ASSERT_TRUE(launchHost.windows.welcomeWindowController());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome().window()));
    EXPECT_EQ(rows(welcome().recentsTableView()), (QStringList { "The Long Winter", "Harbour Lights" }));
    EXPECT_EQ(welcome().recentsTableView()->currentRow(), 0);
    EXPECT_FALSE(welcome().noRecentsLabel()->isVisible());

    // Return opens the selected project; the window closes even though this open fails.
    QTest::keyClick(welcome().recentsTableView(), Qt::Key_Return);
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
    defaults().setBool(true, QXDidShowWhatsNew40);
    auto controller = launch();
    ASSERT_TRUE(launchHost.windows.welcomeWindowController());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome().window()));
    QListWidget* recents = welcome().recentsTableView();
    QLabel* label = welcome().noRecentsLabel();
    EXPECT_EQ(recents->count(), 0);
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->parentWidget(), recents);
    EXPECT_LE(std::abs(label->geometry().center().x() - recents->width() / 2), 1);
    EXPECT_LE(std::abs(label->geometry().center().y() - recents->height() / 2), 1);
    QTest::keyClick(recents, Qt::Key_Return);
    EXPECT_TRUE(welcome().window()->isVisible());
    EXPECT_TRUE(errors.isEmpty());

    // Shown again later, it lists the projects of now.
    welcome().close();
    addRecent("Second Draft");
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
    QTest::mouseClick(links->viewport(), Qt::LeftButton, Qt::NoModifier, links->visualItemRect(links->item(2)).center());
    EXPECT_EQ(opened, QList<QUrl> { QuorvelWebPages::support() });
    EXPECT_TRUE(welcome().window()->isVisible());
    EXPECT_TRUE(links->selectedItems().isEmpty());

    // The getting-started guide: the program here has none, so the web guide opens; the window closes.
    QTest::mouseClick(links->viewport(), Qt::LeftButton, Qt::NoModifier, links->visualItemRect(links->item(1)).center());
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
    QTimer::singleShot(200, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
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
    defaults().setBool(true, QXSendCrashReports);
    auto controller = launch();
    QXWhatsNewController* whatsNew = launchHost.windows.whatsNewWindowController();
    ASSERT_TRUE(whatsNew);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(whatsNew->window()));
    QTest::mouseClick(whatsNew->window()->findChild<QPushButton*>("releaseNotes"), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl> { QuorvelWebPages::releaseNotes() });
    QTest::mouseClick(whatsNew->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(whatsNew->window()->isVisible());
    EXPECT_EQ(preference(QXDidShowWhatsNew40), qv::Value(true));
    EXPECT_EQ(launchHost.windows.welcomeWindowController(), nullptr) << "nothing else opens";
    launchHost.calls.clear();
    auto again = launch();
    EXPECT_FALSE(launchHost.calls.contains("whatsNew"));
}

} // namespace
