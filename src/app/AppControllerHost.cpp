#include "AppControllerHost.h"

#include "QVAppKit/project/documents/QVDocumentController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QDebug>

AppControllerHost::AppControllerHost(ProjectDocumentCommands& commands)
    : m_launchWindows(commands)
{
}

AppControllerHost::~AppControllerHost() = default;

void AppControllerHost::showOnboardingWindow() { m_launchWindows.showOnboardingWindow(); }

void AppControllerHost::showWhatsNewWindow() { m_launchWindows.showWhatsNewWindow(); }

void AppControllerHost::showWelcomeWindow() { m_launchWindows.showWelcomeWindow(); }

void AppControllerHost::showAboutPanel()
{
    // One panel at a time; it ends by its button and lets itself go.
    if (m_aboutPanel)
        return;
    m_aboutPanel = std::make_unique<qv::Alert>();
    m_aboutPanel->setAlertStyle(qv::AlertStyle::Informational);
    m_aboutPanel->setMessageText(QApplication::applicationName());
    m_aboutPanel->setInformativeText(qv::localizedString("Version %1").arg(QApplication::applicationVersion()));
    m_aboutPanel->addButtonWithTitle(qv::localizedString("OK"));
    qv::Window* window = qv::Application::shared().mainWindow();
    if (!window) {
        static_cast<void>(m_aboutPanel->runModal()); // only OK
        m_aboutPanel.reset();
        return;
    }
    m_aboutPanel->beginSheetModalForWindow(window, [this](int) {
        QMetaObject::invokeMethod(
            qApp, [this] { m_aboutPanel.reset(); }, Qt::QueuedConnection);
    });
}

void AppControllerHost::showCrashReporter(const QString& crashLogPath)
{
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

void AppControllerHost::terminate() { QApplication::quit(); }
