/*
 * Creates each launch window the first time it is asked for and shows that same object on later
 * requests. Only the onboarding controller is given up again: closing it empties the member, so
 * the next request builds a fresh one.
 */
#include "QuorvelApp/launch/LaunchWindows.h"

#include <QTimer>

LaunchWindows::LaunchWindows(ProjectDocumentCommands& commands)
    : m_commands(commands)
{
}

LaunchWindows::~LaunchWindows() = default;

void LaunchWindows::showOnboardingWindow()
{
    if (!m_onboarding)
        m_onboarding = qv::make<OnboardingController>();
    m_onboarding->showWindow();
}

void LaunchWindows::closeOnboardingWindow()
{
    if (!m_onboarding)
        return;
    m_onboarding->close();
    // The close comes from the window's own button: the controller goes once that click is over.
    qv::RefPtr<OnboardingController> leaving = std::move(m_onboarding);
    // The lambda holds its own reference, which keeps the controller alive after the member is
    // emptied and this function has returned.
    QTimer::singleShot(0, [leaving] {});
}

void LaunchWindows::showWhatsNewWindow()
{
    if (!m_whatsNew)
        m_whatsNew = qv::make<QXWhatsNewController>();
    m_whatsNew->showWindow();
}

void LaunchWindows::showWelcomeWindow()
{
    if (!m_welcome)
        m_welcome = qv::make<QXWelcomeWindowController>(m_commands);
    m_welcome->showWindow();
}

void LaunchWindows::showAboutPanel()
{
    if (!m_about)
        m_about = std::make_unique<QXAboutPanel>();
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
