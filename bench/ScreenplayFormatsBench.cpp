// Screenplay formats: reading Fountain scripts beside fountain-js parsing the same files, and writing a
// script as FDX and reading that back, both beside our flat ODF reader on the same text.
//
// The Fountain scripts: a generated one of 600 scenes and 60,000 words, then the Fountain files of the peer
// corpus (scripts written by other programs, in "shared/corpus/peers/fountain" above the checkout) when it
// is there. Our reader runs through the converter registry, the path an import takes (bytes in, styled text
// and document attributes out). fountain-js runs in node, single-threaded, over the same file; the node
// script parses it several times (enough to last a few milliseconds for a small file) and reports its best
// parse, leaving node's start-up out. Both sides are timed in CPU time of the thread that parses, which
// a shared machine disturbs far less than wall time; the ratios print them under "wall time", the column
// the two share. The ratios we track are printed at the end: our Fountain reader against fountain-js for
// every script (target: ours at least 5x faster), and FDX writing and reading against the flat ODF reader.

#include "BenchInputs.h"
#include "BenchRatios.h"
#include "FlatODFFloor.h"
#include "PairedRatio.h"

#include "QVAppKit/odf/ODFDocumentAttributes.h"
#include "QVAppKit/odf/QVOpenDocExporter2.h"
#include "QVAppKit/odf/QVTextStorageODFAdditions.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fountain/QXFountainScript.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextStorage.h"

#include <QDir>
#include <QFileInfo>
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

struct FountainScript {
    std::string name;
    QByteArray bytes;
    QString path; // the file fountain-js reads
};

// The peer corpus's folder of Fountain files, searched upwards from the benchmarks' source folder.
QString peerFountainFolder()
{
    QDir dir(QStringLiteral(QV_BENCH_SOURCE_DIR));
    for (int level = 0; level < 4 && dir.cdUp(); ++level) {
        if (dir.exists(QStringLiteral("shared/corpus/peers/fountain")))
            return dir.filePath(QStringLiteral("shared/corpus/peers/fountain"));
    }
    return QString();
}

// The generated script first, then every peer script, by file name.
const std::vector<FountainScript>& fountainScripts()
{
    static const std::vector<FountainScript> scripts = [] {
        std::vector<FountainScript> list { { "generated", script().fountain, script().fountainPath } };
        const QString folder = peerFountainFolder();
        if (folder.isEmpty()) {
            std::fprintf(stderr, "The peer corpus was not found above %s: the generated script only.\n", QV_BENCH_SOURCE_DIR);
            return list;
        }
        for (const QFileInfo& file : QDir(folder).entryInfoList({ QStringLiteral("*.fountain") }, QDir::Files, QDir::Name)) {
            QFile input(file.filePath());
            if (input.open(QIODevice::ReadOnly))
                list.push_back({ file.completeBaseName().toStdString(), input.readAll(), file.filePath() });
        }
        return list;
    }();
    return scripts;
}

void readFountainScript(benchmark::State& state, const FountainScript& data)
{
    qint64 characters = 0;
    for (auto _ : state) {
        const double start = qvbench::threadCPUSeconds();
        qv::Error error;
        const auto read = QVConverterRegistry::shared().read(FountainType, data.bytes, &error);
        state.SetIterationTime(qvbench::threadCPUSeconds() - start);
        if (!read) {
            state.SkipWithError(("the Fountain reader failed: " + error.localizedFailureReason()).toUtf8().constData());
            return;
        }
        characters = read->textStorage->length();
    }
    state.counters["characters"] = double(characters);
    state.counters["bytes"] = double(data.bytes.size());
}

// The step of our reader that matches what fountain-js does: the text split into typed elements (the
// rest of a read builds the styled text, its outline and its style sheet). Reported, no target.
void BM_ParseFountainElements(benchmark::State& state)
{
    const Script& data = script();
    qint64 elements = 0;
    for (auto _ : state) {
        const double start = qvbench::threadCPUSeconds();
        elements = QXFountainScript::parse(QString::fromUtf8(data.fountain)).elements.size();
        state.SetIterationTime(qvbench::threadCPUSeconds() - start);
    }
    state.counters["elements"] = double(elements);
    state.counters["words"] = double(data.words);
}
BENCHMARK(BM_ParseFountainElements)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3)->ReportAggregatesOnly(false);

// fountain-js parsing the same file: node reads it once and parses it in five rounds of enough parses to
// last a few milliseconds; the best round's CPU time per parse is the iteration's time.
void parseWithFountainJs(benchmark::State& state, const FountainScript& data)
{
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
        "const parses = Math.max(1, Math.min(1000, Math.ceil(1000000 / text.length)));"
        "let best = Infinity, tokens = 0;"
        "for (let round = 0; round < 5; ++round) { const start = process.cpuUsage();"
        "  for (let i = 0; i < parses; ++i) tokens = new Fountain().parse(text, true).tokens.length;"
        "  const used = process.cpuUsage(start); best = Math.min(best, (used.user + used.system) / 1e6 / parses); }"
        "process.stdout.write(best + ' ' + tokens);");
    double tokens = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> output = qvbench::runTool(state, *node, { QStringLiteral("--single-threaded"), QStringLiteral("-e"), program, package, data.path });
        if (!output)
            return;
        const QStringList parts = QString::fromUtf8(*output).split(u' ');
        state.SetIterationTime(parts.value(0).toDouble());
        tokens = parts.value(1).toDouble();
    }
    state.counters["tokens"] = tokens;
}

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
    std::vector<qvbench::Ratio> ratios;
    for (const FountainScript& data : fountainScripts()) {
        const std::string read = "BM_ReadFountainScript/" + data.name;
        const std::string parse = "BM_FountainJsParse/" + data.name;
        benchmark::RegisterBenchmark(read.c_str(), [&data](benchmark::State& state) { readFountainScript(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
        benchmark::RegisterBenchmark(parse.c_str(), [&data](benchmark::State& state) { parseWithFountainJs(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
        ratios.push_back({ read, parse, "our Fountain reader / fountain-js parse, " + data.name + " (CPU time of each)", 0.2, true });
    }
    ratios.push_back({ "BM_ParseFountainElements", "BM_FountainJsParse/generated", "our Fountain parse into elements / fountain-js parse, generated", 0, true });
    ratios.push_back({ "BM_WriteFDXScript", "BM_ReadODFScript", "FDX write / our flat ODF reader", 0, true });
    ratios.push_back({ "BM_ReadFDXScript", "BM_ReadODFScript", "FDX read / our flat ODF reader", 0, true });
    qvbench::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
