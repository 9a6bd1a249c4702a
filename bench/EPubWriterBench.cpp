// Exporting a 150,000-word novel (chapters, scenes, pictures) as an ePub book, against pandoc converting
// the same novel to ePub 2 from the Markdown our Markdown writer makes of it, in the same run. Ours goes
// through the converter registry as an export does; pandoc runs as its own process, so the ratio is of
// wall time. Target: ours at least three times faster.

#include "BenchRatios.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/epub/GeneratedNovel.h"

#include "platform/text/FileWrapper.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const GeneratedNovel& novel()
{
    static const GeneratedNovel made = GeneratedNovel::make(150000);
    return made;
}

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
        qv::Error error;
        qv::RefPtr<qv::FileWrapper> book = QVConverterRegistry::shared().write(QStringLiteral("org.idpf.epub-container"), *novel().builder.text, attributes, &error);
        if (!book) {
            state.SkipWithError("the ePub writer failed");
            return;
        }
        bytes = book->regularFileContents().size();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["words"] = double(novel().words);
}
BENCHMARK(BM_ExportNovelAsEPub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Floor: pandoc turning the Markdown of the same novel into ePub 2.
void BM_PandocMarkdownToEPub2(benchmark::State& state)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) {
        state.SkipWithError("pandoc is not installed (scripts/setup installs it)");
        return;
    }
    qv::Error error;
    qv::RefPtr<qv::FileWrapper> markdown = QVConverterRegistry::shared().write(QStringLiteral("net.daringfireball.markdown"), *novel().builder.text, bookAttributes(), &error);
    QTemporaryDir folder;
    QFile source(folder.filePath(QStringLiteral("novel.md")));
    if (!markdown || !source.open(QIODevice::WriteOnly) || source.write(markdown->regularFileContents()) < 0) {
        state.SkipWithError("the Markdown could not be written");
        return;
    }
    source.close();
    for (auto _ : state) {
        QProcess process;
        process.start(pandoc, { QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"), QStringLiteral("epub2"), QStringLiteral("--metadata"), QStringLiteral("title=The Long Harbour"), QStringLiteral("-o"), folder.filePath(QStringLiteral("novel.epub")), source.fileName() });
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("pandoc failed");
            return;
        }
    }
}
BENCHMARK(BM_PandocMarkdownToEPub2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
