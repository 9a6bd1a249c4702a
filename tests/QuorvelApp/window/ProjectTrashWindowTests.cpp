// Emptying the project's trash from the real window: an item shown from the trash leaves the pane's
// history, and the trash is empty. The trash's outline is made when its row first opens, and a trash
// never shown still asks over its own window before it empties.

#include "WindowTestSupport.h"

#include "QuorvelApp/editors/outline/QXProjectTrashController.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"

#include <functional>

namespace {

using ProjectTrashWindow = windowtest::WindowFixture;

// Part Two is the page that survives and Part One the one that is deleted. Part One is visited
// twice, once from the sidebar and once from the trash, so its entries in the history have to go
// wherever they came from.
TEST_F(ProjectTrashWindow, EmptyingTheTrashDropsItsItemsFromThePanesHistory)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    auto& sidebarPart = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    QTreeView& sidebar = outlineViewOf(window);
    for (const char* title : { "Part One", "Part Two" }) {
        chooseMenuItem(window, "addFolder");
        typeTitle(sidebar, QString::fromLatin1(title));
    }
    // Shown first, so that the history holds a page which emptying the trash does not concern.
    clickRow(sidebar, indexOfTitle(sidebar, "Part Two"));
    QXHistoryViewController* pane = window.currentEditor();
    ASSERT_TRUE(pane);
    const QUrl kept = pane->currentURL();
    ASSERT_FALSE(kept.isEmpty());

    // Part One to the trash, then shown from there.
    clickRow(sidebar, indexOfTitle(sidebar, "Part One"));
    const QUrl trashed = pane->currentURL();
    // If both clicks had left the same page showing, the later checks on the address would prove
    // nothing.
    ASSERT_NE(trashed, kept);
    chooseMenuItem(window, "deleteOutlineItem");
    // The row has to be opened before its outline is asked for in the next line, because the
    // outline does not exist until then.
    sidebarPart.setTrashCollapsed(false);
    QTreeView& trashView = *sidebarPart.trashController()->outlineView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(trashView, "Part One").isValid(); }, 2000));
    clickRow(trashView, indexOfTitle(trashView, "Part One"));
    // The current editor is asked for again, so the checks below look at the pane that is current
    // after the click in the trash.
    pane = window.currentEditor();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->currentURL() == trashed; }, 2000)) << "the trashed folder is shown";
    // Kept as a string, so it can still be compared once the folder itself has been deleted.
    const QString trashedItem = pane->arrangedObjects().at(pane->selectedIndex())->resourceIdentifier();

    chooseMenuItem(window, "emptyTrash");
    answerAlert(window.window(), QStringLiteral("OK"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(indexOfTitle(trashView, "Part One").isValid());
    // The whole history is searched, not just the selected entry, since an older entry could still
    // lead back to the deleted folder.
    for (const qv::Ref<QXHistoryItem>& item : pane->arrangedObjects())
        EXPECT_NE(item->resourceIdentifier(), trashedItem) << "an entry of the deleted folder is left";
    EXPECT_NE(pane->currentURL(), trashed);
}

// Each way of opening the row gets a new project, because an outline made by the first way would
// hide a failure of the second.
TEST_F(ProjectTrashWindow, TheTrashOutlineIsMadeWhenItsRowFirstOpens)
{
    // The text labels the failure messages, and the function opens the row using whichever of the
    // window and the sidebar it needs.
    struct Opening {
        const char* how;
        std::function<void(MainWindowController&, ProjectSidebarController&)> open;
    };
    const Opening openings[] = {
        { "Show Project Trash", [](MainWindowController& window, ProjectSidebarController&) { chooseMenuItem(window, "toggleTrashVisible"); } },
        { "the divider dragged up", [](MainWindowController&, ProjectSidebarController& sidebar) { sidebar.rowsSplitView()->setSizes({ 300, 200 }); } },
    };
    for (const Opening& opening : openings) {
        MainWindowController& window = newProject();
        auto& sidebar = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
        auto* row = window.window()->findChild<QWidget*>(QStringLiteral("projectTrashRow"));
        ASSERT_TRUE(row) << opening.how;
        QCoreApplication::processEvents();
        ASSERT_TRUE(sidebar.isTrashCollapsed()) << opening.how;
        // Searched without a name, so a tree view of any kind inside the closed row fails the
        // check. After the opening, the outline is looked up by its own name.
        EXPECT_FALSE(row->findChild<QTreeView*>()) << opening.how << ": the outline was made before anyone could see it";

        opening.open(window, sidebar);
        QCoreApplication::processEvents();
        EXPECT_FALSE(sidebar.isTrashCollapsed()) << opening.how;
        auto* trashView = row->findChild<QTreeView*>(QStringLiteral("QXProjectTrashController"));
        ASSERT_TRUE(trashView) << opening.how << ": the opened row has no outline";
        // Being created is not enough: the outline must also have a height, which it may get only
        // after a later layout pass, hence the wait of up to two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return trashView->isVisible() && trashView->height() > 0; }, 2000)) << opening.how;
    }
}

// The folder is deleted and the trash emptied without the row ever being opened, so the question
// has to appear on the project window while the trash has no outline to show.
TEST_F(ProjectTrashWindow, ATrashNeverShownAsksOverItsWindowBeforeItEmpties)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QTreeView& sidebar = outlineViewOf(window);
    chooseMenuItem(window, "addFolder");
    typeTitle(sidebar, QStringLiteral("Old Notes"));
    clickRow(sidebar, indexOfTitle(sidebar, "Old Notes"));
    chooseMenuItem(window, "deleteOutlineItem");
    // The trash is read from the model because there is no outline to look at. The same resource
    // is held throughout, so its count can be followed from 1 to 0.
    const qv::RefPtr<RDFResource> trash = window.quorvelDocument()->model()->findResource(QXProjectTrashURI);
    ASSERT_TRUE(trash);
    ASSERT_EQ(trash->itemCount(), 1);
    auto& sidebarPart = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    // Makes sure that deleting the folder did not open the row, as the test would then no longer
    // cover a trash that was never shown.
    ASSERT_TRUE(sidebarPart.isTrashCollapsed());

    chooseMenuItem(window, "emptyTrash");
    answerAlert(window.window(), QStringLiteral("OK"));
    QCoreApplication::processEvents();
    EXPECT_EQ(trash->itemCount(), 0);
    EXPECT_TRUE(sidebarPart.isTrashCollapsed()) << "emptying leaves the row as it was";
}

} // namespace
