/*
 * Drives the real window with synthetic clicks, keys and menu choices, processing events before it
 * looks at what they brought up.
 */
#include "SoakBoard.h"

namespace soak {

QXStoryboardController* BoardSteps::showStoryboard(MainWindowController& window, const QString& folderTitle)
{
    window.window()->activateWindow();
    QTreeView& sidebar = outlineViewOf(window);
    sidebar.expandAll();
    const QModelIndex row = indexOfTitle(sidebar, folderTitle);
    if (!row.isValid())
        return nullptr;
    clickRow(sidebar, row);
    QTest::keyClick(window.window(), Qt::Key_3, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // There may be no pane, or one showing another controller; both come back as null.
    QXHistoryViewController* pane = window.currentEditor();
    auto* storyboard = pane ? dynamic_cast<QXStoryboardController*>(pane->selectedViewController()) : nullptr;
    if (storyboard) {
        // Focus leaves the sidebar just clicked, so that later keys go to the board.
        storyboard->stackView()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    return storyboard;
}

void BoardSteps::makeFreeStyle(QXStoryboardController& storyboard)
{
    // A board already in free style is left alone.
    if (!storyboard.isFreeStyle())
        chooseFromContextMenu(storyboard, QStringLiteral("Free Style"));
}

void BoardSteps::leaveStoryboard(MainWindowController& window)
{
    chooseMenuItem(window, QStringLiteral("viewAsText"));
}

} // namespace soak
