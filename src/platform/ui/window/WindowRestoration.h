#pragma once

// Window restoration: what a window controller encodes of its window (frame, full screen, the toolbar's
// arrangement and visibility, the divider positions of its split views, the selected panes of its tab
// views, and whatever a subclass adds) is kept in the user defaults under its restoration identifier,
// and the windows open when the program quits are reopened with that state on the next launch.
//
// - State is a dictionary: "frame" ("x y width height"), "fullScreen", "toolbar" (the toolbar's
//   configuration dictionary), "splitViews" {object name: [sizes]}, "tabViews" {object name: selected
//   identifier}. Split views and tab views without an object name are not kept. A subclass adds its
//   own keys in `WindowController::encodeRestorableState` and reads them in `restoreState`.
// - Stored under "QVWindowState <identifier>"; the identifiers of the windows open at quitting under
//   "QVRestorableWindows", in the order the windows were open.
// - Reading is forgiving: a missing or malformed entry leaves that part of the window as it is.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace qv {

class Window;
class WindowController;

namespace WindowRestoration {

void encodeWindowState(Window& window, ValueDictionary& state);
void restoreWindowState(Window& window, const ValueDictionary& state);

QString stateDefaultsKey(const QString& identifier);
inline const QString restorableWindowsDefaultsKey = QStringLiteral("QVRestorableWindows");

// Writes the controller's state under its identifier (nothing without one).
void saveState(WindowController& controller);
ValueDictionary savedState(const QString& identifier);
// Applies the saved state to the controller's window; answers whether there was any.
bool restoreSavedState(WindowController& controller);

// At quitting: saves every open window whose controller has a restoration identifier, and the list.
void saveOpenWindows();
QStringList windowsToRestore();
// At launch: `makeController` makes the controller for an identifier (null: that window is not
// reopened); each gets its saved state and is shown. Answers the controllers, which the caller keeps.
QList<Ref<WindowController>> restoreWindows(const std::function<RefPtr<WindowController>(const QString& identifier)>& makeController);

} // namespace WindowRestoration

} // namespace qv
