#pragma once

// The application delegate: everything between launch and the first window, and again at quitting.
//
// - `initialize()` (once per shared user-defaults controller) gives it the 28 initial values.
// - The constructor makes the chrome: resolver (and registers itself as the application's delegate, so
//   QuorvelAdditions::resolveURL and ChromeProtocol reach it), the plug-in maps and the update service.
// - `applicationWillFinishLaunching` salvages left-over working copies when no other copy of the program
//   runs, then tells the document controller to skip the open panel while the welcome window is wanted.
// - `applicationDidFinishLaunching` follows the desktop's appearance, starts crash reporting if the user
//   agreed, offers one new crash log, opens the projects named at launch, and then (at once, or after the
//   document controller's window restoration) opens the one launch window that `showLaunchSplashWindow`
//   chooses: with a project open that is never the welcome window.
// - It is the last link of every responder chain (the application's delegate): it answers "terminate"
//   (through `doTerminate`) and "orderFrontAboutPanel" (the host shows the about panel).
// - `doTerminate` posts "CloseTemplatePickers" (sender: this delegate, which stands for the application)
//   and then terminates.
//
// Windows and documents belong to other parts of the program; the delegate reaches them through its
// host (QuorvelControllerHost). Make it with qv::make (notifications it posts hold references to it).
// Everything runs on the main thread, except `resolveURL`, which loaders
// may call from any thread.

#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "QuorvelApp/shell/app/CrashReportingService.h"
#include "QuorvelApp/shell/app/QuorvelLaunchWindow.h"
#include "QuorvelApp/shell/app/RunningInstances.h"
#include "QuorvelApp/shell/app/SoftwareUpdateService.h"
#include "QuorvelApp/shell/app/WorkingCopySalvage.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextViewDelegate.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/Forward.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QuorvelControllerHost;
class QObject;
class QXPreferencesController;
class QXToolbarStatusViewEditor;
class QXWorkspaceController;

class QuorvelController : public qv::Object,
                          public qv::Responder,
                          public qv::SoftwareUpdateService::Delegate,
                          public QXApplicationTextChecking {
public:
    // Sets the initial values on the shared user-defaults controller, once for each such controller.
    static void initialize();

    // `resourcesFolder` is the program's own resource folder (the chrome: package "global").
    explicit QuorvelController(QuorvelControllerHost& host,
        QString resourcesFolder = ChromeResolver::installedResourcesFolder());
    ~QuorvelController() override;

    // Launching.
    void applicationWillFinishLaunching();
    // `urlsToOpen`: the projects named on the command line, opened before the launch window is chosen.
    void applicationDidFinishLaunching(const QList<QUrl>& urlsToOpen = {});
    void documentControllerDidFinishRestoration();
    void reallyDidFinishLaunching();
    // Chooses the launch window and asks the host to show it; answers the choice.
    QuorvelLaunchWindow showLaunchSplashWindow();
    // The welcome rule alone.
    QuorvelLaunchWindow showWelcomeWindowIfWanted();
    // The onboarding's last page was closed: its questions count as answered (no what's new window
    // follows), reporting starts if the user agreed, then the welcome rule. Answers the window opened.
    QuorvelLaunchWindow closeOnboardingWindow();
    // Answers the project files that were made and trashed; those the last session's end kept are
    // offered back once the launch has finished.
    QStringList recoverFilesIfNecessary();
    // Answers the crash log offered, if any.
    std::optional<QString> checkForCrashReports();

    // The crash log the crash reporter shows while its window is open.
    const std::optional<QString>& crashReporter() const { return m_crashReporter; }
    void crashReporterWindowWillClose() { m_crashReporter.reset(); }

    // The desktop would make an empty document: the welcome window opens instead, if wanted.
    bool applicationShouldOpenUntitledFile() const;
    bool applicationOpenUntitledFile();

    // A new untitled project from the getting-started guide shipped with the program (the web guide
    // when the program has none). Answers whether something opened.
    bool showGettingStartedGuide();

    // Window ▸ Bring All to Front: every shown window of the program comes forward.
    static void arrangeInFront();

    // The preferences window (General, Text Editing, Appearance, Plugins), made on first use and kept.
    void showPreferences();
    QXPreferencesController& preferencesController();

    // The one Workspaces panel, made on first use; it follows the main project window.
    QXWorkspaceController& workspacesPanel();

    // The placard editor in a popover below the main window's status bar; the editor shown, if any.
    void customizeStatusBar();
    QXToolbarStatusViewEditor* placardEditor() const;

    // Quitting.
    void doTerminate();
    void applicationWillTerminate();

    // Services and state.
    qv::SoftwareUpdateService& updater() { return m_updater; }
    qv::CrashReportingService& crashReporting() { return m_crashReporting; }
    bool didStartCrashReporting() const { return m_crashReporting.isStarted(); }
    bool observersInstalled() const { return m_appearanceWatcher != nullptr; }
    qv::RunningInstances& runningInstances() { return m_runningInstances; }

    // chrome: URLs: the URL itself when it is not chrome:, the file when it resolves, else nothing.
    std::optional<QUrl> resolveURL(const QUrl& url) const { return m_chrome.resolveURL(url); }
    // Plug-in packages for chrome: URLs, by lower-cased name.
    void registerPluginPackage(const QString& name, const QString& folder) { m_chrome.registerPackage(name, folder); }
    qv::ValueDictionary& pluginClasses() { return m_pluginClasses; }

    QString feedURLStringForUpdater(const qv::SoftwareUpdateService& updater) const override;

    // The eight text-checking switches of the whole application (QuorvelControllerTextChecking.cpp): user
    // defaults read and written through the shared defaults controller, so that every text view of every
    // open project follows them. The setters take the value for the application (the text views' own
    // toggles come here); each switch also has its toggle action ("toggleSmartQuoteSubstitution", ...),
    // and the menu items of those actions show the switch's state.
    bool smartQuoteSubstitutionEnabled() const;
    bool smartInsertDeleteEnabled() const;
    bool isContinuousSpellCheckingEnabled() const;
    bool isGrammarCheckingEnabled() const;
    bool isAutomaticLinkDetectionEnabled() const;
    bool isAutomaticSpellingCorrectionEnabled() const;
    bool isAutomaticTextReplacementEnabled() const;
    bool isAutomaticDashSubstitutionEnabled() const;
    bool setSmartQuoteSubstitutionEnabled(bool enabled) override;
    bool setSmartInsertDeleteEnabled(bool enabled) override;
    bool setContinuousSpellCheckingEnabled(bool enabled) override;
    bool setGrammarCheckingEnabled(bool enabled) override;
    bool setAutomaticLinkDetectionEnabled(bool enabled) override;
    bool setAutomaticSpellingCorrectionEnabled(bool enabled) override;
    bool setAutomaticTextReplacementEnabled(bool enabled) override;
    bool setAutomaticDashSubstitutionEnabled(bool enabled) override;
    // The toggle items show their switch; every item that reaches the application delegate is enabled.
    bool validateMenuItem(qv::MenuItem& item) override;

    QString className() const override { return QStringLiteral("QuorvelController"); }

private:
    void showLaunchWindow(QuorvelLaunchWindow window);
    void registerTextCheckingActions();
    void registerHelpActions();
    void stopObservingAppearance();

    QuorvelControllerHost& m_host;
    ChromeResolver m_chrome;
    qv::ValueDictionary m_pluginClasses;
    qv::SoftwareUpdateService m_updater;
    qv::CrashReportingService m_crashReporting;
    qv::RunningInstances m_runningInstances;
    QList<WorkingCopySalvage::KeptProject> m_keptProjects;
    std::optional<QString> m_crashReporter;
    std::unique_ptr<QObject> m_appearanceWatcher;
    qv::RefPtr<QXPreferencesController> m_preferencesController;
    qv::RefPtr<QXWorkspaceController> m_workspacesPanel;
    std::unique_ptr<qv::Popover> m_placardPopover;
    bool m_waitingForRestoration { false };
};
