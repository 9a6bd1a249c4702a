// The Help menu's actions and the launch windows as menu items: they work with no project open, so the
// application's delegate answers them. Web pages open in the desktop's browser (QuorvelWebPages).

#include "QuorvelApp/shell/app/QuorvelController.h"

#include "QuorvelApp/shell/app/QuorvelControllerHost.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "platform/ui/document/Document.h"

#include <QFileInfo>

namespace {

const QString GettingStartedResource = QStringLiteral("GettingStarted.quorv");

} // namespace

void QuorvelController::registerHelpActions()
{
    addActionHandler(QStringLiteral("closeOnboardingWindow"), [this](QObject*) { closeOnboardingWindow(); });
    addActionHandler(QStringLiteral("showWelcomeWindow"), [this](QObject*) { m_host.showWelcomeWindow(); });
    addActionHandler(QStringLiteral("showWhatsNewWindow"), [this](QObject*) { m_host.showWhatsNewWindow(); });
    addActionHandler(QStringLiteral("showGettingStartedGuide"), [this](QObject*) { static_cast<void>(showGettingStartedGuide()); });
    addActionHandler(QStringLiteral("showHelp"), [](QObject*) { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::support())); });
    // A panel's Help button names its page in the sender's "helpAnchor" property.
    addActionHandler(QStringLiteral("showHelpAnchor"), [](QObject* sender) {
        const QString anchor = sender ? sender->property("helpAnchor").toString() : QString();
        static_cast<void>(QuorvelWebPages::open(anchor.isEmpty() ? QuorvelWebPages::support() : QuorvelWebPages::helpPage(anchor)));
    });
    addActionHandler(QStringLiteral("showKeyboardShortcuts"), [](QObject*) { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::helpPage(QStringLiteral("keyboardshortcuts")))); });
    addActionHandler(QStringLiteral("visitWebsite"), [](QObject*) { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::support())); });
    addActionHandler(QStringLiteral("visitForums"), [](QObject*) { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::forums())); });
    addActionHandler(QStringLiteral("showCredits"), [this](QObject*) { m_host.showCreditsPanel(); });
}

bool QuorvelController::showGettingStartedGuide()
{
    const QString guide = m_chrome.globalFolder() + u'/' + GettingStartedResource;
    if (!QFileInfo(guide).isFile()) {
        // Without the guide project the same guide is read on the web site.
        return QuorvelWebPages::open(QuorvelWebPages::helpPage(QStringLiteral("getting-started")));
    }
    qv::Error error;
    // A guide that cannot be opened shows nothing (the guide is ours, not the user's).
    return QVDocumentController::shared().openDocumentFromTemplate(QUrl::fromLocalFile(guide), true, &error) != nullptr;
}
