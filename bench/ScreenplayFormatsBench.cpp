// Screenplay formats: reading a 600-scene, 60,000-word Fountain script beside fountain-js parsing the same
// file, and writing the same script as FDX and reading that back, both beside our flat ODF reader on the
// same text.
//
// Our converters run through the converter registry, the path an import or export takes (bytes in, styled
// text and document attributes out, or the reverse). fountain-js runs in node over the same bytes; the
// node script parses the file several times and reports its best parse, leaving node's start-up out. All
// figures are wall time on one thread. The ratios we track are printed at the end: fountain-js against
// our Fountain reader (target: ours at least 5x faster), and FDX writing and reading against the flat ODF
// reader.

#include "BenchInputs.h"
#include "BenchRatios.h"
#include "FlatODFFloor.h"

#include "QVAppKit/odf/ODFDocumentAttributes.h"
#include "QVAppKit/odf/QVOpenDocExporter2.h"
#include "QVAppKit/odf/QVTextStorageODFAdditions.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fountain/QXFountainScript.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextStorage.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

constexpr int Scenes = 600;
constexpr int Words = 60000;

const QString FountainType = QStringLiteral("com.quoteunquoteapps.fountain");
const QString FDXType = QStringLiteral("com.finaldraft.fdx");

struct Script {
    QByteArray fountain;
    QString fountainPath;
    qv::RefPtr<QVStyledTextStorage> text;
    qv::ValueDictionary attributes;
    QByteArray fdx;
    QByteArray odf;
    int words { 0 };
};

// Scenes of about 100 words: a heading, action, two exchanges of dialogue (one with a parenthetical and an
// emphasised word), now and then a transition.
QByteArray generatedFountain(int* wordCount)
{
    static const char* vocabulary[] = { "the", "rain", "keeps", "falling", "on", "Anna", "and", "her", "old", "car", "while", "Ben", "waits", "by", "door", "quietly" };
    static const char* places[] = { "KITCHEN", "GARDEN", "OFFICE", "HARBOUR", "CAR", "STATION", "ROOF", "HALL" };
    int words = 0;
    int next = 0;
    const auto sentence = [&](int count) {
        QString text;
        for (int w = 0; w < count; ++w) {
            if (w)
                text += u' ';
            text += QString::fromLatin1(vocabulary[next++ % 16]);
        }
        words += count;
        return text + u'.';
    };
    QString script = QStringLiteral("Title: The Long Rain\nAuthor: A. Writer\n\n");
    for (int s = 0; s < Scenes; ++s) {
        script += QStringLiteral("%1. %2 - %3\n\n").arg(s % 3 ? QStringLiteral("INT") : QStringLiteral("EXT"), QString::fromLatin1(places[s % 8]), s % 2 ? QStringLiteral("NIGHT") : QStringLiteral("DAY"));
        words += 4;
        script += sentence(27) + u' ' + sentence(14) + QStringLiteral("\n\nANNA\n") + sentence(18) + QStringLiteral(" *Now*.\n\nBEN (V.O.)\n(softly)\n") + sentence(16) + QStringLiteral("\n\n");
        words += 5;
        script += QStringLiteral("ANNA\n") + sentence(15) + QStringLiteral("\n\n");
        words += 1;
        if (s % 10 == 9) {
            script += QStringLiteral("CUT TO:\n\n");
            words += 2;
        }
    }
    *wordCount = words;
    return script.toUtf8();
}

const Script& script()
{
    static const Script made = [] {
        Script script;
        script.fountain = generatedFountain(&script.words);
        static QTemporaryDir folder;
        script.fountainPath = folder.filePath(QStringLiteral("script.fountain"));
        QFile file(script.fountainPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(script.fountain);
        const auto read = QVConverterRegistry::shared().read(FountainType, script.fountain, nullptr);
        if (!read)
            return script;
        script.text = read->textStorage;
        script.attributes = read->documentAttributes;
        if (const qv::RefPtr<qv::FileWrapper> fdx = QVConverterRegistry::shared().write(FDXType, *script.text, script.attributes, nullptr))
            script.fdx = fdx->regularFileContents();
        QVOpenDocExporter2 writer;
        script.odf = writer.ODFFromAttributedString(*script.text, qv::Range(0, script.text->length()), script.attributes).value_or(QByteArray());
        return script;
    }();
    return made;
}

void BM_ReadFountainScript(benchmark::State& state)
{
    const Script& data = script();
    qint64 characters = 0;
    for (auto _ : state) {
        qv::Error error;
        const auto read = QVConverterRegistry::shared().read(FountainType, data.fountain, &error);
        if (!read) {
            state.SkipWithError(("the Fountain reader failed: " + error.localizedFailureReason()).toUtf8().constData());
            return;
        }
        characters = read->textStorage->length();
    }
    state.counters["characters"] = double(characters);
    state.counters["words"] = double(data.words);
    state.counters["bytes"] = double(data.fountain.size());
}
BENCHMARK(BM_ReadFountainScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

// The step of our reader that matches what fountain-js does: the text split into typed elements (the
// rest of a read builds the styled text, its outline and its style sheet). Reported, no target.
void BM_ParseFountainElements(benchmark::State& state)
{
    const Script& data = script();
    qint64 elements = 0;
    for (auto _ : state)
        elements = QXFountainScript::parse(QString::fromUtf8(data.fountain)).elements.size();
    state.counters["elements"] = double(elements);
}
BENCHMARK(BM_ParseFountainElements)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

// fountain-js parsing the same bytes: node reads the file once and parses it several times; the best parse
// is the iteration's time.
void BM_FountainJsParse(benchmark::State& state)
{
    const Script& data = script();
    const std::optional<QString> node = qvbench::requireTool(state, QStringLiteral("node"));
    const QString package = QStringLiteral(QV_BENCH_SOURCE_DIR "/../tools/node/node_modules/fountain-js");
    if (!node)
        return;
    if (!QFile::exists(package + QStringLiteral("/package.json"))) {
        state.SkipWithError("fountain-js is missing (scripts/setup installs it into tools/node)");
        return;
    }
    const QString program = QStringLiteral(
        "const { Fountain } = require(process.argv[1]);"
        "const text = require('fs').readFileSync(process.argv[2], 'utf8');"
        "let best = Infinity, tokens = 0;"
        "for (let i = 0; i < 5; ++i) { const t = process.hrtime.bigint(); tokens = new Fountain().parse(text, true).tokens.length;"
        "  best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e9); }"
        "process.stdout.write(best + ' ' + tokens);");
    double tokens = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> output = qvbench::runTool(state, *node, { QStringLiteral("-e"), program, package, data.fountainPath });
        if (!output)
            return;
        const QStringList parts = QString::fromUtf8(*output).split(u' ');
        state.SetIterationTime(parts.value(0).toDouble());
        tokens = parts.value(1).toDouble();
    }
    state.counters["tokens"] = tokens;
}
BENCHMARK(BM_FountainJsParse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);

void BM_WriteFDXScript(benchmark::State& state)
{
    const Script& data = script();
    if (!data.text) {
        state.SkipWithError("the script did not read");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        const qv::RefPtr<qv::FileWrapper> file = QVConverterRegistry::shared().write(FDXType, *data.text, data.attributes, nullptr);
        if (!file) {
            state.SkipWithError("the FDX writer failed");
            return;
        }
        bytes = file->regularFileContents().size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteFDXScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

void BM_ReadFDXScript(benchmark::State& state)
{
    const Script& data = script();
    qint64 characters = 0;
    for (auto _ : state) {
        qv::Error error;
        const auto read = QVConverterRegistry::shared().read(FDXType, data.fdx, &error);
        if (!read) {
            state.SkipWithError(("the FDX reader failed: " + error.localizedFailureReason()).toUtf8().constData());
            return;
        }
        characters = read->textStorage->length();
    }
    state.counters["characters"] = double(characters);
    state.counters["bytes"] = double(data.fdx.size());
}
BENCHMARK(BM_ReadFDXScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

// The floor: our flat ODF reader on the same text.
void BM_ReadODFScript(benchmark::State& state)
{
    qvbench::readFlatODF(state, script().odf, QStringLiteral("script.fodt"));
}
BENCHMARK(BM_ReadODFScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_ReadFountainScript", "BM_FountainJsParse", "our Fountain reader / fountain-js parse", 0.2, true },
        { "BM_ParseFountainElements", "BM_FountainJsParse", "our Fountain parse into elements / fountain-js parse", 0, true },
        { "BM_WriteFDXScript", "BM_ReadODFScript", "FDX write / our flat ODF reader", 0, true },
        { "BM_ReadFDXScript", "BM_ReadODFScript", "FDX read / our flat ODF reader", 0, true } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
