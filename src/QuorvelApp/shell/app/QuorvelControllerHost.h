#pragma once

// What the application delegate asks of the parts of the program that own windows, documents and
// themes. The launch decides; the host shows. The program's window code answers it (src/app), and tests
// answer it with a recorder.

#include "QVAppKit/model/documents/QVDocumentController.h" // QVDocumentControllerRestorationNotification
#include "platform/foundation/Forward.h"

#include <QString>
#include <QUrl>

#include <QtGlobal>

class QuorvelControllerHost {
public:
    virtual ~QuorvelControllerHost() = default;

    // Launch windows.
    virtual void showOnboardingWindow() = 0;
    virtual void showWhatsNewWindow() = 0;
    virtual void showWelcomeWindow() = 0;
    // The program's name and version.
    virtual void showAboutPanel() = 0;
    // The libraries the program is built on.
    virtual void showCreditsPanel() = 0;
    // Closes the onboarding window and lets its controller go.
    virtual void closeOnboardingWindow() = 0;
    // Shows the crash reporter with one crash log. When its window closes the host tells the delegate
    // (QuorvelController::crashReporterWindowWillClose).
    virtual void showCrashReporter(const QString& crashLogPath) = 0;

    // The document controller: its open documents, the window restorations still under way, and the
    // switch that makes its next open action skip the open panel.
    virtual qsizetype numberOfDocuments() const = 0;
    virtual qsizetype numberOfDocumentsToRestore() const = 0;
    virtual void setShouldAvoidOpenDocument(bool avoid) = 0;
    // Opens a project named at launch (failures are shown to the user, nothing is answered).
    virtual void openURL(const QUrl& url) = 0;
    // The sender of QVDocumentControllerRestorationNotification; null hears any sender.
    virtual const qv::Object* documentController() const { return nullptr; }

    // The current theme evaluates its appearance again (the desktop's light or dark changed).
    virtual void updateAppAppearance() = 0;

    // Ends the application's event loop.
    virtual void terminate() = 0;
};
