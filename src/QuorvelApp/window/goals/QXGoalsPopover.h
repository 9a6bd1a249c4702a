#pragma once

// Shows the goals popover of a project window: `showSessionsPopover` makes a new goals controller for
// the window's project, builds its counted-items tree and shows it in a transient, detachable popover
// below the view that asked (the toolbar button), or, from a menu, above the window's status bar. A
// detached goals popover is closed by the same command instead. One popover per window; it is dropped
// when it closes (which releases its controller; the window's status bars then rebuild their placards,
// whose goals may have changed), and it goes with its window.
//
// Main thread only.

#include "platform/ui/Forward.h"

#include <QObject>

class QWidget;

class MainWindowController;
class QXGoalViewController;

namespace QXGoalsPopover {

void showSessionsPopover(MainWindowController& window, QObject* sender);
// A click on a word-count placard: always a new goals popover below the placard, a detached one or not.
void showProjectGoalSetup(MainWindowController& window, QWidget* placard);
// A new goals popover pointing at the sender (the popover shown before, if any, closes).
void showGoalsPopover(MainWindowController& window, QObject* sender);
// The window's goals popover while it is shown, else null.
qv::Popover* popoverOfWindow(MainWindowController& window);
QXGoalViewController* goalViewControllerOfWindow(MainWindowController& window);

} // namespace QXGoalsPopover
