/*
 * Makes the launch windows on demand and shows the same ones again on later calls. The onboarding
 * and the what's new controllers are observed from the moment they are made, and their closing is
 * passed on through one signal. closeOnboardingWindow gives its controller up, so the next show
 * starts with a new one.
 */
#include "QuorvelApp/shell/launch/LaunchWindows.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/window/Window.h"

#include <QTimer>

LaunchWindows::LaunchWindows(ProjectDocumentCommands& commands)
    : m_commands(commands)
{
}

LaunchWindows::~LaunchWindows() { qv::NotificationCenter::defaultCenter().removeObserver(this); }

void LaunchWindows::tellWhenClosing(qv::WindowController& controller)
{
    // The handler holds the controller by bare reference, so the registration must not outlive it:
    // closeOnboardingWindow removes it before letting go, and the destructor removes what is left.
    qv::NotificationCenter::defaultCenter().addObserver(this, qv::WindowWillCloseNotification, &controller, [this, &controller](const qv::Notification&) {
        m_onboardingOrNewsWillClose.send(*controller.window());
    });
}

void LaunchWindows::showOnboardingWindow()
{
    if (!m_onboarding) {
        m_onboarding = qv::make<OnboardingController>();
        tellWhenClosing(*m_onboarding);
    }
    m_onboarding->showWindow();
}

void LaunchWindows::closeOnboardingWindow()
{
    if (!m_onboarding)
        return;
    m_onboarding->close();
    // The close comes from the window's own button: the controller goes once that click is over.
    qv::NotificationCenter::defaultCenter().removeObserver(this, qv::WindowWillCloseNotification, m_onboarding.get());
    // Moving empties m_onboarding at once, while the copy in the timer's lambda keeps the
    // controller alive until the event loop has run it.
    qv::RefPtr<OnboardingController> leaving = std::move(m_onboarding);
    QTimer::singleShot(0, [leaving] {});
}

void LaunchWindows::showWhatsNewWindow()
{
    if (!m_whatsNew) {
        m_whatsNew = qv::make<QXWhatsNewController>();
        tellWhenClosing(*m_whatsNew);
    }
    m_whatsNew->showWindow();
}

void LaunchWindows::showWelcomeWindow() { welcome().showWindow(); }

QXWelcomeWindowController& LaunchWindows::welcome()
{
    if (!m_welcome)
        m_welcome = qv::make<QXWelcomeWindowController>(m_commands);
    return *m_welcome;
}

bool LaunchWindows::showsOnboardingOrNews(const qv::Window* leaving) const
{
    const auto shows = [leaving](qv::WindowController* controller) {
        // A controller not made yet, or whose window is not loaded, counts as not showing.
        const qv::Window* window = controller && controller->isWindowLoaded() ? controller->window() : nullptr;
        return window && window != leaving && window->isVisible();
    };
    return shows(m_onboarding.get()) || shows(m_whatsNew.get());
}

void LaunchWindows::showAboutPanel()
{
    if (!m_about)
        m_about = std::make_unique<QXAboutPanel>();
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
