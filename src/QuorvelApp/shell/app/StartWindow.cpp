#include "QuorvelApp/shell/app/StartWindow.h"

#include "QuorvelApp/shell/launch/LaunchWindows.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "platform/ui/window/Window.h"

namespace {

bool noProjectWindow() { return ProjectWindows::windows().isEmpty(); }

} // namespace

StartWindow::StartWindow(LaunchWindows& launchWindows)
    : m_launchWindows(launchWindows)
{
    m_launchWindows.welcome().setStaysOpenWhile(noProjectWindow);
    // Shown before the closing window goes, so that the program never finds itself without a window.
    m_launchWindows.onboardingOrNewsWillClose().connect(this, [this](const qv::Window& leaving) { update(&leaving); });
    // Told while the last project window closes, before the desktop could find the program windowless.
    ProjectWindows::windowCountChanged().connect(this, [this](qsizetype) { update(); });
}

qv::Window& StartWindow::window() { return *m_launchWindows.welcome().window(); }

void StartWindow::update(const qv::Window* leaving)
{
    const bool wanted = noProjectWindow() && !m_launchWindows.showsOnboardingOrNews(leaving);
    if (wanted && !window().isVisible())
        m_launchWindows.showWelcomeWindow();
    else if (!wanted && window().isVisible())
        window().hide();
}
