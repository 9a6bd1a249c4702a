// Exporting one long paragraph full of style runs as Rich Text, the way File ▸ Export… and the export
// action do it: a Fountain line of 500, 2,000 and 10,000 times "word *emph* _u_ " (the last 160 KB with
// 10,000 emphasis runs) read as the program reads it, then handed to the RTF export action loaded from its
// module. The writer is linear in its runs, so four times the runs take at most 1.5 times four times as
// long (6x), and five times the runs at most 1.5 times five times as long (7.5x).

#include "BenchRegistration.h"
#include "RatiosMain.h"

#include "QVWP/actions/QVAction.h"
#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString FountainType = QStringLiteral("com.quoteunquoteapps.fountain");
const QString RTFType = QStringLiteral("public.rtf");

void BM_ExportLongParagraphAsRTF(benchmark::State& state)
{
    QByteArray line;
    for (qint64 repeat = 0; repeat < state.range(0); ++repeat)
        line += "word *emph* _u_ ";
    const auto read = QVConverterRegistry::shared().read(FountainType, line + '\n');
    if (!read) {
        state.SkipWithError(("the Fountain reader failed: " + read.error().localizedFailureReason()).toUtf8().constData());
        return;
    }
    QTemporaryDir folder;
    qv::Ref<qv::UserDefaults> defaults = qv::make<qv::UserDefaults>(folder.filePath(QStringLiteral("bench.defaults")));
    QVActionRegistry actions(QVConverterRegistry::shared(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/Automator")), *defaults);
    const qv::ValueDictionary entry { { QVActionTextStorageKey, qv::Value(read->textStorage) },
        { QVActionDocumentAttributesKey, qv::Value(read->documentAttributes) } };
    const QString written = folder.filePath(QStringLiteral("paragraph.rtf"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(written);
        qv::RefPtr<QVAction> exporter = actions.preferredActionForConversionToUTI(RTFType);
        state.ResumeTiming();
        if (!exporter || exporter->className() != QLatin1String("RTFExportAction")) {
            state.SkipWithError("the RTF export action is not installed");
            return;
        }
        exporter->setOption(QStringLiteral("newFileFolderPath"), folder.path());
        exporter->setOption(QStringLiteral("newFileName"), QStringLiteral("paragraph.rtf"));
        qv::Error error;
        if (!exporter->runWithInput(qv::ValueArray { entry }, &error)) {
            state.SkipWithError(("the export failed: " + error.localizedDescription()).toUtf8().constData());
            return;
        }
    }
    if (QFileInfo(written).size() <= line.size()) {
        state.SkipWithError("the RTF file does not hold the paragraph");
        return;
    }
    state.counters["characters"] = double(read->textStorage->length());
    state.counters["bytes"] = double(QFileInfo(written).size());
}
QV_BENCHMARK(BM_ExportLongParagraphAsRTF)->SmokeAtSmallestSize()->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return qvbench::runWithRatios(argc, argv,
        { { "BM_ExportLongParagraphAsRTF/2000", "BM_ExportLongParagraphAsRTF/500", "one paragraph as RTF, 2,000 / 500 style runs (linear: 4x)", 6 },
            { "BM_ExportLongParagraphAsRTF/10000", "BM_ExportLongParagraphAsRTF/2000", "one paragraph of 160 KB as RTF, 10,000 / 2,000 style runs (linear: 5x)", 7.5 } });
}
