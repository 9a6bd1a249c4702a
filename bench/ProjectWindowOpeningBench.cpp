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
// of the text. The ratio to the sum is printed at the end, with its goal: at most 1.3.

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
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "BenchRegistration.h"
#include "BenchInputs.h"
#include "BenchRatios.h"
#include "NovelProject.h"
#include "ProjectFileFloor.h"
#include "ScreenLayoutFloor.h"
#include "ShownEditor.h"
#include "XMLReaderFloor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

using qvbench::haveNovelProject;
using qvbench::novelProject;

// The screen the floor lays out: about what the window's text pane shows.
constexpr qreal ScreenWidth = 700;
constexpr qreal ScreenHeight = 900;

// A first paint that needs more turns of the event loop than this is a fault.
constexpr int MostEventPassesToFirstPaint = 100;

// Paints the widget and what it holds as they come and notes when the last of those paints ended, so
// the timing stops at the text's first paint and not at what the same turn of the event loop does after
// it (the visible spelling check, say).
class PaintsSeen final : public QObject {
public:
    PaintsSeen(QWidget& watched, const QElapsedTimer& clock)
        : m_watched(watched)
        , m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~PaintsSeen() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }
    qint64 lastPaintEndNanoseconds() const { return m_lastPaintEnd; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !target->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(target);
        if (widget != &m_watched && !m_watched.isAncestorOf(widget))
            return false;
        // The paint the widget would have had, through its (protected) event handler.
        static_cast<QObject*>(widget)->event(event);
        m_lastPaintEnd = m_clock.nsecsElapsed();
        ++m_count;
        return true;
    }

private:
    QWidget& m_watched;
    const QElapsedTimer& m_clock;
    int m_count { 0 };
    qint64 m_lastPaintEnd { 0 };
};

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
        std::optional<PaintsSeen> paints;
        if (editor && editor->isViewLoaded())
            paints.emplace(*editor->view(), clock);
        // The window is shown but not yet on the screen: the screen's expose, taken in the event loop,
        // paints it.
        for (int pass = 0; paints && paints->count() == 0 && pass < MostEventPassesToFirstPaint; ++pass)
            QCoreApplication::processEvents();
        state.PauseTiming();
        const bool paintedText = paints && paints->count() > 0;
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_OpenProjectToFirstPaint", "BM_FloorUnzipReadAndLayOutScreen", "open the project to the first paint of its text / unzip, reader pass and one screen's layout", 1.3, true } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
