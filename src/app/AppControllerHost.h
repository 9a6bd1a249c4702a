#pragma once

// The application delegate's host in the running program: the documents are the document controller's.
// The launch windows and the crash reporter are not built yet: until they are, the host logs the window
// the launch chose.

#include "QuorvelApp/shell/QuorvelControllerHost.h"

#include <memory>

namespace qv {
class Alert;
}

class AppControllerHost : public QuorvelControllerHost {
public:
    AppControllerHost();
    ~AppControllerHost() override;
    void showOnboardingWindow() override;
    void showWhatsNewWindow() override;
    void showWelcomeWindow() override;
    void showAboutPanel() override;
    void closeOnboardingWindow() override { }
    void showCrashReporter(const QString& crashLogPath) override;
    qsizetype numberOfDocuments() const override;
    qsizetype numberOfDocumentsToRestore() const override;
    void setShouldAvoidOpenDocument(bool avoid) override;
    const qv::Object* documentController() const override;
    void updateAppAppearance() override;
    void terminate() override;

private:
    std::unique_ptr<qv::Alert> m_aboutPanel;
};
