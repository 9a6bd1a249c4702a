// Reading RTF files with long style sheets: the time per style must stay flat from 1,000 to 16,000
// styles. Each file holds N styles as a word processor writes them (numbers, parents in short chains,
// next styles, paragraph and font properties, a name) and a body of N paragraphs, one in each style.
//
// The floor is a plain tokenizer pass over the same bytes: control words with their parameters, groups
// and text runs, counted and nothing else. The figures we track are printed at the end: our reader against
// the floor at each size (a flat ratio is a linear reader) and the largest size against the smallest
// (16 times the styles: at most 24 times the time).
//
// Format ▸ Import Styles… of such a file's paragraph styles, at 1,000 and 2,000 styles, into a text's sheet
// that already holds styles of the same names with other spacing (the text the file was written from,
// edited since): each style's name is in use, so it is made unique (or, with "replace duplicates", the
// old style is replaced), as `QVStyleImportUndo` does for the import panel. The larger import may take at
// most 1.5 times twice the smaller one's.

#include "BenchRegistration.h"
#include "BenchRatios.h"

#include "QVAppKit/model/styles/import/QVStyleImportUndo.h"
#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/UndoManager.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Style numbers from 1000 on (222 names no style); every tenth style starts a new chain from style 0.
QByteArray stylesheetDocument(int count)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}\n"
                     "{\\stylesheet{\\s0\\ql\\widctlpar\\f0\\fs24\\lang1033 Normal;}\n";
    const auto number = [](int i) { return QByteArray::number(1000 + i); };
    for (int i = 1; i < count; ++i) {
        const QByteArray parent = i % 10 == 1 ? QByteArray("0") : number(i - 1);
        rtf += "{\\s" + number(i) + "\\sbasedon" + parent + "\\snext" + number(i) + "\\ql\\li" + QByteArray::number(i % 7 * 20)
            + "\\ri0\\sa120\\widctlpar\\f" + QByteArray::number(i % 2) + "\\fs" + QByteArray::number(20 + i % 8) + "\\lang1033 Style " + QByteArray::number(i) + ";}\n";
    }
    rtf += "}\n";
    for (int i = 1; i < count; ++i)
        rtf += "\\pard\\plain\\s" + number(i) + " A paragraph in style " + QByteArray::number(i) + ".\\par\n";
    rtf += "}";
    return rtf;
}

const QByteArray& document(int count)
{
    static std::map<int, QByteArray> documents;
    auto [entry, inserted] = documents.try_emplace(count);
    if (inserted)
        entry->second = stylesheetDocument(count);
    return entry->second;
}

void setCounters(benchmark::State& state, const QByteArray& data)
{
    state.counters["per style"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = double(data.size());
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_ReadStylesheet(benchmark::State& state)
{
    const QByteArray& data = document(int(state.range(0)));
    for (auto _ : state) {
        auto reader = qv::make<QVRTFDocument>();
        qv::Error error;
        if (!reader->initWithData(data, &error)) {
            state.SkipWithError(error.localizedFailureReason().toUtf8().constData());
            return;
        }
        if (!reader->stylesheet() || reader->stylesheet()->styles().size() != state.range(0)) {
            state.SkipWithError("the style sheet was not read whole");
            return;
        }
        benchmark::DoNotOptimize(reader->textStorage());
    }
    setCounters(state, data);
}
QV_BENCHMARK(BM_ReadStylesheet)->SmokeAtSmallestSize()->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

// The floor: every byte looked at once, control words split into name and parameter.
void BM_TokenizeStylesheet(benchmark::State& state)
{
    const QByteArray& data = document(int(state.range(0)));
    for (auto _ : state) {
        qint64 words = 0, groups = 0, texts = 0, parameters = 0;
        const char* at = data.constData();
        const char* end = at + data.size();
        while (at < end) {
            const char c = *at;
            if (c == '{' || c == '}') {
                ++groups;
                ++at;
            } else if (c == '\\') {
                ++at;
                while (at < end && ((*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z')))
                    ++at;
                qint64 value = 0;
                while (at < end && (*at == '-' || (*at >= '0' && *at <= '9')))
                    value = value * 10 + (*at++ & 15);
                parameters += value;
                if (at < end && *at == ' ')
                    ++at;
                ++words;
            } else if (c == '\n' || c == '\r') {
                ++at;
            } else {
                while (at < end && *at != '\\' && *at != '{' && *at != '}' && *at != '\n')
                    ++at;
                ++texts;
            }
        }
        benchmark::DoNotOptimize(words + groups + texts + parameters);
    }
    setCounters(state, data);
}
QV_BENCHMARK(BM_TokenizeStylesheet)->SmokeAtSmallestSize()->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

qv::RefPtr<QVRTFDocument> readDocument(int count)
{
    auto reader = qv::make<QVRTFDocument>();
    qv::Error error;
    if (!reader->initWithData(document(count), &error) || !reader->stylesheet())
        return nullptr;
    return reader;
}

void BM_ImportStyles(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool replace = state.range(1) != 0;
    const qv::RefPtr<QVRTFDocument> source = readDocument(count);
    if (!source) {
        state.SkipWithError("the file's styles could not be read");
        return;
    }
    // What the import panel offers and selects: the paragraph styles.
    QVStyleList offered;
    for (const qv::Ref<QVStyle>& style : source->stylesheet()->styles()) {
        if (style->isParagraphStyle())
            offered.append(style);
    }
    for (auto _ : state) {
        state.PauseTiming();
        const qv::RefPtr<QVRTFDocument> text = readDocument(count);
        if (!text) {
            state.SkipWithError("the text's styles could not be read");
            return;
        }
        QVStylesheet& sheet = *text->stylesheet();
        for (const qv::Ref<QVStyle>& style : sheet.styles())
            style->setParagraphSpacingBefore(style->paragraphSpacingBefore() + 6);
        const qsizetype before = sheet.styles().size();
        const qv::Ref<qv::UndoManager> undo = qv::make<qv::UndoManager>();
        state.ResumeTiming();
        const qv::ValueDictionary imported = QVStyleImportUndo::importStyles(sheet, offered, replace, *undo);
        state.PauseTiming();
        const qsizetype expected = replace ? before + 1 : before + offered.size();
        if (imported.size() != offered.size() || sheet.styles().size() != expected) {
            state.SkipWithError("the styles were not all imported");
            return;
        }
        state.ResumeTiming();
    }
}
QV_BENCHMARK(BM_ImportStyles)->SmokeAtSmallestSize()->Args({ 1000, 0 })->Args({ 2000, 0 })->Args({ 1000, 1 })->Args({ 2000, 1 })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<qvbench::Ratio> ratios;
    for (const char* size : { "1000", "2000", "4000", "8000", "16000" })
        ratios.push_back({ std::string("BM_ReadStylesheet/") + size, std::string("BM_TokenizeStylesheet/") + size, std::string("reader / tokenizer pass, ") + size + " styles", 0 });
    ratios.push_back({ "BM_ReadStylesheet/16000", "BM_ReadStylesheet/1000", "16000 styles / 1000 styles", 24 });
    ratios.push_back({ "BM_ImportStyles/2000/0", "BM_ImportStyles/1000/0", "import 2000 / 1000 styles whose names are in use (linear: 2x)", 3 });
    ratios.push_back({ "BM_ImportStyles/2000/1", "BM_ImportStyles/1000/1", "import 2000 / 1000 styles replacing duplicates (linear: 2x)", 3 });
    qvbench::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
