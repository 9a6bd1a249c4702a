// Emptying the project's trash from the real window: an item shown from the trash leaves the pane's
// history, and the trash is empty.

#include "WindowTestSupport.h"

#include "QuorvelApp/editors/outline/QXProjectTrashController.h"

namespace {

using ProjectTrashWindow = windowtest::WindowFixture;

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
    clickRow(sidebar, indexOfTitle(sidebar, "Part Two"));
    QXHistoryViewController* pane = window.currentEditor();
    ASSERT_TRUE(pane);
    const QUrl kept = pane->currentURL();
    ASSERT_FALSE(kept.isEmpty());

    // Part One to the trash, then shown from there.
    clickRow(sidebar, indexOfTitle(sidebar, "Part One"));
    const QUrl trashed = pane->currentURL();
    ASSERT_NE(trashed, kept);
    chooseMenuItem(window, "deleteOutlineItem");
    sidebarPart.setTrashCollapsed(false);
    QTreeView& trashView = *sidebarPart.trashController()->outlineView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(trashView, "Part One").isValid(); }, 2000));
    clickRow(trashView, indexOfTitle(trashView, "Part One"));
    pane = window.currentEditor();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->currentURL() == trashed; }, 2000)) << "the trashed folder is shown";
    const QString trashedItem = pane->arrangedObjects().at(pane->selectedIndex())->resourceIdentifier();

    chooseMenuItem(window, "emptyTrash");
    answerAlert(window.window(), QStringLiteral("OK"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(indexOfTitle(trashView, "Part One").isValid());
    for (const qv::Ref<QXHistoryItem>& item : pane->arrangedObjects())
        EXPECT_NE(item->resourceIdentifier(), trashedItem) << "an entry of the deleted folder is left";
    EXPECT_NE(pane->currentURL(), trashed);
}

} // namespace
