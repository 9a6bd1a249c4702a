// quorvel-action: lists the program's document actions, describes one, and runs one or a chain of them
// over files (see ActionCommandLine.h). It loads the same action modules as the program, from the
// installation's lib/Automator folder.

#include "ActionBatch.h"
#include "ActionCommandLine.h"
#include "ActionRunner.h"

#include "QVWP/actions/QVActionRegistry.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Some actions make their options views with widgets; nothing is ever shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString problem;
    const ActionCommandLine line = ActionCommandLine::parse(application.arguments().mid(1), &problem);
    if (!problem.isEmpty()) {
        err << "quorvel-action: " << problem << "\n\n"
            << actionUsage();
        return 2;
    }
    ActionRunner runner(QVActionRegistry::sharedInstance());
    switch (line.command) {
    case ActionCommandLine::Command::Help:
        out << actionUsage();
        return 0;
    case ActionCommandLine::Command::List:
        runner.list(out);
        return 0;
    case ActionCommandLine::Command::Describe:
        if (!runner.describe(line.steps.first().identifier, out)) {
            err << "quorvel-action: there is no action “" << line.steps.first().identifier << "” (see quorvel-action list).\n";
            return 2;
        }
        return 0;
    case ActionCommandLine::Command::Run:
        if (const QString wrong = runner.check(line); !wrong.isEmpty()) {
            err << "quorvel-action: " << wrong << '\n';
            return 2;
        }
        out.flush();
        return ActionBatch::run(line, runner);
    }
    return 2;
}
