#pragma once

// The program's launch windows, as the application delegate's host shows them: the onboarding (made
// when shown, let go when it closes), the what's new window and the welcome window (each made on first
// use and kept) and the About panel (made on first use and kept).

#include "QuorvelApp/shell/launch/OnboardingController.h"
#include "QuorvelApp/shell/launch/QXAboutPanel.h"
#include "QuorvelApp/shell/launch/QXWelcomeWindowController.h"
#include "QuorvelApp/shell/launch/QXWhatsNewController.h"

#include "platform/foundation/Signal.h"

#include <memory>

class ProjectDocumentCommands;

class LaunchWindows {
public:
    // The welcome window opens projects through the commands (unowned).
    explicit LaunchWindows(ProjectDocumentCommands& commands);
    ~LaunchWindows();

    void showOnboardingWindow();
    void closeOnboardingWindow();
    void showWhatsNewWindow();
    void showWelcomeWindow();
    void showAboutPanel();

    // The welcome window's controller, made when there is none yet.
    QXWelcomeWindowController& welcome();
    // Whether the onboarding or the what's new window is on screen, leaving out `leaving` (a window that
    // is closing).
    bool showsOnboardingOrNews(const qv::Window* leaving = nullptr) const;
    // Sent as the onboarding or the what's new window closes, while it is still on screen.
    qv::Signal<const qv::Window&>& onboardingOrNewsWillClose() { return m_onboardingOrNewsWillClose; }

    OnboardingController* onboardingController() const { return m_onboarding.get(); }
    QXWhatsNewController* whatsNewWindowController() const { return m_whatsNew.get(); }
    QXWelcomeWindowController* welcomeWindowController() const { return m_welcome.get(); }
    QXAboutPanel* aboutPanel() const { return m_about.get(); }

private:
    void tellWhenClosing(qv::WindowController& controller);

    ProjectDocumentCommands& m_commands;
    qv::RefPtr<OnboardingController> m_onboarding;
    qv::RefPtr<QXWhatsNewController> m_whatsNew;
    qv::RefPtr<QXWelcomeWindowController> m_welcome;
    std::unique_ptr<QXAboutPanel> m_about;
    qv::Signal<const qv::Window&> m_onboardingOrNewsWillClose;
};
