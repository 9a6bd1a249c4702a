/*
 * Drives the preferences window through real clicks and key presses, then checks three places a
 * choice must reach: the window, the stored defaults and the software update service. Each test
 * builds a controller over the fixture's defaults and opens the window before it asks for a pane,
 * so what is stored or set beforehand is what the panes start from. The helpers in the fixture
 * read the window from outside, through its toolbar and its stacked content view. One test needs
 * no window and checks the mapping between pop-up tags and check intervals directly.
 */
#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/shell/preferences/QXPreferencesController.h"
#include "QuorvelApp/shell/preferences/QuorvelUIPreferencePaneExtension.h"
#include "QuorvelApp/shell/app/QXCrashReporter.h"
#include "QuorvelApp/shell/app/SoftwareUpdateService.h"

#include "platform/ui/responder/Application.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/window/Window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

class PreferencesWindow : public ShellTest {
protected:
    // Clicks the toolbar button of the pane, as a user would.
    static void clickToolbarItem(QXPreferencesController& preferences, const QString& identifier)
    {
        qv::Toolbar* toolbar = preferences.window()->toolbar();
        for (qv::ToolbarItem* item : toolbar->items()) {
            if (item->itemIdentifier() == identifier) {
                auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(item));
                // A failed ASSERT returns from this helper alone. The calling test runs on, and
                // its own checks on the selected pane then fail as well.
                ASSERT_TRUE(button);
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no toolbar item " << identifier.toStdString();
    }
    static QWidget* shownPane(QXPreferencesController& preferences)
    {
        // The panes are pages of a stacked widget, so the current page is the pane on show.
        // Content of another kind gives null, which fails the caller's comparison instead of
        // crashing it.
        auto* content = qobject_cast<QStackedWidget*>(preferences.window()->contentView());
        return content ? content->currentWidget() : nullptr;
    }
    static QStringList toolbarLabels(QXPreferencesController& preferences)
    {
        QStringList labels;
        for (qv::ToolbarItem* item : preferences.window()->toolbar()->items())
            labels << item->label();
        return labels;
    }
};

TEST_F(PreferencesWindow, TheMenuItemShowsThePanesInOrderAndTheChosenPaneIsRememberedAcrossLaunches)
{
    {
        // The block lets go of this controller before the loop below makes new ones, so the
        // selection can reach them through the defaults but not through a live window.
        auto controller = makeController();
        // Edit ▸ Preferences… reaches the application's delegate through the responder chain.
        ASSERT_TRUE(controller->tryToPerform(QStringLiteral("showPreferences"), nullptr));
        QXPreferencesController& preferences = controller->preferencesController();
        // The toolbar click further down needs a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences.window()));
        EXPECT_EQ(toolbarLabels(preferences), (QStringList { "General", "Text Editing", "Appearance", "Plugins" }));
        EXPECT_EQ(preferences.window()->toolbar()->identifier(), QXPreferencesController::ToolbarIdentifier);
        EXPECT_EQ(preferences.selectedPaneIdentifier(), "QuorvelUIPreferencePane") << "nothing remembered: the first pane";
        EXPECT_EQ(shownPane(preferences), preferences.paneForIdentifier("QuorvelUIPreferencePane")->preferencePaneView());

        clickToolbarItem(preferences, "QuorvelTextEditingPreferencePane");
        EXPECT_EQ(preferences.selectedPaneIdentifier(), "QuorvelTextEditingPreferencePane");
        QWidget* textEditing = preferences.paneForIdentifier("QuorvelTextEditingPreferencePane")->preferencePaneView();
        EXPECT_EQ(shownPane(preferences), textEditing);
        EXPECT_GE(preferences.window()->contentView()->height(), textEditing->minimumHeight()) << "the window fits the pane";
        EXPECT_EQ(preference(QXSelectedPreferencePaneIndentifier).toString(), "QuorvelTextEditingPreferencePane");
        // The menu item again: the same window.
        ASSERT_TRUE(controller->tryToPerform(QStringLiteral("showPreferences"), nullptr));
        // Comparing addresses shows that the second call reused the controller, where equal
        // contents would not.
        EXPECT_EQ(&controller->preferencesController(), &preferences);
    }
    // The next launch opens on the remembered pane; a remembered pane no longer offered falls back.
    for (const auto& [remembered, expected] : { std::pair { "QuorvelTextEditingPreferencePane", "QuorvelTextEditingPreferencePane" },
             std::pair { "com.example.gone", "QuorvelUIPreferencePane" } }) {
        // Writing the default by hand plays the part of an earlier launch. "com.example.gone"
        // names no pane, so the first pane is expected, just as when nothing is stored.
        defaults().setObject(QString::fromUtf8(remembered), QXSelectedPreferencePaneIndentifier);
        auto controller = makeController();
        controller->showPreferences();
        EXPECT_EQ(controller->preferencesController().selectedPaneIdentifier(), QString::fromUtf8(expected));
    }
}

TEST_F(PreferencesWindow, UpdateFrequencyTagsFollowTheServiceInterval)
{
    struct Case {
        double interval;
        bool automatic;
        std::optional<qint64> tag;
    };
    // Checks switched off win over the interval: 86400 with false gives tag 1, with true tag 2.
    // The upper bounds belong to their tag, so 604800 is still 3 and 604801 already 4. Above
    // 2592000 there is no tag at all.
    const Case cases[] = {
        { 0, true, 1 },
        { 86400, false, 1 },
        { 3600, true, 2 },
        { 86400, true, 2 },
        { 604800, true, 3 },
        { 604801, true, 4 },
        { 2592000, true, 4 },
        { 2592001, true, std::nullopt },
    };
    for (const Case& item : cases)
        EXPECT_EQ(QuorvelUIPreferencePaneExtension::tagForInterval(item.interval, item.automatic), item.tag) << item.interval;
    // The way back is not an exact inverse: 3600 maps to tag 2, and tag 2 maps to 86400. An
    // unknown tag such as 9 also yields 86400.
    for (const auto& [tag, interval] : { std::pair { 1, 0.0 }, std::pair { 2, 86400.0 }, std::pair { 3, 604800.0 }, std::pair { 4, 2592000.0 },
             std::pair { 9, 86400.0 } })
        EXPECT_EQ(QuorvelUIPreferencePaneExtension::checkIntervalForTag(tag), interval) << tag;
}

TEST_F(PreferencesWindow, GeneralPaneShowsTheServiceAndTheUsersChoiceReachesIt)
{
    auto controller = makeController();
    qv::SoftwareUpdateService& updater = controller->updater();
    updater.setUpdateCheckInterval(86400);
    updater.setAutomaticallyChecksForUpdates(false);
    // The stored tag 3 contradicts the service, which has its checks off. The pop-up must show 1,
    // which proves that it reads the service and not this default.
    defaults().setInteger(3, BKSoftwareUpdateFrequencyKey);
    controller->showPreferences();
    // Casting to a reference throws if the pane has another type, so the test fails here and not
    // later on a null pointer.
    auto& general = dynamic_cast<QuorvelUIPreferencePaneExtension&>(*controller->preferencesController().paneForIdentifier("QuorvelUIPreferencePane"));
    QComboBox* popUp = general.updateFrequencyPopUp();
    EXPECT_EQ(popUp->currentData().toLongLong(), 1) << "automatic checks off show as never";

    // The user picks Weekly from the pop-up.
    popUp->setFocus();
    popUp->showPopup();
    // The open list takes the keys, not the combo box. Two steps down from tag 1 land on tag 3,
    // and Return commits the choice.
    QTest::keyClick(popUp->view(), Qt::Key_Down);
    QTest::keyClick(popUp->view(), Qt::Key_Down);
    QTest::keyClick(popUp->view(), Qt::Key_Return);
    EXPECT_EQ(popUp->currentData().toLongLong(), 3);
    EXPECT_EQ(preference(BKSoftwareUpdateFrequencyKey).toInteger(), 3);
    EXPECT_EQ(updater.updateCheckInterval(), 604800);
    // Picking an interval also has to turn the checks back on, since they were off at the start.
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
}

TEST_F(PreferencesWindow, OnlyAnHttpsAddressForCrashReportsIsKept)
{
    auto controller = makeController();
    controller->showPreferences();
    QWidget* general = controller->preferencesController().paneForIdentifier("QuorvelUIPreferencePane")->preferencePaneView();
    auto* address = general->findChild<QLineEdit*>("crashReportAddress");
    ASSERT_TRUE(address);
    // The cases run in this order on one field and build on each other: the second and third
    // expect the address that the first one stored. The last shows that an empty entry is accepted
    // and clears the setting.
    const std::pair<const char*, const char*> cases[] = {
        { "https://reports.example.org/scoutSubmit.php", "https://reports.example.org/scoutSubmit.php" },
        { "http://reports.example.org/scoutSubmit.php", "https://reports.example.org/scoutSubmit.php" }, // refused: the last one stays
        { "not a url", "https://reports.example.org/scoutSubmit.php" },
        { "", "" },
    };
    for (const auto& [typed, stored] : cases) {
        address->setFocus();
        // Selecting and deleting empties the field first, so the typed text stands alone. For the
        // empty case no further keys are sent, and Return commits the bare field.
        address->selectAll();
        QTest::keyClick(address, Qt::Key_Delete);
        QTest::keyClicks(address, typed);
        QTest::keyClick(address, Qt::Key_Return);
        EXPECT_EQ(preference(QXCrashReportURL).toString(), QString::fromUtf8(stored)) << typed;
    }
}

} // namespace
