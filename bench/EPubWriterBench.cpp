// Exporting the 150,000-word novel of BenchInputs.h (chapters, scenes, pictures) as an ePub book, against
// pandoc converting the same novel to ePub 2 from the Markdown our Markdown writer makes of it, in the
// same run. Ours goes
// through the converter registry as an export does; pandoc runs as its own process, so the ratio is of
// wall time. Target: ours at least three times faster.

#include "BenchRegistration.h"
#include "BenchInputs.h"
#include "BenchRatios.h"

#include "QVWP/converters/QVConverterRegistry.h"

#include "platform/text/FileWrapper.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using qvbench::novel;

qv::ValueDictionary bookAttributes()
{
    qv::ValueDictionary attributes = novel().builder.documentAttributes();
    attributes.insert(QStringLiteral("Title"), QStringLiteral("The Long Harbour"));
    attributes.insert(QStringLiteral("Author"), QStringLiteral("Ann Lee"));
    return attributes;
}

void BM_ExportNovelAsEPub(benchmark::State& state)
{
    const qv::ValueDictionary attributes = bookAttributes();
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto book = QVConverterRegistry::shared().write(QStringLiteral("org.idpf.epub-container"), *novel().builder.text, attributes);
        if (!book) {
            state.SkipWithError("the ePub writer failed");
            return;
        }
        bytes = (*book)->regularFileContents().size();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["words"] = double(novel().words);
}
QV_BENCHMARK(BM_ExportNovelAsEPub)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

// Floor: pandoc turning the Markdown of the same novel into ePub 2.
void BM_PandocMarkdownToEPub2(benchmark::State& state)
{
    const std::optional<QString> pandoc = qvbench::requireTool(state, QStringLiteral("pandoc"));
    if (!pandoc)
        return;
    const auto markdown = QVConverterRegistry::shared().write(QStringLiteral("net.daringfireball.markdown"), *novel().builder.text, bookAttributes());
    QTemporaryDir folder;
    QFile source(folder.filePath(QStringLiteral("novel.md")));
    if (!markdown || !source.open(QIODevice::WriteOnly) || source.write((*markdown)->regularFileContents()) < 0) {
        state.SkipWithError("the Markdown could not be written");
        return;
    }
    source.close();
    for (auto _ : state) {
        if (!qvbench::runTool(state, *pandoc, { QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"), QStringLiteral("epub2"), QStringLiteral("--metadata"), QStringLiteral("title=The Long Harbour"), QStringLiteral("-o"), folder.filePath(QStringLiteral("novel.epub")), source.fileName() }))
            return;
    }
}
QV_BENCHMARK(BM_PandocMarkdownToEPub2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_ExportNovelAsEPub", "BM_PandocMarkdownToEPub2", "ePub export / pandoc Markdown to ePub 2", 1.0 / 3, true } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
