#pragma once

// Windows without a menu bar of their own (the welcome, onboarding and preferences windows) still answer the key
// equivalents of the application's own commands (Quit, New, Open) that another window's menu bar holds.
// The items are added to the bare window, where Qt matches a window shortcut as it does in the menu
// bar's window; each item is validated and sent as a choice from its menu is.

#include <QStringList>

class QMenuBar;
class QWidget;

namespace qv {

// Adds the items of `menuBar` (its submenus too) whose action is one of `actions` and that have a key
// equivalent to `window`.
void shareKeyEquivalents(const QMenuBar& menuBar, QWidget& window, const QStringList& actions);

// From now on every plain top-level window (not a dialog, sheet, pop-up or tool window) that shows
// without a menu bar of its own gets those items of `menuBar`. Ends with the menu bar.
void shareKeyEquivalentsWithBareWindows(QMenuBar& menuBar, QStringList actions);

} // namespace qv
