#include "AppControllerHost.h"

#include "QuorvelApp/shell/CrashLogFolder.h"
#include "QuorvelApp/shell/CrashLogWriter.h"
#include "QuorvelApp/shell/DesktopDocumentPresenter.h"
#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/shell/QuorvelController.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

// The application delegate runs the launch (initial preferences, salvage of left-over working copies,
// crash-log offer, launch window) around the main window, and Quit goes through it.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));

    // A crash of this run leaves a log that the next launch offers.
    CrashLogWriter::install(CrashLogFolder::path(), QApplication::applicationName());
    QuorvelController::initialize();
    // Documents reach the user through the desktop's message boxes and tray.
    QuorvelDocument::setDefaultPresenter(std::make_shared<DesktopDocumentPresenter>());
    AppControllerHost host;
    const qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host);
    controller->applicationWillFinishLaunching();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(900, 640);
    QAction* quit = window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, [&controller] { controller->doTerminate(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&controller] { controller->applicationWillTerminate(); });
    window.show();

    controller->applicationDidFinishLaunching();
    return QApplication::exec();
}
