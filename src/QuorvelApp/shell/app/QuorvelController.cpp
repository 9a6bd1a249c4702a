/*
 * Carries the application from launch to quit, choosing each step from user defaults and opening
 * windows through the host. The launch runs in a fixed order: applicationWillFinishLaunching
 * salvages working copies and fills m_keptProjects, applicationDidFinishLaunching opens the named
 * projects, and reallyDidFinishLaunching offers the kept projects and picks the launch window.
 * When documents are to be restored, m_waitingForRestoration holds that last step back until the
 * document controller's notification arrives. The constructor publishes the object as delegate and
 * ties menu actions to its methods; the destructor takes back what may still point to it.
 */
#include "QuorvelApp/shell/app/QuorvelController.h"

#include "QuorvelApp/shell/preferences/QXPreferencesController.h"
#include "QuorvelApp/shell/preferences/QuorvelActionPreferencePaneExtension.h"
#include "QuorvelApp/shell/preferences/QuorvelTextEditingPreferencePaneExtension.h"
#include "QuorvelApp/shell/preferences/QuorvelThemePreferencePaneExtension.h"
#include "QuorvelApp/shell/preferences/QuorvelUIPreferencePaneExtension.h"
#include "QuorvelApp/shell/app/CrashLogFolder.h"
#include "QuorvelApp/window/workspaces/QXWorkspaceController.h"
#include "QuorvelApp/window/workspaces/WorkspacesMenu.h"

#include "platform/ui/popover/Popover.h"
#include "QuorvelApp/shell/app/QuorvelAdditions.h"
#include "QuorvelApp/shell/app/QuorvelControllerHost.h"
#include "QuorvelApp/shell/app/QuorvelDefaults.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QuorvelApp/shell/app/KeptProjectsOffer.h"
#include "QuorvelApp/shell/app/WorkingCopySalvage.h"

#include "QVAppKit/editors/actions/QVActionPreferencesController.h"
#include "QVAppKit/model/files/QVAppKitExtensions.h"
#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QWidget>
#include <utility>

namespace {

qv::UserDefaultsController& defaultsController() { return qv::UserDefaultsController::sharedUserDefaultsController(); }

// Asks the shared controller on each call and caches nothing here, so an answer changed during the
// launch, as in the onboarding window, is seen by the next read.
qv::Value preference(const QString& key) { return defaultsController().valueForValuesKey(key); }

// The desktop's light or dark choice reaches the application as a palette change.
class AppearanceWatcher : public QObject {
public:
    explicit AppearanceWatcher(QuorvelControllerHost& host)
        : m_host(host) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter installed on the application object also sees events bound for other objects,
        // so the test on `watched` lets only the application's own palette change through.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
            // The current theme follows the desktop's light or dark choice (when its own choice is to follow).
            QXThemeRegistry::currentTheme().updateAppAppearance();
            // Comes after the theme's update, so that the theme has already switched when the host
            // refreshes.
            m_host.updateAppAppearance();
        }
        // False lets the event travel on; true would swallow the palette change before the
        // application handled it.
        return false;
    }

private:
    QuorvelControllerHost& m_host;
};

// The user's languages as resource folders are named ("en_GB", then "en").
QStringList resourceLanguages()
{
    QStringList languages;
    // Keeps the user's order of preference and drops duplicates: "en-GB", "en-US" gives en_GB, en,
    // en_US, since the second "en" is already listed. A plain "de" is its own first section and is
    // added once.
    for (QString language : QLocale::system().uiLanguages()) {
        language.replace(u'-', u'_');
        for (const QString& name : { language, language.section(u'_', 0, 0) }) {
            if (!name.isEmpty() && !languages.contains(name))
                languages << name;
        }
    }
    return languages;
}

} // namespace

void QuorvelController::initialize()
{
    // The shared controller is made again when the standard defaults are replaced; each one gets the
    // initial values once.
    static qv::WeakPtr<qv::UserDefaultsController> initialized;
    qv::UserDefaultsController& controller = defaultsController();
    // Compares identity, not just whether a call was made before: repeated calls with the same
    // controller do nothing, while a replacement compares unequal and gets its values.
    if (initialized.get() == &controller)
        return;
    controller.setInitialValues(QuorvelDefaults::initialValues());
    initialized = qv::WeakPtr<qv::UserDefaultsController>(&controller);
}

QuorvelController::QuorvelController(QuorvelControllerHost& host, QString resourcesFolder)
    : m_host(host)
    , m_chrome(std::move(resourcesFolder), resourceLanguages())
    , m_runningInstances(qv::RunningInstances::defaultFolder())
{
    // Published only after m_chrome is initialised, because a loader on another thread may call
    // resolveURL through this pointer from here on.
    QuorvelAdditions::setApplicationDelegate(this);
    qv::Application::shared().setDelegate(this);
    m_updater.setDelegate(this);
    addActionHandler(QStringLiteral("terminate"), [this](QObject*) { doTerminate(); });
    // Only the About item itself (tag 101) shows the panel.
    addActionHandler(QStringLiteral("orderFrontAboutPanel"), [this](QObject* sender) {
        // A null sender, or one that is not a menu item, fails the cast, and the action then shows
        // nothing.
        if (auto* item = dynamic_cast<qv::MenuItem*>(sender); item && item->tag() == QuorvelAboutItemTag)
            m_host.showAboutPanel();
    });
    addActionHandler(QStringLiteral("showPreferences"), [this](QObject*) { showPreferences(); });
    addActionHandler(QStringLiteral("customizeStatusBar"), [this](QObject*) { customizeStatusBar(); });
    addActionHandler(QStringLiteral("showWorkspaces"), [this](QObject*) { workspacesPanel().showWindow(); });
    addActionHandler(QStringLiteral("addWorkspace"), [this](QObject*) { workspacesPanel().addWorkspace(); });
    addActionHandler(QStringLiteral("selectWorkspace"), [](QObject* sender) { WorkspacesMenu::selectWorkspace(sender); });
    addActionHandler(QStringLiteral("arrangeInFront"), [](QObject*) { arrangeInFront(); });
    // With no project window taking it, the inspectors item stays enabled and does nothing.
    addActionHandler(QStringLiteral("toggleInspectors"), [](QObject*) {});
    registerTextCheckingActions();
    registerHelpActions();
}

QuorvelController::~QuorvelController()
{
    stopObservingAppearance();
    // The restoration callback captures `this`, so it must not stay registered once the object is
    // gone.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // Each slot is cleared only while it still points here; a newer delegate that has taken it
    // over stays in place.
    if (QuorvelAdditions::applicationDelegate() == this)
        QuorvelAdditions::setApplicationDelegate(nullptr);
    if (qv::Application::shared().delegate() == this)
        qv::Application::shared().setDelegate(nullptr);
}

QString QuorvelController::feedURLStringForUpdater(const qv::SoftwareUpdateService&) const
{
    return QStringLiteral("https://updates.quorvel.com/downloads/quorvel4.xml");
}

void QuorvelController::applicationWillFinishLaunching()
{
    recoverFilesIfNecessary();
    m_host.setShouldAvoidOpenDocument(preference(QXShowWelcomeWindow).toBool());
}

QStringList QuorvelController::recoverFilesIfNecessary()
{
    // A copy of the program that cannot tell whether others run leaves every working copy alone.
    if (!m_runningInstances.registerThisInstance() || m_runningInstances.otherInstancesRunning())
        return {};
    return WorkingCopySalvage::salvageWorkingCopies(QVAppKitExtensions::processWorkingCopiesFolder(), WorkingCopySalvage::moveToTrash, &m_keptProjects);
}

void QuorvelController::applicationDidFinishLaunching(const QList<QUrl>& urlsToOpen)
{
    // Guards against a second filter if this is called again; with two, each palette change would
    // be handled twice.
    if (!m_appearanceWatcher && QCoreApplication::instance()) {
        m_appearanceWatcher = std::make_unique<AppearanceWatcher>(m_host);
        QCoreApplication::instance()->installEventFilter(m_appearanceWatcher.get());
    }
    if (preference(QXSendCrashReports).toBool())
        m_crashReporting.start();
    defaultsController().defaults().registerDefaults({ { NSApplicationCrashOnExceptions, true } });
    checkForCrashReports();
    // Lifts what applicationWillFinishLaunching set, before the named projects are opened.
    m_host.setShouldAvoidOpenDocument(false);
    // Opened before the launch window is chosen, so that the welcome rule sees them.
    for (const QUrl& url : urlsToOpen)
        m_host.openURL(url);
    if (m_host.numberOfDocumentsToRestore() != 0) {
        // A repeated call while still waiting adds no second observer. Either way the method
        // returns with no launch window shown; documentControllerDidFinishRestoration takes over
        // from there.
        if (!m_waitingForRestoration) {
            m_waitingForRestoration = true;
            qv::NotificationCenter::defaultCenter().addObserver(this, QVDocumentControllerRestorationNotification,
                m_host.documentController(), [this](const qv::Notification&) { documentControllerDidFinishRestoration(); });
        }
        return;
    }
    reallyDidFinishLaunching();
}

void QuorvelController::documentControllerDidFinishRestoration()
{
    // Makes the observer one-shot. The flag test that follows turns a call that nobody waits for
    // into a no-op, so the launch window is not chosen a second time.
    qv::NotificationCenter::defaultCenter().removeObserver(this, QVDocumentControllerRestorationNotification);
    if (!m_waitingForRestoration)
        return;
    m_waitingForRestoration = false;
    reallyDidFinishLaunching();
}

void QuorvelController::reallyDidFinishLaunching()
{
    // Before the launch window is chosen, so that the projects opened count for the welcome rule.
    KeptProjectsOffer::offer(std::exchange(m_keptProjects, {}));
    showLaunchSplashWindow();
}

QuorvelLaunchWindow QuorvelController::showLaunchSplashWindow()
{
    const QuorvelLaunchWindow window = QuorvelLaunch::chooseLaunchWindow(preference(QXSendCrashReports),
        preference(QXDidShowWhatsNew40), m_host.numberOfDocuments() != 0, preference(QXShowWelcomeWindow).toBool());
    showLaunchWindow(window);
    return window;
}

QuorvelLaunchWindow QuorvelController::showWelcomeWindowIfWanted()
{
    const QuorvelLaunchWindow window
        = QuorvelLaunch::welcomeRule(m_host.numberOfDocuments() != 0, preference(QXShowWelcomeWindow).toBool());
    showLaunchWindow(window);
    return window;
}

QuorvelLaunchWindow QuorvelController::closeOnboardingWindow()
{
    m_host.closeOnboardingWindow();
    qv::UserDefaults& defaults = defaultsController().defaults();
    defaults.setBool(true, QXAskedToSendCrashReports);
    defaults.setBool(false, QXDidShowWhatsNew40);
    // Read after the onboarding has closed, so that consent given in it starts reporting in this
    // session rather than at the next launch.
    if (preference(QXSendCrashReports).toBool())
        m_crashReporting.start();
    // Goes by the welcome rule alone instead of the full choice, so closing the onboarding does
    // not lead back into it.
    return showWelcomeWindowIfWanted();
}

void QuorvelController::showLaunchWindow(QuorvelLaunchWindow window)
{
    switch (window) {
    case QuorvelLaunchWindow::Onboarding:
        m_host.showOnboardingWindow();
        break;
    case QuorvelLaunchWindow::WhatsNew:
        m_host.showWhatsNewWindow();
        break;
    case QuorvelLaunchWindow::Welcome:
        m_host.showWelcomeWindow();
        break;
    case QuorvelLaunchWindow::None:
        break;
    }
}

std::optional<QString> QuorvelController::checkForCrashReports()
{
    qv::UserDefaults& defaults = defaultsController().defaults();
    QDateTime lastOffered = preference(QXLastCrashReportDate).toDate();
    if (!lastOffered.isValid()) {
        // First run (or an unreadable value): logs from before now are never offered.
        lastOffered = QDateTime::currentDateTime();
        defaults.setObject(lastOffered, QXLastCrashReportDate);
    }
    for (const QString& path : CrashLogFolder::crashLogPathsForApplicationNamed(QCoreApplication::applicationName())) {
        const QDateTime modified = QFileInfo(path).lastModified();
        // Skips files whose time cannot be read and logs no newer than the stored date. With 10:00
        // stored, a log from 10:05 found at 11:00 is offered and 11:00 is stored; at the next
        // launch 11:00 < 10:05 fails and it is passed over.
        if (!modified.isValid() || !(lastOffered < modified))
            continue;
        // Advanced before the user answers, so the same log is never offered twice.
        defaults.setObject(QDateTime::currentDateTime(), QXLastCrashReportDate);
        // Set before the window is shown, so that a close during that call clears the path instead
        // of being overwritten by it.
        m_crashReporter = path;
        m_host.showCrashReporter(path);
        return path;
    }
    return std::nullopt;
}

QXPreferencesController& QuorvelController::preferencesController()
{
    // The panes are added only when the controller is made; adding them on each call would repeat
    // them in the window.
    if (!m_preferencesController) {
        m_preferencesController = qv::make<QXPreferencesController>();
        m_preferencesController->addPreferencePaneExtension(qv::make<QuorvelUIPreferencePaneExtension>(m_updater));
        m_preferencesController->addPreferencePaneExtension(
            qv::make<QuorvelTextEditingPreferencePaneExtension>(QXSnippetController::sharedInstance()));
        m_preferencesController->addPreferencePaneExtension(qv::make<QuorvelThemePreferencePaneExtension>(QXThemeRegistry::sharedRegistry()));
        m_preferencesController->addPreferencePaneExtension(
            qv::make<QuorvelActionPreferencePaneExtension>(QVActionPreferencesController::sharedInstance()));
    }
    return *m_preferencesController;
}

QXWorkspaceController& QuorvelController::workspacesPanel()
{
    // The menu handlers share this one panel. The member keeps a reference to it, so the returned
    // reference stays good while this object holds it.
    if (!m_workspacesPanel)
        m_workspacesPanel = qv::make<QXWorkspaceController>();
    return *m_workspacesPanel;
}

void QuorvelController::arrangeInFront()
{
    // The key window stays key: it is raised last.
    QWidget* key = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // windowType() gives the type without the hint flags, so the comparison also holds for
        // windows with custom decorations. Popups, tooltips and tool windows are not raised.
        if (window != key && window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            window->raise();
    }
    // Null when none of the program's windows is active; the others have then been raised and none
    // is put last.
    if (key)
        key->raise();
}

void QuorvelController::showPreferences() { preferencesController().showWindow(); }

bool QuorvelController::applicationShouldOpenUntitledFile() const { return preference(QXShowWelcomeWindow).toBool(); }

// Does not look at the preference itself; it relies on applicationShouldOpenUntitledFile having
// been asked first.
bool QuorvelController::applicationOpenUntitledFile()
{
    m_host.showWelcomeWindow();
    return true;
}

void QuorvelController::doTerminate()
{
    // Posted before terminating, so that observers can act while the program still runs.
    qv::NotificationCenter::defaultCenter().post(QVCloseTemplatePickersNotification, this);
    m_host.terminate();
}

void QuorvelController::applicationWillTerminate() { stopObservingAppearance(); }

// Reached from both applicationWillTerminate and the destructor. The filter is removed before the
// watcher is destroyed, and the reset leaves the member null, so a second call does nothing.
void QuorvelController::stopObservingAppearance()
{
    if (m_appearanceWatcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_appearanceWatcher.get());
    m_appearanceWatcher.reset();
}
