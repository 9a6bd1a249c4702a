// Import Snippets… of a file of 1,000 and of 2,000 snippets that all have one title and one trigger, as a
// writer's file of copies does: the Text Editing pane's import (the file read, every snippet added under a
// unique title and trigger, the store's file written, the list shown again) into a store of the factory
// snippets. Each snippet's name is found among those added before it, so the time grows with the
// snippets: the larger file may take at most 1.5 times twice the smaller one's.

#include "BenchRegistration.h"
#include "BenchRatios.h"

#include "QuorvelApp/shell/preferences/QuorvelTextEditingPreferencePaneExtension.h"

#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

QString snippetsFile(const QTemporaryDir& folder, int count)
{
    const QString path = folder.filePath(QStringLiteral("import-%1.json").arg(count));
    if (QFile::exists(path))
        return path;
    QByteArray json = "[\n";
    for (int i = 0; i < count; ++i)
        json += QByteArray(i ? ",\n" : "") + R"({"title": "He Said", "shortcut": "hs", "snippet": "x <#a#>"})";
    json += "\n]\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        return {};
    return path;
}

// A store of the factory snippets saving into the folder, and its pane.
struct Pane {
    qv::Ref<QXSnippetController> store = qv::make<QXSnippetController>();
    qv::Ref<QuorvelTextEditingPreferencePaneExtension> pane = qv::make<QuorvelTextEditingPreferencePaneExtension>(*store);

    explicit Pane(const QTemporaryDir& folder)
    {
        store->setStoreURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Snippets.json"))));
        // The pane as the preferences window shows it.
        pane->view()->resize(620, 480);
        pane->view()->show();
    }
};

void BM_ImportSnippets(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    const QString file = snippetsFile(folder, count);
    if (file.isEmpty()) {
        state.SkipWithError("the file of snippets could not be written");
        return;
    }
    const qsizetype factory = QXSnippetController::factorySnippets().size();
    std::optional<Pane> shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset();
        shown.emplace(folder);
        state.ResumeTiming();
        const bool imported = shown->pane->importSnippetsFromURL(QUrl::fromLocalFile(file));
        state.PauseTiming();
        if (!imported || shown->store->snippets().size() != factory + count || shown->pane->snippetList()->count() != factory + count) {
            state.SkipWithError("the snippets were not all imported");
            return;
        }
        state.ResumeTiming();
    }
}
QV_BENCHMARK(BM_ImportSnippets)->SmokeAtSmallestSize()->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_ImportSnippets/2000", "BM_ImportSnippets/1000", "import 2,000 / 1,000 snippets of one title (linear: 2x)", 3 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
