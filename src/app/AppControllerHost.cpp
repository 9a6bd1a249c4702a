/*
 * Carries out for the controller what needs the running program: launch windows go to the
 * LaunchWindows member, URLs to the project commands, and document questions to the shared
 * QVDocumentController. The crash reporter and the informational alert are held in members, since
 * both can stay on screen after the call that showed them has returned. Termination hands over to
 * ProjectWindows and goes on in its callback.
 */
#include "AppControllerHost.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "QuorvelApp/window/main/ProjectDocumentCommands.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QDebug>

AppControllerHost::AppControllerHost(ProjectDocumentCommands& commands)
    : m_commands(commands)
    , m_launchWindows(commands)
{
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// qv::Alert that this file includes.
AppControllerHost::~AppControllerHost() = default;

void AppControllerHost::showOnboardingWindow() { m_launchWindows.showOnboardingWindow(); }

void AppControllerHost::showWhatsNewWindow() { m_launchWindows.showWhatsNewWindow(); }

void AppControllerHost::showWelcomeWindow() { m_launchWindows.showWelcomeWindow(); }

void AppControllerHost::showAboutPanel() { m_launchWindows.showAboutPanel(); }

void AppControllerHost::showCreditsPanel()
{
    showInformation(qv::localizedString("%1 Credits").arg(QApplication::applicationName()),
        qv::localizedString("%1 is built on these libraries, with thanks to their authors:\n\n"
                            "Qt %2\nlibxml2\nICU\nraptor2\nlibplist\nminizip and zlib\nHunspell\nfontconfig")
            .arg(QApplication::applicationName(), QString::fromLatin1(qVersion())));
}

// A non-null m_informationPanel means a panel is up, and a call made meanwhile is dropped with its
// message. Both paths below must therefore reset the pointer, or no later panel could open.
void AppControllerHost::showInformation(const QString& message, const QString& informative)
{
    // It ends by its button and lets itself go.
    if (m_informationPanel)
        return;
    m_informationPanel = std::make_unique<qv::Alert>();
    m_informationPanel->setAlertStyle(qv::AlertStyle::Informational);
    m_informationPanel->setMessageText(message);
    m_informationPanel->setInformativeText(informative);
    m_informationPanel->addButtonWithTitle(qv::localizedString("OK"));
    qv::Window* window = qv::Application::shared().mainWindow();
    if (!window) {
        static_cast<void>(m_informationPanel->runModal()); // only OK
        m_informationPanel.reset();
        return;
    }
    // The sheet returns at once, so the alert has to outlive this function. Its callback only
    // queues the reset: deleting the alert right there could destroy it, and this closure with it,
    // while its own code is still running.
    m_informationPanel->beginSheetModalForWindow(window, [this](int) {
        QMetaObject::invokeMethod(
            qApp, [this] { m_informationPanel.reset(); }, Qt::QueuedConnection);
    });
}

void AppControllerHost::openURL(const QUrl& url) { m_commands.openURL(url); }

void AppControllerHost::showCrashReporter(const QString& crashLogPath)
{
    // The member's reference keeps the reporter alive after the call; showing another one replaces
    // it.
    m_crashReporter = qv::make<QXCrashReporter>(crashLogPath);
    m_crashReporter->showWindow();
}

qsizetype AppControllerHost::numberOfDocuments() const
{
    return QVDocumentController::shared().documents().size();
}

qsizetype AppControllerHost::numberOfDocumentsToRestore() const
{
    return QVDocumentController::numberOfDocumentsToRestore();
}

void AppControllerHost::setShouldAvoidOpenDocument(bool avoid)
{
    QVDocumentController::shared().setShouldAvoidOpenDocument(avoid);
}

const qv::Object* AppControllerHost::documentController() const
{
    return &QVDocumentController::shared();
}

void AppControllerHost::updateAppAppearance() { qInfo("Appearance: the desktop's palette changed"); }

void AppControllerHost::terminate()
{
    // Every project closes as its window's Close does: an edited one asks first, and Cancel keeps the
    // program running.
    ProjectWindows::closeAll([](bool closed) {
        if (closed)
            QApplication::quit();
    });
}
