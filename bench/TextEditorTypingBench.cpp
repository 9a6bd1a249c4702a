// Typing into the text editor of a project, in a novel of 150,000 words against a short text of 1,500, in
// one run (the short text is the floor: the per-keystroke work must not grow with the text).
//
// The text is the generated novel of the converter tests (chapters, scenes, body paragraphs, pictures),
// written as a text file of an empty project and opened the way the program opens it: an editor pane
// whose delegate is the project document navigates to it, and the editor factory makes the text editor
// over the project's shared text object. So a keystroke runs everything the program runs: the view's key
// handling, the editor's guards, the storage edit with undo, the text object's outline mirror and word
// counts, spelling, layout and a synchronous repaint of the pane's scroll view.
//
// As in the text view's typing benchmark, typing goes into the middle of the text, laid out to its end;
// every 40th key is a Return and the next a Backspace; the event loop turns between keys. Both view
// modes are measured: 0 one scrolling view, 1 pages. The median and 99th percentile are reported beside a
// 16 ms frame, and the ratios novel / short text at the end. Goals: ratio <= 1.5, p99 under 16 ms.

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/factory/ProjectPaneDelegate.h"
#include "QuorvelApp/editors/factory/TextStartPreview.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/shell/app/ProgramEditorMakers.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/converters/epub/GeneratedNovel.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <benchmark/benchmark.h>

#include "BenchRegistration.h"
#include "KeystrokeLatency.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr qint64 NovelWords = 150000;
constexpr qint64 ShortWords = 1500;

std::map<std::string, qvbench::Latencies> latenciesByRun;

// One project with one text, open in a pane's text mode.
struct OpenText {
    QTemporaryDir home;
    qv::RefPtr<QuorvelDocument> document;
    qv::RefPtr<ProjectPaneDelegate> paneDelegate;
    qv::RefPtr<QXHistoryViewController> pane;
    QXTextController* editor { nullptr };

    ~OpenText()
    {
        if (pane)
            pane->setSelectedIndex(-1);
        if (document)
            document->close();
    }
};

std::unique_ptr<OpenText> openText(qint64 words, quint64 viewMode)
{
    auto open = std::make_unique<OpenText>();
    qputenv("XDG_DATA_HOME", open->home.path().toUtf8());
    auto document = qv::make<QuorvelDocument>();
    qv::Error error;
    const QString folder = document->temporaryDirectoryForURL(QUrl::fromLocalFile(open->home.path() + "/Novel.quorv"), &error);
    if (folder.isEmpty())
        return nullptr;
    document->setTemporaryDirectory(folder);
    if (!document->createEmptyProjectInArchiveDirectory(folder, &error))
        return nullptr;
    document->cleanUp().ensureProjectResources();
    open->document = qv::RefPtr<QuorvelDocument>(document.ptr());

    const GeneratedNovel novel = GeneratedNovel::make(words);
    qv::Ref<QVStyledTextStorage> text = QVStyledTextStorage::create();
    text->setAttributedString(*novel.builder.text);
    const QString path = folder + "/novel.xml";
    const std::optional<QByteArray> data = ProjectFolders::noteFileData(QStringLiteral("novel.xml"), text.ptr(), novel.builder.sheet);
    if (!data || !qv::AtomicFile::write(path, *data))
        return nullptr;
    qv::Ref<RDFResource> item = document->model()->createResource(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), QVNoteClass);
    item->setTitle(QStringLiteral("Novel"));
    ProjectItemEdits::of(*document).projectRoot()->addItem(item);

    open->paneDelegate = qv::make<ProjectPaneDelegate>(*document);
    open->pane = qv::make<QXHistoryViewController>();
    open->pane->setDelegate(open->paneDelegate.get());
    open->pane->setViewMode(viewMode);
    open->pane->view()->resize(900, 700);
    open->pane->view()->show();
    open->pane->navigate(item->URL());
    open->editor = dynamic_cast<QXTextController*>(open->pane->selectedViewController());
    if (!open->editor)
        return nullptr;
    // A long text first shows its start; the whole text takes its place after the first paint (or at
    // the first key). Typing goes into the whole text, so it is taken before the text is looked at.
    QApplication::processEvents();
    if (TextStartPreview* preview = TextStartPreview::of(*open->editor))
        preview->swapInWholeText();
    // The pages of a long text are laid out after the current event.
    for (int turn = 0; turn < 10000 && open->editor->isPerformingPageLayout(); ++turn)
        QApplication::processEvents();
    QApplication::processEvents();
    return open;
}

void BM_EditorKeystroke(benchmark::State& state)
{
    const qint64 words = state.range(0);
    const quint64 mode = quint64(state.range(1));
    std::unique_ptr<OpenText> open = openText(words, mode);
    if (!open) {
        state.SkipWithError("the project text could not be opened");
        return;
    }
    QXTextController& editor = *open->editor;
    qv::TextStorage& storage = editor.textStorage();
    qv::LayoutManager& layout = editor.layoutManager();
    // All of it laid out, the insertion point in the middle and on screen.
    for (const qv::Ref<qv::TextContainer>& container : layout.textContainers())
        layout.ensureLayoutForTextContainer(*container);
    const qint64 middle = storage.paragraphRangeForRange({ storage.length() / 2, 0 }).location + 30;
    qv::TextContainer* container = layout.textContainerForGlyphAtIndex(layout.glyphIndexForCharacterAtIndex(middle));
    editor.scrolling().scrollLocationToTopQuarter(middle);
    QApplication::processEvents();
    auto* view = container ? dynamic_cast<qv::TextView*>(container->textView()) : nullptr;
    // A page makes the view of its body when it is first shown.
    if (QVPageView* pages = editor.pageView(); !view && container && pages) {
        if (QVPage* page = pages->pageAtIndex(layout.indexOfTextContainer(*container)))
            view = page->ensureBodyView();
    }
    if (!view) {
        state.SkipWithError("no view shows the middle of the text");
        return;
    }
    view->setSelectedRange({ middle, 0 });
    editor.scrolling().scrollLocationToTopQuarter(middle);
    view->setFocus();
    QApplication::processEvents();
    // The view typed into repaints, as the text view's own typing benchmark measures it.
    QWidget* shown = view->viewport();
    shown->repaint();

    const qvbench::Latencies summary = qvbench::reportLatencies(state, qvbench::typeKeystrokes(state, *view, *shown));
    latenciesByRun["mode " + std::to_string(mode) + "/" + std::to_string(words)] = summary;
}
QV_BENCHMARK(BM_EditorKeystroke)
    ->Args({ ShortWords, 0 })
    ->Args({ NovelWords, 0 })
    ->Args({ ShortWords, 1 })
    ->Args({ NovelWords, 1 })
    ->SmokeAtSmallestSize()
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The pane makes its editors through the makers the program installs at start-up.
    ProgramEditorMakers::install();
    return qvbench::runTypingBenchmarks(argc, argv, [] {
        for (const char* mode : { "mode 0", "mode 1" }) {
            const auto novel = latenciesByRun.find(std::string(mode) + "/" + std::to_string(NovelWords));
            const auto brief = latenciesByRun.find(std::string(mode) + "/" + std::to_string(ShortWords));
            if (novel == latenciesByRun.end() || brief == latenciesByRun.end() || brief->second.median <= 0 || brief->second.cpuMedian <= 0)
                continue;
            const qvbench::Latencies& n = novel->second;
            const qvbench::Latencies& b = brief->second;
            std::printf("keystroke, view %s: novel median %.3f ms (p99 %.3f ms), short text median %.3f ms (p99 %.3f ms), ratio %.2f; "
                        "CPU: novel median %.3f ms (p99 %.3f ms), short text median %.3f ms (p99 %.3f ms), ratio %.2f "
                        "(goals: ratio <= 1.5, p99 < 16 ms)\n",
                mode, n.median, n.p99, b.median, b.p99, n.median / b.median, n.cpuMedian, n.cpuP99, b.cpuMedian, b.cpuP99, n.cpuMedian / b.cpuMedian);
        }
    });
}
