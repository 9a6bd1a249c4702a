// Opening a project in its window up to the first paint of its text, beside what any program must do
// with the same files.
//
// The project: the generated novel (150,000 words, BenchInputs.h) as one text file of a project made
// through the document and saved as a project file.
//
// Open: what File > Open does: the document controller reads the project file (unpack into a working
// copy, manifest, story model, clean-ups), the project's window is made and shown, the text is shown in
// its pane and the window is painted once, as the screen gets it: the event loop takes the window's
// expose and paints what is shown into its backing store, and nothing hidden (a grab would first resize
// every menu never shown, which no paint to the screen does); the time ends when the text's editor has
// painted, not with the rest of that turn of the event loop. That first paint is of the text's start:
// the pane reads the styled text up to the first paragraph end after a screen's worth
// (TextStartPreview.h), lays it out as far as the first screen needs and paints it; the whole text is
// read and swapped in right after the paint, which the program does after the writer sees the window.
// Closing (which takes the whole text in first if it has not come yet, and removes the working copy) is
// outside the timing.
// Floor, measured in the same run: inflating every entry of the project file into a folder, plus one
// libxml2 xmlTextReader pass over every XML and RDF file of it, plus QTextLayout laying out one screen
// of the text. The ratio to the sum is reported.
// The floor a window is held to: a minimal Qt writing window (support/MinimalWritingWindow.h) over the
// same project file, from reading the file to the first paint of its text, measured the same way. The
// open's ratio to it is printed at the end, with its goal: at most 1.3.

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWidget>

#include "BenchRegistration.h"
#include "BenchInputs.h"
#include "BenchRatios.h"
#include "NovelProject.h"
#include "ProjectFileFloor.h"
#include "ScreenLayoutFloor.h"
#include "ShownEditor.h"
#include "XMLReaderFloor.h"
#include "support/FirstPaint.h"
#include "support/MinimalWritingWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

using qvbench::haveNovelProject;
using qvbench::novelProject;

// The screen the floor lays out: about what the window's text pane shows.
constexpr qreal ScreenWidth = 700;
constexpr qreal ScreenHeight = 900;

void BM_OpenProjectToFirstPaint(benchmark::State& state)
{
    if (!haveNovelProject(state))
        return;
    QVDocumentController& controller = QVDocumentController::shared();
    controller.setDocumentShower([](qv::Document& document) { ProjectWindows::show(static_cast<QuorvelDocument&>(document)); });
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qv::Error error;
        qv::RefPtr<qv::Document> document = controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(novelProject().file), true, &error);
        auto* project = dynamic_cast<QuorvelDocument*>(document.get());
        MainWindowController* window = project ? ProjectWindows::windowForDocument(*project) : nullptr;
        if (!window) {
            controller.setDocumentShower({});
            state.SkipWithError("the project did not open");
            return;
        }
        const auto items = project->model()->findResource(QStringLiteral("urn:quorvel:projectItems"))->items();
        window->navigateResource(*items.first());
        QXTextController* editor = qvbench::shownTextEditor(*window);
        std::optional<qvbench::PaintsSeen> paints;
        if (editor && editor->isViewLoaded())
            paints.emplace(*editor->view(), clock);
        const bool paintedText = paints && qvbench::awaitFirstPaint(*paints);
        state.PauseTiming();
        if (paintedText)
            state.SetIterationTime(double(paints->lastPaintEndNanoseconds()) / 1e9);
        paints.reset();
        window->window()->close();
        QCoreApplication::processEvents();
        if (!paintedText) {
            controller.setDocumentShower({});
            state.SkipWithError(editor ? "the text editor was not painted" : "the pane shows no text editor");
            return;
        }
        state.ResumeTiming();
    }
    controller.setDocumentShower({});
    state.counters["words"] = double(novelProject().words);
}
QV_BENCHMARK(BM_OpenProjectToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Inflating every entry of the project file into a new folder, the reader pass over the XML and RDF
// files that came out, and one screen of the text laid out.
void BM_FloorUnzipReadAndLayOutScreen(benchmark::State& state)
{
    if (!haveNovelProject(state))
        return;
    const QString text = qvbench::novel().builder.text->string();
    const QFont font(QStringLiteral("Serif"), 12);
    qint64 files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder(novelProject().home.path() + QStringLiteral("/unzipXXXXXX"));
        state.ResumeTiming();
        size_t seen = 0;
        files = qvbench::unzipIntoFolder(novelProject().file, folder.path(), [&](const QString& path, const QByteArray& contents) {
            if (path.endsWith(QLatin1String(".xml")) || path.endsWith(QLatin1String(".rdf")))
                seen += qvbench::xmlReaderPass(contents, "file.xml").seen;
        });
        benchmark::DoNotOptimize(seen);
        benchmark::DoNotOptimize(qvbench::layOutOneScreen(text, font, ScreenWidth, ScreenHeight));
        state.PauseTiming();
        folder.remove();
        state.ResumeTiming();
    }
    state.counters["files"] = double(files);
}
QV_BENCHMARK(BM_FloorUnzipReadAndLayOutScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The size the program gives a project's first window: room for a page beside the sidebar, within the
// screen.
QSize firstWindowSize()
{
    QSize size(880, 745);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    return size;
}

// The same project file read into a minimal Qt writing window, shown at the program's size and painted
// up to its text's first paint.
void BM_MinimalWritingWindowToFirstPaint(benchmark::State& state)
{
    if (!haveNovelProject(state))
        return;
    qsizetype checkedWords = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<qvbench::MinimalWritingWindow> window = qvbench::MinimalWritingWindow::open(novelProject().file);
        if (!window) {
            state.SkipWithError("the project file did not open in the minimal window");
            return;
        }
        std::optional<qvbench::PaintsSeen> paints;
        paints.emplace(window->editor(), clock);
        window->show(firstWindowSize());
        const bool paintedText = qvbench::awaitFirstPaint(*paints);
        state.PauseTiming();
        if (paintedText)
            state.SetIterationTime(double(paints->lastPaintEndNanoseconds()) / 1e9);
        paints.reset();
        checkedWords = window->checkedWordCount();
        window.reset();
        QCoreApplication::processEvents();
        if (!paintedText || checkedWords == 0) {
            state.SkipWithError(paintedText ? "no word of the minimal window's text was checked" : "the minimal window's text was not painted");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["checked words"] = double(checkedWords);
}
QV_BENCHMARK(BM_MinimalWritingWindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        { "BM_OpenProjectToFirstPaint", "BM_MinimalWritingWindowToFirstPaint", "open the project to the first paint of its text / a minimal Qt writing window of the same file", 1.3, true },
        { "BM_OpenProjectToFirstPaint", "BM_FloorUnzipReadAndLayOutScreen", "open the project to the first paint of its text / unzip, reader pass and one screen's layout (report)", 0, true },
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
