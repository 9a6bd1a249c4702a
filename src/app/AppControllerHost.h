#pragma once

// The application delegate's host in the running program. The launch windows, the crash reporter, the
// document controller and the theme registry are not built yet: until they are, the host logs the
// window the launch chose, and reports no documents.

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
    qsizetype numberOfDocuments() const override { return 0; }
    qsizetype numberOfDocumentsToRestore() const override { return 0; }
    void setShouldAvoidOpenDocument(bool avoid) override { m_shouldAvoidOpenDocument = avoid; }
    void updateAppAppearance() override;
    void terminate() override;

private:
    bool m_shouldAvoidOpenDocument { false };
    std::unique_ptr<qv::Alert> m_aboutPanel;
};
