#pragma once

// Window ▸ Workspaces lists the named workspaces of the main project window each time it opens: after the
// item tagged 20000 (or at the end without one) a separator tagged 30000 and one item per workspace,
// titled with its name ("Untitled Workspace" without one), its thumbnail scaled to 32 points on its longer
// side, sending "selectWorkspace" with the workspace's index as tag. Earlier workspace items are removed
// first, so a menu filled twice lists them once.

#include "platform/foundation/Value.h"
#include "platform/ui/menu/Menu.h"

class MainWindowController;
class QMenuBar;

namespace WorkspacesMenu {

inline constexpr qint64 SeparatorTag = 30000;

// The project window that is main, or null.
MainWindowController* mainProjectWindow();
// Fills the menu with the workspaces (an empty list adds nothing).
void updateWorkspaceMenu(qv::Menu& menu, const QList<qv::ValueDictionary>& workspaces, bool includeImages);
// Makes the bar's Workspaces menu list the main project's workspaces whenever it opens.
void install(QMenuBar& bar);
// "selectWorkspace" from an item: the main project window takes the workspace of the item's tag.
void selectWorkspace(QObject* sender);

} // namespace WorkspacesMenu
