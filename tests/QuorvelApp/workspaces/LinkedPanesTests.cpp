// Panes of a project window following each other, as a writer drives them: an Alt-click on a row of the
// outline in one pane shows that item in the other pane, a key that moves the selection does not, and
// View > Open in Other Editors sends the selected row.

#include "../outlineeditor/OutlineEditorTestSupport.h"

namespace {

using LinkedPanes = outlinetest::OutlineEditorWindow;

TEST_F(LinkedPanes, AnAltClickOnAnOutlineRowShowsItInTheOtherPaneAndAKeyDoesNot)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    QXHistoryViewController* left = window.currentEditor();
    QTreeView& rows = *outline->outlineView();
    clickRow(rows, indexOfTitle(rows, "Opening"));
    chooseMenuItem(window, "splitViewVertically");
    ASSERT_EQ(window.visiblePanes().size(), 2);
    QXHistoryViewController* right = window.visiblePanes()[1] == left ? window.visiblePanes()[0] : window.visiblePanes()[1];
    right->viewAsMode(0);
    right->navigateResource(*folder);
    const auto shown = [](QXHistoryViewController* pane) { return QXHistoryViewController::baseURLForURL(pane->currentURL()); };
    const QList<qv::Ref<QXHistoryItem>> leftHistory = left->arrangedObjects();

    // The writer works in the outline of the left pane.
    clickRow(rows, indexOfTitle(rows, "Closing"));
    ASSERT_EQ(window.currentEditor(), left);
    const QRect opening = rows.visualRect(indexOfTitle(rows, "Opening"));
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::AltModifier, opening.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(right) == itemTitled("Opening")->URL(); }, 2000)) << "the right pane follows";
    EXPECT_EQ(right->historyViewMode(), 0u) << "in its own mode";
    EXPECT_EQ(left->arrangedObjects(), leftHistory) << "the pane clicked in does not move";

    // An arrow key moves the outline's selection to "Closing"; the right pane stays.
    const bool closingAbove = indexOfTitle(rows, "Closing").row() < indexOfTitle(rows, "Opening").row();
    QTest::keyClick(&rows, closingAbove ? Qt::Key_Up : Qt::Key_Down);
    QTest::qWait(50);
    ASSERT_EQ(rows.currentIndex(), indexOfTitle(rows, "Closing"));
    EXPECT_EQ(shown(right), itemTitled("Opening")->URL());

    // View > Open in Other Editors sends it.
    chooseMenuItem(window, "openInOtherViews");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(right) == itemTitled("Closing")->URL(); }, 2000));
    EXPECT_EQ(left->arrangedObjects(), leftHistory);
}

} // namespace
