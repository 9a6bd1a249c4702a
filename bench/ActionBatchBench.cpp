// quorvel-action converting 200 RTF files (pieces of the generated novel of BenchInputs.h, about 750 words
// each) to HTML on all cores, against the same conversions run in this process one file after another
// (the RTF reader, then the HTML writer, called as the actions call them), and
// against pandoc converting the same files one by one. quorvel-action and pandoc run as processes, so
// the ratios are of wall time. Targets: the batch at most half the time of the one-by-one conversion
// in process, and at most a third of pandoc's.

#include "BenchRegistration.h"
#include "BenchInputs.h"
#include "RatiosMain.h"

#include "QVWP/actions/QVConverterActions.h"
#include "QVWP/converters/QVConverterRegistry.h"

#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int fileCount = 200;

// The 200 RTF files, made once.
struct Batch {
    QTemporaryDir folder;
    QStringList files;

    Batch()
    {
        const qv::AttributedString& text = *qvbench::novel().builder.text;
        const qint64 piece = text.length() / fileCount;
        for (int index = 0; index < fileCount; ++index) {
            const qv::Range range = text.paragraphRangeForRange({ index * piece, std::min<qint64>(piece, text.length() - index * piece) });
            const QString path = folder.filePath(QStringLiteral("piece-%1.rtf").arg(index, 3, 10, QLatin1Char('0')));
            if (QVConverterActions::writeText(QVConverterRegistry::shared(), QStringLiteral("public.rtf"), *text.attributedSubstringFromRange(range),
                    qvbench::novel().builder.documentAttributes(), path, nullptr))
                files.append(path);
        }
    }
};

const Batch& batch()
{
    static const Batch made;
    return made;
}

void BM_QuorvelActionBatchOnAllCores(benchmark::State& state)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvel-action"));
    QTemporaryDir out;
    QStringList arguments { QStringLiteral("run"), QStringLiteral("RTFImportAction") };
    arguments << batch().files << QStringLiteral("--to") << QStringLiteral("html") << QStringLiteral("--output") << out.path() << QStringLiteral("--overwrite");
    for (auto _ : state) {
        const std::optional<QByteArray> written = qvbench::runTool(state, program, arguments);
        if (!written)
            return;
        if (written->count('\n') != fileCount) {
            state.SkipWithError("quorvel-action did not write every file");
            return;
        }
    }
    state.counters["files"] = fileCount;
}
QV_BENCHMARK(BM_QuorvelActionBatchOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);

// Floor: the same conversions in this process, one file after another.
void BM_ConvertInProcessOneByOne(benchmark::State& state)
{
    QTemporaryDir out;
    const QVConverterRegistry& converters = QVConverterRegistry::shared();
    for (auto _ : state) {
        for (const QString& path : batch().files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("a file could not be read");
                return;
            }
            std::optional<QVImportedText> read = QVConverterActions::readText(converters, QStringLiteral("public.rtf"), file.readAll(), nullptr);
            const QString target = QDir(out.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".html"));
            if (!read || !QVConverterActions::writeText(converters, QStringLiteral("public.html"), *read->text, read->documentAttributes, target, nullptr)) {
                state.SkipWithError("a conversion failed");
                return;
            }
        }
    }
}
QV_BENCHMARK(BM_ConvertInProcessOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);

// Floor: pandoc on the same files, one process per file.
void BM_PandocOneByOne(benchmark::State& state)
{
    const std::optional<QString> pandoc = qvbench::requireTool(state, QStringLiteral("pandoc"));
    if (!pandoc)
        return;
    QTemporaryDir out;
    for (auto _ : state) {
        for (const QString& path : batch().files) {
            if (!qvbench::runTool(state, *pandoc, { QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("html"), QStringLiteral("-o"), QDir(out.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".html")), path }))
                return;
        }
    }
}
QV_BENCHMARK(BM_PandocOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1)->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv)
{
    return qvbench::runWithRatios(argc, argv,
        { { "BM_QuorvelActionBatchOnAllCores", "BM_ConvertInProcessOneByOne", "quorvel-action on all cores / in process one by one", 0.5, true },
            { "BM_QuorvelActionBatchOnAllCores", "BM_PandocOneByOne", "quorvel-action on all cores / pandoc one by one", 1.0 / 3, true } });
}
