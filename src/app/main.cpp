#include "AppControllerHost.h"
#include "CommandLine.h"
#include "QuorvelApp/shell/app/StartWindow.h"
#include "TerminationRequests.h"

#include "QuorvelApp/shell/app/CrashLogFolder.h"
#include "QuorvelApp/shell/app/CrashLogWriter.h"
#include "QuorvelApp/shell/app/ApplicationServices.h"
#include "QuorvelApp/shell/app/DesktopDocumentPresenter.h"
#include "QuorvelApp/shell/app/ProgramEditorMakers.h"
#include "QuorvelApp/shell/app/SessionEnding.h"
#include "QuorvelApp/model/backups/ProjectBackups.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/search/ProjectSearch.h"
#include "QuorvelApp/model/upgrade/ProjectUpgrade.h"
#include "QuorvelApp/shell/app/QuorvelController.h"
#include "QuorvelApp/window/main/ProjectDocumentCommands.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"
#include "QuorvelApp/window/workspaces/WorkspacesMenu.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/ui/menu/SharedKeyEquivalents.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowRestoration.h"

#include "platform/text/FontSetChanges.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>

#include <cstdio>
#include <unistd.h>

// The application delegate runs the launch (initial preferences, salvage of left-over working copies,
// crash-log offer, launch window) around the main window, and Quit goes through it.
int main(int argc, char** argv)
{
    // Help, the version and usage errors are answered before any window system is needed.
    const CommandLine commandLine = CommandLine::parse(CommandLine::argumentsOf(argc, argv), stdout, stderr);
    if (commandLine.outcome() != CommandLine::Outcome::Run)
        return commandLine.exitStatus();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QV_APPLICATION_VERSION));
    // SIGTERM, SIGHUP and SIGINT end the program without asking anyone: every project keeps its changes,
    // then every event loop ends, an alert's included. Installed first, so that a signal during the
    // start-up (salvage of working copies included) waits for the first event loop instead of ending the
    // program half-way.
    bool sessionEnded = false;
    TerminationRequests::install(application, [&sessionEnded] {
        if (sessionEnded)
            return;
        sessionEnded = true;
        SessionEnding::endWithoutAsking();
        // The changes are kept: whatever clean-up follows may not hold the desktop's session up.
        constexpr unsigned SecondsToEnd = 10;
        ::alarm(SecondsToEnd);
        QCoreApplication::exit(0);
    });

    // A crash of this run leaves a log that the next launch offers.
    CrashLogWriter::install(CrashLogFolder::path(), QApplication::applicationName());
    QuorvelController::initialize();
    // Fonts the writer installs while the program runs show in the font lists without a restart.
    const qv::FontSetWatcher fontSet;
    // What every project document gets from the application: documents reach the user through the
    // desktop's message boxes and tray, and every project upgrades older files as it opens, keeps
    // backups and answers searches. The documents the File menu, templates and backups make take them;
    // a document made without them still shows the program's editors.
    ProgramEditorMakers::install();
    const auto services = std::make_shared<ApplicationServices>();
    services->setDefaultPresenter(std::make_shared<DesktopDocumentPresenter>());
    services->addComponentMaker([](QuorvelDocument& document) { return std::make_unique<ProjectUpgrade>(document); });
    services->addComponentMaker([](QuorvelDocument& document) { return std::make_unique<ProjectBackups>(document); });
    services->addComponentMaker([](QuorvelDocument& document) { return std::make_unique<ProjectSearch>(document); });
    QuorvelDocument::registerDocumentTypes(QVDocumentController::shared(), services);
    const qv::Ref<ProjectDocumentCommands> projectCommands = qv::make<ProjectDocumentCommands>();
    AppControllerHost host(*projectCommands);
    const qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host);
    controller->applicationWillFinishLaunching();

    // Every command of the menu bar travels the responder chain, which ends in the controller (it answers
    // Quit and About) and then in the File menu's project commands (New Project, Open, Open Recent); the
    // commands nobody answers yet are disabled. Each project opens in a window of its own; while no
    // project is open the welcome window holds the menu bar.
    projectCommands->install();
    controller->setNextResponder(projectCommands.ptr());
    const qv::Ref<StartWindow> startWindow = qv::make<StartWindow>(host.launchWindows());
    qv::Window& window = startWindow->window();
    qv::fillMenuBar(*window.menuBar(), quorvelMainMenu());
    projectCommands->installRecentDocumentsMenu(*window.menuBar());
    WorkspacesMenu::install(*window.menuBar());
    // The onboarding and what's new windows have no menu bar: they answer the application's own keys.
    qv::shareKeyEquivalentsWithBareWindows(*window.menuBar(), { QStringLiteral("terminate"), QStringLiteral("newDocument"), QStringLiteral("newProjectFromTemplate"), QStringLiteral("openDocument") });
    // Windows are added at the end of the list, one per change: only those past the last count get the
    // menus (the others have them already, and reinstalling every window's would cost n² for n windows).
    ProjectWindows::windowCountChanged().connect(nullptr, [projectCommands = projectCommands.ptr(), known = qsizetype(0)](qsizetype) mutable {
        const QList<MainWindowController*> projects = ProjectWindows::windows();
        for (qsizetype index = known; index < projects.size(); ++index) {
            projectCommands->installRecentDocumentsMenu(*projects[index]->window()->menuBar());
            WorkspacesMenu::install(*projects[index]->window()->menuBar());
        }
        known = projects.size();
    });
    const auto willQuit = [&controller] {
        qv::WindowRestoration::saveOpenWindows();
        controller->applicationWillTerminate();
    };
    QObject::connect(&application, &QCoreApplication::aboutToQuit, willQuit);
    qv::Application::shared().updateWindowItems(&window);

    // Projects named on the command line open before the launch window is chosen (none is the welcome
    // window then).
    QList<QUrl> projects;
    for (const QString& file : commandLine.projectFiles())
        projects << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    controller->applicationDidFinishLaunching(projects);
    startWindow->update();
    // A session that ended during the launch (an alert of a project that could not be opened was up then)
    // has ended the loops that ran; the program's own loop would never hear of it, so it does not start.
    const bool endedDuringLaunch = sessionEnded;
    const int status = endedDuringLaunch ? 0 : QApplication::exec();
    // Projects that opened while the loops ended go the same way.
    if (sessionEnded)
        SessionEnding::endWithoutAsking();
    if (endedDuringLaunch)
        willQuit();
    // The windows go while the application can still take their last events.
    ProjectWindows::releaseAll();
    if (sessionEnded)
        SessionEnding::releaseKeptProjects();
    return status;
}
