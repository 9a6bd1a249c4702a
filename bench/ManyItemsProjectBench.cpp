// Opening a project of about 5,000 items and switching texts in its pane, against a project a hundred
// times smaller (ManyItemsProject.h), in one run.
//
// Open (`BM_OpenManyItemsProject`): what File > Open does, from the project file to the window painted
// with its first text shown (as ProjectWindowOpeningBench), reported per item of the project; the window
// is closed outside the timing. Switch (`BM_SwitchTextsInPane`): in the project's open window, the pane
// shows the project's first or last text, in turn (each read once before the timing, as a writer going
// back and forth does), and the window is painted, reported per switch. The switch compares the number
// of items only: both projects' texts are of the small project's length (the large project's own texts
// are ten times longer, and a switch to a longer text costs more whatever the project), both switch
// between two texts, and both sidebars have their folders open (a full sidebar paints the same rows
// whatever the project's size; closed, the small project's would show four). Goals: the large project's
// per-item open at most twice the small project's, its switch at most 1.5 times.

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include "BenchRegistration.h"
#include "BenchRatios.h"
#include "ManyItemsProject.h"
#include "ProjectMaking.h"
#include "ShownEditor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <utility>

namespace {

using qvbench::LargeProject;
using qvbench::ProjectShape;
using qvbench::SmallProject;

QTemporaryDir& home()
{
    static QTemporaryDir made;
    return made;
}

// The large project's items with texts as long as the small project's: what the switch compares.
constexpr ProjectShape LargeProjectOfShortTexts { LargeProject.folders, LargeProject.itemsPerFolder, LargeProject.texts, SmallProject.wordsPerText };

const ProjectShape& shapeOf(const benchmark::State& state) { return state.range(0) == 0 ? SmallProject : LargeProject; }

const ProjectShape& switchShapeOf(const benchmark::State& state) { return state.range(0) == 0 ? SmallProject : LargeProjectOfShortTexts; }

// The project file of each shape, made once; empty when it could not be made.
QString projectFile(const ProjectShape& shape)
{
    static std::map<std::pair<int, qint64>, QString> files;
    const std::pair<int, qint64> key { shape.items(), shape.wordsPerText };
    if (const auto found = files.find(key); found != files.end())
        return found->second;
    QString& file = files[key];
    auto document = qv::make<QuorvelDocument>();
    qv::Error error;
    if (!document->makeBlankProject(&error) || !qvbench::fillProject(*document, shape))
        return {};
    const QString path = home().filePath(QStringLiteral("Items %1, %2 words a text.quorv").arg(shape.items()).arg(shape.wordsPerText));
    if (qvbench::saveAndClose(*document, path))
        file = path;
    return file;
}

// Opens the project file in its window; null when it did not open.
MainWindowController* openInWindow(const QString& file)
{
    qv::Error error;
    qv::RefPtr<qv::Document> document = QVDocumentController::shared().openDocumentWithContentsOfURL(QUrl::fromLocalFile(file), true, &error);
    auto* project = dynamic_cast<QuorvelDocument*>(document.get());
    return project ? ProjectWindows::windowForDocument(*project) : nullptr;
}

// The project's texts, in the order of its items.
QList<const RDFResource*> textsOf(QuorvelDocument& project)
{
    QList<const RDFResource*> texts;
    for (const auto& item : project.model()->findResource(QStringLiteral("urn:quorvel:projectItems"))->items()) {
        if (item->hasResourceType(QVNoteClass))
            texts << item.ptr();
    }
    return texts;
}

// One measured switch: the pane shows `text` and the window is painted. A function of its own, so that a
// profiler can collect the switches alone (callgrind --toggle-collect).
[[gnu::noinline]] void showTextAndPaint(MainWindowController& window, const RDFResource& text)
{
    window.navigateResource(text);
    benchmark::DoNotOptimize(window.window()->grab().cacheKey());
}

// Opens every folder of the window's sidebar: the small project's one folder then fills the sidebar as
// the large project's fifty folders do, so that painting the window paints as many rows in both. False
// when the window has no sidebar outline.
bool openSidebarFolders(MainWindowController& window)
{
    auto* sidebar = dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    QXProjectOutlineController* outline = sidebar ? sidebar->outlineController() : nullptr;
    if (!outline)
        return false;
    for (const auto& item : window.quorvelDocument()->model()->findResource(QStringLiteral("urn:quorvel:projectItems"))->items()) {
        if (item->hasResourceType(RDFSeqClass))
            outline->expandItem(*item);
    }
    return true;
}

void closeWindow(MainWindowController& window)
{
    window.window()->close();
    QCoreApplication::processEvents();
}

void BM_OpenManyItemsProject(benchmark::State& state)
{
    const ProjectShape& shape = shapeOf(state);
    const QString file = projectFile(shape);
    if (file.isEmpty()) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        MainWindowController* window = openInWindow(file);
        const QList<const RDFResource*> texts = window ? textsOf(*window->quorvelDocument()) : QList<const RDFResource*> {};
        if (texts.isEmpty()) {
            state.SkipWithError("the project did not open with its texts");
            return;
        }
        window->navigateResource(*texts.first());
        benchmark::DoNotOptimize(window->window()->grab().cacheKey());
        state.SetIterationTime(clock.nsecsElapsed() / 1.0e9 / shape.items());
        state.PauseTiming();
        closeWindow(*window);
        state.ResumeTiming();
    }
    state.counters["items"] = shape.items();
}
QV_BENCHMARK(BM_OpenManyItemsProject)->SmokeAtSmallestSize()->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3)->Repetitions(3);

void BM_SwitchTextsInPane(benchmark::State& state)
{
    const ProjectShape& shape = switchShapeOf(state);
    const QString file = projectFile(shape);
    MainWindowController* window = file.isEmpty() ? nullptr : openInWindow(file);
    const QList<const RDFResource*> texts = window ? textsOf(*window->quorvelDocument()) : QList<const RDFResource*> {};
    if (texts.size() < 2) {
        state.SkipWithError("the project did not open with two texts");
        return;
    }
    if (!openSidebarFolders(*window)) {
        closeWindow(*window);
        state.SkipWithError("the window has no sidebar outline");
        return;
    }
    // Back and forth between two texts in both projects: a pane keeps the editors of its last ten
    // items, so going round the large project's twenty texts would make a new editor at every switch,
    // which going round the small project's two never does.
    const std::array<const RDFResource*, 2> pair { texts.first(), texts.last() };
    for (const RDFResource* text : pair) {
        window->navigateResource(*text);
        if (!qvbench::shownTextEditor(*window)) {
            closeWindow(*window);
            state.SkipWithError("the pane shows no text editor");
            return;
        }
    }
    // The window's first paint lays out its menus once; it belongs to the opening, not to a switch.
    benchmark::DoNotOptimize(window->window()->grab().cacheKey());
    qsizetype next = 0;
    for (auto _ : state) {
        next = 1 - next;
        showTextAndPaint(*window, *pair[next]);
    }
    closeWindow(*window);
    state.counters["texts"] = double(texts.size());
    state.counters["words"] = double(shape.wordsPerText);
}
QV_BENCHMARK(BM_SwitchTextsInPane)->SmokeAtSmallestSize()->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", home().path().toUtf8());
    QApplication application(argc, argv);
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(home().filePath(QStringLiteral("bench.defaults"))));
    QVDocumentController::shared().setDocumentShower([](qv::Document& document) { ProjectWindows::show(static_cast<QuorvelDocument&>(document)); });
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        { "BM_OpenManyItemsProject/1", "BM_OpenManyItemsProject/0", "open to the first paint per item, 5,000 / 50 items", 2, true },
        { "BM_SwitchTextsInPane/1", "BM_SwitchTextsInPane/0", "switching texts in a pane, 5,000 / 50 items", 1.5, true },
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QVDocumentController::shared().setDocumentShower({});
    ProjectWindows::releaseAll();
    benchmark::Shutdown();
    return 0;
}
