// Quitting with three projects open, one of them edited, beside saving that project.
//
// A round opens three copies of the novel project (NovelProject.h) through the document controller, each
// in its window with its text shown, and types a word into the text of the second. Timed: Ctrl+Q pressed
// on the front window, through the program's own Quit path (the menu bar's shortcut, the application
// delegate and its host, which closes every project window in turn and then ends the event loop), the
// edited project's question answered with Save as soon as it shows, up to the return of the event loop
// and the release of the windows, as the program's main does before it exits.
// Floor, measured in the same run: the same edited project saved through its window's Save. Goal: the
// quit at most one second longer than the save (medians).

#include "BenchRegistration.h"
#include "AppControllerHost.h"

#include "QuorvelApp/model/backups/ProjectBackups.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/search/ProjectSearch.h"
#include "QuorvelApp/shell/app/ApplicationServices.h"
#include "QuorvelApp/window/main/ProjectDocumentCommands.h"
#include "QuorvelApp/shell/app/QuorvelController.h"
#include "QuorvelApp/model/upgrade/ProjectUpgrade.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFModel.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowRestoration.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "BenchRatios.h"
#include "KeystrokeLatency.h"
#include "NovelProject.h"
#include "ProjectFileFloor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using qvbench::haveNovelProject;
using qvbench::novelProject;

constexpr int ProjectCount = 3;
// The second of three: Quit closes the last window first, so one project closes before the question
// and one after it.
constexpr int EditedProject = 1;
const QString TypedWord = QStringLiteral("Zyxquit ");
// A quit that has not ended by then has stalled (a question nobody answers).
constexpr int StallMilliseconds = 120 * 1000;

// The three projects of a round, open in their windows; the edited one's window and file.
struct OpenProjects {
    QTemporaryDir folder;
    QList<MainWindowController*> windows;
    MainWindowController* edited = nullptr;
    QString editedFile;
};

// Opens three fresh copies of the novel project, shows the text of each, and types into the second's.
// Null, with the benchmark skipped, when any step fails.
std::unique_ptr<OpenProjects> openThreeProjects(benchmark::State& state)
{
    auto open = std::make_unique<OpenProjects>();
    QVDocumentController& controller = QVDocumentController::shared();
    for (int number = 0; number < ProjectCount; ++number) {
        const QString file = open->folder.filePath(QStringLiteral("Novel %1.quorv").arg(number + 1));
        if (!QFile::copy(novelProject().file, file)) {
            state.SkipWithError("the project could not be copied");
            return nullptr;
        }
        qv::Error error;
        qv::RefPtr<qv::Document> document = controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(file), true, &error);
        auto* project = dynamic_cast<QuorvelDocument*>(document.get());
        MainWindowController* window = project ? ProjectWindows::windowForDocument(*project) : nullptr;
        if (!window) {
            state.SkipWithError("a project did not open");
            return nullptr;
        }
        window->navigateResource(*project->model()->findResource(QStringLiteral("urn:quorvel:projectItems"))->items().first());
        open->windows << window;
        if (number == EditedProject) {
            open->edited = window;
            open->editedFile = file;
        }
    }
    QApplication::processEvents();
    auto* editor = dynamic_cast<QVPageController*>(open->edited->currentEditor() ? open->edited->currentEditor()->selectedViewController() : nullptr);
    qv::TextView* text = editor ? editor->firstTextView() : nullptr;
    if (!text) {
        state.SkipWithError("the edited project shows no text");
        return nullptr;
    }
    QTest::keyClicks(text, TypedWord);
    QApplication::processEvents();
    if (!open->edited->quorvelDocument()->isDocumentEdited()) {
        state.SkipWithError("typing did not edit the project");
        return nullptr;
    }
    // The front window takes the keys, as the last one opened does.
    QWidget* front = open->windows.last()->window();
    front->activateWindow();
    QApplication::setActiveWindow(front);
    return open;
}

// Whether a text of the project file holds the typed word.
bool savedWithTypedWord(const QString& file)
{
    QTemporaryDir unpacked;
    bool found = false;
    qvbench::unzipIntoFolder(file, unpacked.path(), [&](const QString& path, const QByteArray& contents) {
        found = found || (path.endsWith(QLatin1String(".xml")) && contents.contains(TypedWord.trimmed().toUtf8()));
    });
    return found;
}

// Clicks the button titled `title` of the sheet on `window`, if one shows; whether it did.
bool answerSheet(QWidget* window, const QString& title)
{
    auto* box = qobject_cast<QMessageBox*>(qv::attachedSheet(window));
    if (!box)
        return false;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(u'&') == title) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// Times (ms) by benchmark, for the difference printed at the end.
std::vector<double> quitTimes;
std::vector<double> saveTimes;

void BM_QuitWithThreeProjectsOneEdited(benchmark::State& state)
{
    if (!haveNovelProject(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<OpenProjects> open = openThreeProjects(state);
        if (!open)
            return;
        QWidget* edited = open->edited->window();
        QWidget* front = open->windows.last()->window();
        bool asked = false;
        // The writer's answer, as soon as the question shows.
        QTimer answering;
        answering.setInterval(1);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            if (!asked && answerSheet(edited, QStringLiteral("Save")))
                asked = true;
        });
        answering.start();
        QTimer::singleShot(0, [front] { QTest::keyClick(front, Qt::Key_Q, Qt::ControlModifier); });
        // Should the quit stall, the round ends as failed instead of waiting for ever.
        bool stalled = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&stalled] {
            stalled = true;
            QCoreApplication::exit(1);
        });
        guard.start(StallMilliseconds);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QApplication::exec();
        ProjectWindows::releaseAll();
        const double elapsed = clock.nsecsElapsed() / 1.0e6;
        state.SetIterationTime(elapsed / 1000);
        state.PauseTiming();
        answering.stop();
        guard.stop();
        if (stalled) {
            state.SkipWithError("the quit stalled");
            return;
        }
        const bool closed = ProjectWindows::windows().isEmpty() && QVDocumentController::shared().documents().isEmpty();
        const bool saved = closed && savedWithTypedWord(open->editedFile);
        state.ResumeTiming();
        if (!asked || !closed || !saved) {
            state.SkipWithError(!asked ? "the edited project did not ask" : !closed ? "the quit left projects open"
                                                                                    : "the edited project was not saved");
            return;
        }
        quitTimes.push_back(elapsed);
    }
}
QV_BENCHMARK(BM_QuitWithThreeProjectsOneEdited)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(3);

void BM_FloorSaveEditedProject(benchmark::State& state)
{
    if (!haveNovelProject(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<OpenProjects> open = openThreeProjects(state);
        if (!open)
            return;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QEventLoop waiting;
        std::optional<bool> saved;
        open->edited->saveDocument([&](bool done) {
            saved = done;
            waiting.quit();
        });
        if (!saved)
            waiting.exec();
        const double elapsed = clock.nsecsElapsed() / 1.0e6;
        state.SetIterationTime(elapsed / 1000);
        state.PauseTiming();
        bool closed = false;
        ProjectWindows::closeAll([&](bool done) { closed = done; });
        QApplication::processEvents();
        ProjectWindows::releaseAll();
        const bool written = saved.value_or(false) && savedWithTypedWord(open->editedFile);
        state.ResumeTiming();
        if (!written || !closed) {
            state.SkipWithError(!written ? "the edited project was not saved" : "the saved projects did not close");
            return;
        }
        saveTimes.push_back(elapsed);
    }
}
QV_BENCHMARK(BM_FloorSaveEditedProject)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (novelProject().file.isEmpty())
        std::fputs("the project could not be made\n", stderr);
    // As the program's main: every project gets its upgrades, backups and search, and Quit goes through
    // the application delegate and its host.
    auto services = std::make_shared<ApplicationServices>();
    services->addComponentMaker([](QuorvelDocument& document) { return std::make_unique<ProjectUpgrade>(document); });
    services->addComponentMaker([](QuorvelDocument& document) { return std::make_unique<ProjectBackups>(document); });
    services->addComponentMaker([](QuorvelDocument& document) { return std::make_unique<ProjectSearch>(document); });
    QuorvelDocument::registerDocumentTypes(QVDocumentController::shared(), services);
    QuorvelController::initialize();
    const qv::Ref<ProjectDocumentCommands> commands = qv::make<ProjectDocumentCommands>();
    AppControllerHost host(*commands);
    const qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host);
    commands->install();
    controller->setNextResponder(commands.ptr());
    QVDocumentController::shared().setDocumentShower([](qv::Document& document) { ProjectWindows::show(static_cast<QuorvelDocument&>(document)); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&controller] {
        qv::WindowRestoration::saveOpenWindows();
        controller->applicationWillTerminate();
    });

    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_QuitWithThreeProjectsOneEdited", "BM_FloorSaveEditedProject", "quit with three projects, one edited / saving the edited project", 0, true } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double quit = qvbench::medianAndP99(quitTimes).first;
    const double save = qvbench::medianAndP99(saveTimes).first;
    if (!quitTimes.empty() && !saveTimes.empty())
        std::printf("quit beyond the save, medians: %.1f ms (quit %.1f ms, save %.1f ms; goal: at most 1000 ms) %s\n", quit - save, quit, save, quit - save <= 1000 ? "met" : "MISSED");
    QVDocumentController::shared().setDocumentShower({});
    benchmark::Shutdown();
    return 0;
}
