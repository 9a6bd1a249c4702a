#pragma once

// The window the program shows while no project is open. A Linux desktop has menus only in windows, so
// the menu bar the program keeps alive without projects lives in the welcome window: it shows whenever no
// project window is open and neither the first-launch questions nor the news are on screen, and steps
// aside when a project window opens. Its own commands (a help link, an open that failed) leave it open
// while it is the program's window; closing it by its frame with no project open ends the program, as
// closing the last window of a desktop program does.

#include "platform/foundation/Object.h"

class LaunchWindows;

namespace qv {
class Window;
}

class StartWindow : public qv::Object {
public:
    explicit StartWindow(LaunchWindows& launchWindows);

    // The welcome window, which holds the menu bar.
    qv::Window& window();
    // Shows or hides the window by the rule above; `leaving` is a window closing that is still on screen.
    void update(const qv::Window* leaving = nullptr);

private:
    LaunchWindows& m_launchWindows;
};
