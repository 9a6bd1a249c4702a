// Screenplay formats: reading Fountain scripts beside fountain-js parsing the same files, and writing a
// script as FDX and reading that back, both beside our flat ODF reader on the same text.
//
// The Fountain scripts: a generated one of 600 scenes and 60,000 words, then the Fountain files of the peer
// corpus (scripts written by other programs, in "shared/corpus/peers/fountain" above the checkout) when it
// is there. Our reader runs through the converter registry, the path an import takes (bytes in, styled text
// and document attributes out). fountain-js runs in node, single-threaded, over the same file; the node
// script parses it several times (enough to last a few milliseconds for a small file) and reports its best
// parse, leaving node's start-up out. Both sides are timed in CPU time of the thread that parses, which a
// shared machine disturbs far less than wall time, and in pairs: each repetition takes our best read just
// before and just after fountain-js's best parse. The ratios we track are printed at the end: our Fountain
// reader against fountain-js for every script, median and least of three pairs (target: ours at least 5x
// faster on full-length scripts, from 32 KB on; smaller ones are reported), and FDX writing and reading
// against the flat ODF reader. A peer script that fountain-js itself rejects is read by ours alone and
// labelled so; the generated script must parse on both sides.

#include "BenchRegistration.h"
#include "BenchInputs.h"
#include "BenchRatios.h"
#include "FlatODFFloor.h"
#include "PairedRatio.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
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

#include <limits>
#include <optional>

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
        const auto read = QVConverterRegistry::shared().read(FountainType, script.fountain);
        if (!read)
            return script;
        script.text = read->textStorage;
        script.attributes = read->documentAttributes;
        if (const auto fdx = QVConverterRegistry::shared().write(FDXType, *script.text, script.attributes))
            script.fdx = (*fdx)->regularFileContents();
        QVOpenDocExporter2 writer;
        script.odf = writer.ODFFromAttributedString(*script.text, qv::Range(0, script.text->length()), script.attributes).value_or(QByteArray());
        return script;
    }();
    return made;
}

// Scripts from this size on are held to the target against fountain-js.
constexpr qsizetype FullLengthScriptBytes = 32 * 1024;

struct FountainScript {
    std::string name;
    QByteArray bytes;
    QString path; // the file fountain-js reads
    bool peer = false; // from the peer corpus, written by other programs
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
                list.push_back({ file.completeBaseName().toStdString(), input.readAll(), file.filePath(), true });
        }
        return list;
    }();
    return scripts;
}

// Our reader's least CPU time per read over enough reads to last a tenth of a second (three at least);
// nothing when it fails.
std::optional<double> bestRead(benchmark::State& state, const FountainScript& data, qint64* characters)
{
    double best = std::numeric_limits<double>::infinity();
    double spent = 0;
    for (int reads = 0; reads < 3 || spent < 0.1; ++reads) {
        const double start = qvbench::threadCPUSeconds();
        const auto read = QVConverterRegistry::shared().read(FountainType, data.bytes);
        const double time = qvbench::threadCPUSeconds() - start;
        if (!read) {
            state.SkipWithError(("the Fountain reader failed: " + read.error().localizedFailureReason()).toUtf8().constData());
            return std::nullopt;
        }
        *characters = read->textStorage->length();
        best = std::min(best, time);
        spent += time;
    }
    return best;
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
QV_BENCHMARK(BM_ParseFountainElements)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3)->ReportAggregatesOnly(false);

// fountain-js parsing the same file: node reads it once and parses it in five rounds of enough parses to
// last a few milliseconds; the best round's CPU time per parse counts. A peer file that fountain-js
// rejects (it throws) has no floor: `rejected` is set, and the case is not ended in an error.
std::optional<double> bestFountainJsParse(benchmark::State& state, const FountainScript& data, double* tokens, bool* rejected)
{
    const std::optional<QString> node = qvbench::requireTool(state, QStringLiteral("node"));
    const QString package = QStringLiteral(QV_BENCH_SOURCE_DIR "/../tools/node/node_modules/fountain-js");
    if (!node)
        return std::nullopt;
    if (!QFile::exists(package + QStringLiteral("/package.json"))) {
        state.SkipWithError("fountain-js is missing (scripts/setup installs it into tools/node)");
        return std::nullopt;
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
    const qvbench::ToolRun run = qvbench::runToolOnce(*node, { QStringLiteral("--single-threaded"), QStringLiteral("-e"), program, package, data.path });
    if (!run.output) {
        if (data.peer && run.rejected)
            *rejected = true;
        else
            state.SkipWithError(run.failure.toUtf8().constData());
        return std::nullopt;
    }
    const QStringList parts = QString::fromUtf8(*run.output).split(u' ');
    *tokens = parts.value(1).toDouble();
    return parts.value(0).toDouble();
}

// One pair per repetition: our best read just before and just after fountain-js's best parse, so that both
// sides see the machine as it is at that moment; the repetition's time is ours, its "ratio" ours to theirs.
void compareWithFountainJs(benchmark::State& state, const FountainScript& data)
{
    qint64 characters = 0;
    double tokens = 0;
    double theirs = 0;
    double ratio = 0;
    for (auto _ : state) {
        const std::optional<double> before = bestRead(state, data, &characters);
        bool rejected = false;
        const std::optional<double> parse = before ? bestFountainJsParse(state, data, &tokens, &rejected) : std::nullopt;
        if (rejected) {
            // Our read is still measured and reported; there is no ratio to print.
            state.SetIterationTime(*before);
            state.SetLabel("fountain-js rejects this file: our read alone");
            continue;
        }
        const std::optional<double> after = parse ? bestRead(state, data, &characters) : std::nullopt;
        if (!after)
            return;
        const double ours = std::min(*before, *after);
        state.SetIterationTime(ours);
        theirs = *parse;
        ratio = ours / theirs;
    }
    if (ratio > 0)
        state.counters["ratio"] = ratio;
    state.counters["fountain-js ms"] = theirs * 1e3;
    state.counters["characters"] = double(characters);
    state.counters["tokens"] = tokens;
    state.counters["bytes"] = double(data.bytes.size());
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
        const auto file = QVConverterRegistry::shared().write(FDXType, *data.text, data.attributes);
        if (!file) {
            state.SkipWithError("the FDX writer failed");
            return;
        }
        bytes = (*file)->regularFileContents().size();
    }
    state.counters["bytes"] = double(bytes);
}
QV_BENCHMARK(BM_WriteFDXScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

void BM_ReadFDXScript(benchmark::State& state)
{
    const Script& data = script();
    qint64 characters = 0;
    for (auto _ : state) {
        const auto read = QVConverterRegistry::shared().read(FDXType, data.fdx);
        if (!read) {
            state.SkipWithError(("the FDX reader failed: " + read.error().localizedFailureReason()).toUtf8().constData());
            return;
        }
        characters = read->textStorage->length();
    }
    state.counters["characters"] = double(characters);
    state.counters["bytes"] = double(data.fdx.size());
}
QV_BENCHMARK(BM_ReadFDXScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

// The floor: our flat ODF reader on the same text.
void BM_ReadODFScript(benchmark::State& state)
{
    qvbench::readFlatODF(state, script().odf, QStringLiteral("script.fodt"));
}
QV_BENCHMARK(BM_ReadODFScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<qvbench::PairedRatio> paired;
    for (const FountainScript& data : fountainScripts()) {
        const std::string name = "BM_FountainVsFountainJs/" + data.name;
        qvbench::Registration(name, [&data](benchmark::State& state) { compareWithFountainJs(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
        // Small files are reported without a target: a read's fixed cost (a new style sheet, master page
        // and text) outweighs their parse.
        const double target = data.bytes.size() >= FullLengthScriptBytes ? 0.2 : 0;
        paired.push_back({ name, "our Fountain reader / fountain-js parse, " + data.name, target });
    }
    qvbench::PairedRatioReporter reporter({ { "BM_WriteFDXScript", "BM_ReadODFScript", "FDX write / our flat ODF reader", 0, true },
                                              { "BM_ReadFDXScript", "BM_ReadODFScript", "FDX read / our flat ODF reader", 0, true } },
        std::move(paired));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
