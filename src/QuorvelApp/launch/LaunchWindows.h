#pragma once

// The program's launch windows, as the application delegate's host shows them: the onboarding (made
// when shown, let go when it closes), the what's new window and the welcome window (each made on first
// use and kept) and the About panel (made on first use and kept).

#include "QuorvelApp/launch/OnboardingController.h"
#include "QuorvelApp/launch/QXAboutPanel.h"
#include "QuorvelApp/launch/QXWelcomeWindowController.h"
#include "QuorvelApp/launch/QXWhatsNewController.h"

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

    OnboardingController* onboardingController() const { return m_onboarding.get(); }
    QXWhatsNewController* whatsNewWindowController() const { return m_whatsNew.get(); }
    QXWelcomeWindowController* welcomeWindowController() const { return m_welcome.get(); }
    QXAboutPanel* aboutPanel() const { return m_about.get(); }

private:
    ProjectDocumentCommands& m_commands;
    qv::RefPtr<OnboardingController> m_onboarding;
    qv::RefPtr<QXWhatsNewController> m_whatsNew;
    qv::RefPtr<QXWelcomeWindowController> m_welcome;
    std::unique_ptr<QXAboutPanel> m_about;
};
