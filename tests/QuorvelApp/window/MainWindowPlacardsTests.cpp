// The project's own placards in the window's status bars and the placard editor, as a writer meets them:
// the slots chosen to show the project's and today's word counts and progress, words typed into a text,
// goals set, a placard clicked for the goals popover, View ▸ Customize Status Bar….

#include "WindowTestSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/window/goals/QXGoalsPopover.h"
#include "QuorvelApp/editors/placards/QXToolbarStatusViewEditor.h"
#include "QuorvelApp/window/main/MainWindowPlacards.h"
#include "QuorvelApp/window/main/MainWindowToolbar.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVWP/sessions/QXSession.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/popover/Popover.h"
#include "platform/ui/views/Toolbar.h"

namespace {

using windowtest::WindowFixture;

TEST(MainWindowPlacardsProgress, IsTheCountOverTheGoalWithinZeroAndOneAndNothingWithoutAGoal)
{
    struct Case {
        qint64 count;
        qint64 goal;
        std::optional<double> progress;
    };
    const Case cases[] = {
        { 250, 1000, 0.25 },
        { 1000, 1000, 1.0 },
        { 1500, 1000, 1.0 }, // beyond the goal: full, not more
        { -40, 1000, 0.0 }, // more deleted than written today
        { 300, 0, std::nullopt }, // no goal: the placard keeps what it showed
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindowPlacards::progressTowards(c.count, c.goal), c.progress) << c.count << " of " << c.goal;
}

class MainWindowPlacardsTest : public WindowFixture {
protected:
    MainWindowPlacardsTest()
    {
        // The writer's choice for texts: the project's count, today's count, the project's progress.
        qv::UserDefaults::standardUserDefaults().setObject(
            qv::ValueArray { QXStatusOptionProjectWordCount, QXStatusOptionSessionWordCount, QXStatusOptionProjectProgress }, QXFileStatusOptionsKey);
    }
    static QXToolbarStatusView* footBar(MainWindowController& window)
    {
        return window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
    }
    static QXPlacardView* shownPlacard(QXToolbarStatusView& bar, const QString& name)
    {
        for (QXPlacardView* placard : bar.placards()) {
            if (placard->objectName() == name)
                return placard;
        }
        return nullptr;
    }
    // How many times the bars are told to rebuild while the popover closes.
    int rebuildsWhileClosing(qv::Popover& popover)
    {
        int rebuilds = 0;
        qv::NotificationCenter::defaultCenter().addObserver(this, QXToolbarStatusViewNeedsUpdateNotification, nullptr, [&](const qv::Notification&) { ++rebuilds; });
        popover.performClose();
        QCoreApplication::processEvents();
        qv::NotificationCenter::defaultCenter().removeObserver(this);
        return rebuilds;
    }
    // A new text of the project (Project ▸ New Text File), shown in the current pane, the words typed into it.
    static void typeIntoNewText(MainWindowController& window, const QString& words)
    {
        QTreeView& sidebar = outlineViewOf(window);
        chooseMenuItem(window, "addTextFile");
        typeTitle(sidebar, "Chapter");
        clickRow(sidebar, indexOfTitle(sidebar, "Chapter"));
        qv::TextView* view = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::keyClicks(view, words);
        QCoreApplication::processEvents();
    }
};

TEST_F(MainWindowPlacardsTest, TheChosenSlotsShowTheProjectsAndTodaysCountsAndProgressAsTheWriterTypes)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QuorvelDocument& project = projectOf(window);
    typeIntoNewText(window, "One two three four ");
    QXToolbarStatusView* bar = footBar(window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->host(), &window.placards()) << "the window hosts its bars";

    QXPlacardView* total = nullptr;
    QXPlacardView* today = nullptr;
    QXProgressPlacardView* progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        total = shownPlacard(*bar, "projectWordCountHostPlacard");
        today = shownPlacard(*bar, "sessionWordCountHostPlacard");
        progress = dynamic_cast<QXProgressPlacardView*>(shownPlacard(*bar, "projectProgressHostPlacard"));
        return total && today && progress;
    },
        3000))
        << "the three chosen placards are shown";
    EXPECT_TRUE(QTest::qWaitFor([&] { return total->title() == "4 total words"; }, 3000)) << total->title().toStdString();
    EXPECT_EQ(today->title(), "4 words today");
    EXPECT_EQ(progress->progress(), 0.0) << "no project goal yet";

    // A goal of 8: half way, once the bars rebuild (as when the goals popover closes).
    project.sessions().projectSession()->setWordCountGoal(8);
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
    EXPECT_DOUBLE_EQ(progress->progress(), 0.5);
    // More words: the counts follow as they are typed, the bar fills.
    QTest::keyClicks(textViewOfPane(window.currentEditor()), "five six seven eight nine ten ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return total->title() == "10 total words"; }, 3000)) << total->title().toStdString();
    EXPECT_EQ(today->title(), "10 words today");
    EXPECT_DOUBLE_EQ(progress->progress(), 1.0) << "beyond the goal is full";
    // The goal taken away: the bar keeps what it showed, the title keeps counting.
    project.sessions().projectSession()->setWordCountGoal(0);
    QTest::keyClicks(textViewOfPane(window.currentEditor()), "eleven ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return total->title() == "11 total words"; }, 3000));
    EXPECT_DOUBLE_EQ(progress->progress(), 1.0);
}

TEST_F(MainWindowPlacardsTest, AClickedPlacardOpensTheGoalsBelowItEvenBesideATornOffOne)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    typeIntoNewText(window, "Words ");
    QXToolbarStatusView* bar = footBar(window);
    ASSERT_TRUE(bar);
    QXPlacardView* total = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (total = shownPlacard(*bar, "projectWordCountHostPlacard")) != nullptr; }, 3000));

    QTest::mousePress(total, Qt::LeftButton, Qt::NoModifier, total->rect().center());
    QTest::mouseRelease(total, Qt::LeftButton, Qt::NoModifier, total->rect().center());
    qv::Popover* first = QXGoalsPopover::popoverOfWindow(window);
    ASSERT_TRUE(first) << "the goals popover opens";
    first->detach();
    // The placard always opens a new one (the menu command would close a torn-off one instead).
    QTest::mousePress(total, Qt::LeftButton, Qt::NoModifier, total->rect().center());
    QTest::mouseRelease(total, Qt::LeftButton, Qt::NoModifier, total->rect().center());
    qv::Popover* second = QXGoalsPopover::popoverOfWindow(window);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->isDetached());

    // Closing it rebuilds the bars: the goals may have changed.
    EXPECT_EQ(rebuildsWhileClosing(*second), 1);
}

TEST_F(MainWindowPlacardsTest, CustomizeStatusBarOpensTheEditorBelowTheBarAndItsClosingRebuildsTheBarsOnce)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    ASSERT_TRUE(menuItemOf(window, "customizeStatusBar"));
    chooseMenuItem(window, "customizeStatusBar");
    ASSERT_TRUE(window.placards().statusViewEditor()) << "the placard editor is shown";
    qv::Popover* popover = window.placards().statusViewEditorPopover();
    ASSERT_TRUE(popover);
    EXPECT_FALSE(popover->delegate()->popoverShouldDetach(*popover)) << "the editor cannot be torn off";

    EXPECT_EQ(rebuildsWhileClosing(*popover), 1);
    EXPECT_FALSE(window.placards().statusViewEditor());

    // Without a status bar shown there is nothing to customise.
    footBar(window)->parentWidget()->hide();
    EXPECT_FALSE(menuItemOf(window, "customizeStatusBar")->isEnabled());
}

TEST_F(MainWindowPlacardsTest, TheStatusBarMovesIntoTheToolbarWithItsItemAndBackWhenTheItemGoes)
{
    MainWindowController& window = newProject();
    typeIntoNewText(window, "Words ");
    qv::Toolbar* toolbar = window.window()->toolbar();
    ASSERT_TRUE(toolbar);
    QXToolbarStatusView* bar = footBar(window);
    ASSERT_TRUE(bar);
    QWidget* foot = bar->parentWidget();
    const QStringList before = toolbar->itemIdentifiers();
    toolbar->setItemIdentifiers(QStringList(before) << QXToolbarIdentifierStatus);
    QCoreApplication::processEvents();
    EXPECT_TRUE(toolbar->isAncestorOf(bar)) << "one bar per window: it stands in the toolbar now";
    EXPECT_EQ(window.placards().toolbarStatusView(), bar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownPlacard(*bar, "projectWordCountHostPlacard") != nullptr; }, 2000)) << "with the shown editor's placards";

    // A hidden toolbar leaves nothing to customise; the item taken out brings the bar home.
    toolbar->setShown(false);
    EXPECT_FALSE(window.placards().toolbarStatusView());
    EXPECT_FALSE(menuItemOf(window, "customizeStatusBar")->isEnabled());
    toolbar->setShown(true);
    toolbar->setItemIdentifiers(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->parentWidget(), foot);
    EXPECT_EQ(window.placards().toolbarStatusView(), bar);
}

} // namespace
