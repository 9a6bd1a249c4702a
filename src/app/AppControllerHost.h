#pragma once

// The application delegate's host in the running program: the documents are the document controller's,
// the launch windows are LaunchWindows', projects named at launch open through the File menu's commands,
// and a new crash log is offered in the crash reporter.

#include "QuorvelApp/shell/launch/LaunchWindows.h"
#include "QuorvelApp/shell/app/QXCrashReporter.h"
#include "QuorvelApp/shell/app/QuorvelControllerHost.h"
#include "platform/ui/Forward.h"

#include <memory>

class AppControllerHost : public QuorvelControllerHost {
public:
    explicit AppControllerHost(ProjectDocumentCommands& commands);
    ~AppControllerHost() override;
    void showOnboardingWindow() override;
    void showWhatsNewWindow() override;
    void showWelcomeWindow() override;
    void showAboutPanel() override;
    void showCreditsPanel() override;
    void openURL(const QUrl& url) override;
    void closeOnboardingWindow() override { m_launchWindows.closeOnboardingWindow(); }
    void showCrashReporter(const QString& crashLogPath) override;
    qsizetype numberOfDocuments() const override;
    qsizetype numberOfDocumentsToRestore() const override;
    void setShouldAvoidOpenDocument(bool avoid) override;
    const qv::Object* documentController() const override;
    void updateAppAppearance() override;
    void terminate() override;

    LaunchWindows& launchWindows() { return m_launchWindows; }

private:
    // One informational panel at a time, as a sheet on the main window when there is one.
    void showInformation(const QString& message, const QString& informative);

    ProjectDocumentCommands& m_commands;
    LaunchWindows m_launchWindows;
    qv::RefPtr<QXCrashReporter> m_crashReporter;
    std::unique_ptr<qv::Alert> m_informationPanel;
};
