#pragma once

// The application's menu bar: every command the program has or will have, with its action, key
// equivalent and tag. Items whose action no responder answers yet stay in place, disabled by
// validation. Landmarks others rely on: the Help menu has tag 500, the About item tag 101, and the View
// menu is titled "View" and holds the item with the action "customizeStatusBar".

#include "platform/ui/menu/MenuTable.h"

inline constexpr qint64 QuorvelHelpMenuTag = 500;
inline constexpr qint64 QuorvelAboutItemTag = 101;
// Window ▸ Workspaces: the named workspaces are listed after the item with this tag.
inline constexpr qint64 WorkspacesMenuAnchorTag = 20000;

const QList<qv::MenuTableEntry>& quorvelMainMenu();
