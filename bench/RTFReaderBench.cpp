// Reading a whole novel from RTF, beside pandoc reading the same file to plain text and beside our flat
// ODF reader reading the same novel.
//
// The novel (BenchInputs.h): 150,000 words in chapters of scenes, body paragraphs with italic and bold
// words, in the default style sheet, written once by our RTF writer and once by our flat ODF writer. Our
// reader runs as an import does, through the converter registry (bytes to a styled text storage with its
// document attributes). pandoc runs as the program a user would run ("pandoc -f rtf -t plain"), reading
// the file from disk; its time is wall time, so every figure here is wall time, the least of the
// repetitions. The figures we track are printed at the end: our reader against pandoc (target: at least
// 10x faster) and against our flat ODF reader.

#include "BenchRegistration.h"
#include "BenchInputs.h"
#include "BenchRatios.h"
#include "FlatODFFloor.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "platform/text/TextStorage.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

const QString RTFType = QStringLiteral("public.rtf");

struct Novel {
    QByteArray rtf;
    QByteArray odf;
    QString rtfPath;
};

const Novel& novel()
{
    static const Novel written = [] {
        const GeneratedNovel& generated = qvbench::novel();
        const qv::ValueDictionary attributes = generated.builder.documentAttributes();
        Novel novel;
        novel.rtf = QVRTFWriter::dataFromAttributedString(*generated.builder.text, &attributes).value_or(QByteArray());
        QVOpenDocExporter2 writer;
        novel.odf = writer.ODFFromAttributedString(*generated.builder.text, qv::Range(0, generated.builder.text->length()), attributes).value_or(QByteArray());
        static QTemporaryDir folder;
        novel.rtfPath = folder.filePath(QStringLiteral("novel.rtf"));
        QFile file(novel.rtfPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(novel.rtf);
        return novel;
    }();
    return written;
}

void BM_ReadRTFNovel(benchmark::State& state)
{
    const Novel& data = novel();
    qint64 characters = 0;
    for (auto _ : state) {
        const auto read = QVConverterRegistry::shared().read(RTFType, data.rtf);
        if (!read) {
            state.SkipWithError(("the reader failed: " + read.error().localizedFailureReason()).toUtf8().constData());
            return;
        }
        characters = read->textStorage->length();
    }
    state.counters["characters"] = double(characters);
    state.counters["bytes"] = double(data.rtf.size());
    state.SetBytesProcessed(state.iterations() * data.rtf.size());
}
QV_BENCHMARK(BM_ReadRTFNovel)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

// The floor from outside: pandoc reading the same file to plain text.
void BM_PandocRTFToPlain(benchmark::State& state)
{
    const Novel& data = novel();
    const std::optional<QString> pandoc = qvbench::requireTool(state, QStringLiteral("pandoc"));
    if (!pandoc)
        return;
    qint64 characters = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> text = qvbench::runTool(state, *pandoc, { QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("plain"), data.rtfPath });
        if (!text)
            return;
        characters = text->size();
    }
    state.counters["output bytes"] = double(characters);
    state.SetBytesProcessed(state.iterations() * data.rtf.size());
}
QV_BENCHMARK(BM_PandocRTFToPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);

// Our own reader of the native format on the same novel.
void BM_ReadODFNovel(benchmark::State& state)
{
    qvbench::readFlatODF(state, novel().odf, QStringLiteral("novel.fodt"));
}
QV_BENCHMARK(BM_ReadODFNovel)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_ReadRTFNovel", "BM_PandocRTFToPlain", "our RTF reader / pandoc -t plain", 0.1, true },
        { "BM_ReadRTFNovel", "BM_ReadODFNovel", "our RTF reader / our flat ODF reader", 0, true } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
