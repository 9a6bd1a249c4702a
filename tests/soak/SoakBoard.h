#pragma once

// The storyboard steps the soak shares between making its project and writing in it: a folder's row
// clicked and Ctrl+3 pressed, the board's context menu chosen from as the storyboard tests do.

#include "../QuorvelApp/storyboard/StoryboardWindowSupport.h"

namespace soak {

struct BoardSteps : storyboardtest::StoryboardWindow {
    using StoryboardWindow::boardOf;
    using StoryboardWindow::centre;
    using StoryboardWindow::chooseFromContextMenu;
    using StoryboardWindow::clickCard;

    // The folder's row clicked in the sidebar and Ctrl+3 pressed: the pane's storyboard, or null.
    static QXStoryboardController* showStoryboard(MainWindowController& window, const QString& folderTitle);
    // Switched to free style from the board's context menu when it is in the grid.
    static void makeFreeStyle(QXStoryboardController& storyboard);
    // View ▸ View as Text: the pane shows items as texts again, as the writer's other steps expect.
    static void leaveStoryboard(MainWindowController& window);
};

} // namespace soak
