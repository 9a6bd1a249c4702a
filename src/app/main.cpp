#include <QApplication>
#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

// The application shell grows here; until then the program opens its main window and quits when the
// window is closed or Quit is chosen.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(900, 640);
    QAction* quit = window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, &application, &QApplication::quit);
    window.show();
    return QApplication::exec();
}
