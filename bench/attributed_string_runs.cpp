// Costs of the attribute runs of an attributed string.
//
// Lookup: the run at a random index in a text of 100,000 runs against the same lookups in a text of 1,000
// runs (the baseline); the per-lookup ratio must stay under 2.
// Insert: 10,000 random one-character inserts with attributes into a 2 MB text (1,048,576 UTF-16 units)
// of 50,000 runs against the same inserts into a plain QString of that size (the baseline); the
// per-insert ratio must stay at most 1.5.
// The "Ratio" benchmarks time both sides in one run, alternating, and report the ratio of the best times
// of each side as a counter (the best time is the one least disturbed by other work on the machine).

#include "platform/text/MutableAttributedString.h"

#include "BenchRegistration.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace qv;

namespace {

const QString Mark = QStringLiteral("mark");

// A text of `runs` runs of `runLength` characters, neighbours differing in one attribute. As in real
// texts, the runs share a few attribute dictionaries.
Ref<MutableAttributedString> textWithRuns(qint64 runs, qint64 runLength)
{
    std::vector<ValueDictionary> dictionaries;
    for (qint64 i = 0; i < 7; ++i)
        dictionaries.push_back({ { Mark, i }, { QStringLiteral("font"), QStringLiteral("Serif") } });
    auto built = MutableAttributedString::create(QString(runs * runLength, u'x'));
    for (qint64 i = 0; i < runs; ++i)
        built->setAttributes(dictionaries[size_t(i % 7)], { i * runLength, runLength });
    return built;
}

std::vector<qint64> randomIndexes(size_t count, qint64 below, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::vector<qint64> indexes(count);
    for (auto& index : indexes)
        index = qint64(random() % quint64(below));
    return indexes;
}

constexpr qint64 LookupRunLength = 10;

double lookupSeconds(const AttributedString& text, const std::vector<qint64>& indexes, int rounds)
{
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (qint64 index : indexes) {
            Range range;
            benchmark::DoNotOptimize(text.attributesAtIndex(index, &range));
            benchmark::DoNotOptimize(range);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void lookups(benchmark::State& state)
{
    qint64 runs = state.range(0);
    auto text = textWithRuns(runs, LookupRunLength);
    auto indexes = randomIndexes(4096, text->length(), 1);
    size_t i = 0;
    for (auto _ : state) {
        Range range;
        benchmark::DoNotOptimize(text->attributesAtIndex(indexes[i++ & 4095], &range));
        benchmark::DoNotOptimize(range);
    }
    state.counters["runs"] = double(text->storedRunCount());
}
QV_BENCHMARK(lookups)->Name("Lookup/baseline_1000_runs")->Arg(1000);
QV_BENCHMARK(lookups)->Name("Lookup/100000_runs")->Arg(100000);

void lookupRatio(benchmark::State& state)
{
    auto small = textWithRuns(1000, LookupRunLength);
    auto large = textWithRuns(100000, LookupRunLength);
    auto smallIndexes = randomIndexes(100000, small->length(), 2);
    auto largeIndexes = randomIndexes(100000, large->length(), 3);
    double baseline = 1e9;
    double measured = 1e9;
    for (auto _ : state) {
        baseline = std::min(baseline, lookupSeconds(*small, smallIndexes, 1));
        measured = std::min(measured, lookupSeconds(*large, largeIndexes, 1));
    }
    state.counters["ns_per_lookup_1000_runs"] = baseline * 1e9 / double(smallIndexes.size());
    state.counters["ns_per_lookup_100000_runs"] = measured * 1e9 / double(largeIndexes.size());
    state.counters["ratio_100000_to_1000_runs"] = measured / baseline;
}
QV_BENCHMARK(lookupRatio)->Name("Lookup/Ratio")->Iterations(15)->Unit(benchmark::kMillisecond);

constexpr qint64 InsertTextLength = 1 << 20; // 2 MB of UTF-16
constexpr qint64 InsertRuns = 50000;
constexpr size_t InsertCount = 10000;

double insertSecondsPlain(const std::vector<qint64>& positions)
{
    QString text(InsertTextLength, u'x');
    auto start = std::chrono::steady_clock::now();
    for (qint64 position : positions)
        text.insert(position, u'y');
    benchmark::DoNotOptimize(text.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double insertSecondsAttributed(const std::vector<qint64>& positions)
{
    auto text = textWithRuns(InsertRuns, InsertTextLength / InsertRuns);
    text->appendAttributedString(*AttributedString::create(QString(InsertTextLength - text->length(), u'x')));
    auto inserted = AttributedString::create(QStringLiteral("y"), { { Mark, qint64(99) } });
    auto start = std::chrono::steady_clock::now();
    for (qint64 position : positions)
        text->insertAttributedString(*inserted, position);
    benchmark::DoNotOptimize(text->length());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Positions valid for the i-th insert (the text grows by one each time).
std::vector<qint64> insertPositions()
{
    std::mt19937_64 random(4);
    std::vector<qint64> positions(InsertCount);
    for (size_t i = 0; i < InsertCount; ++i)
        positions[i] = qint64(random() % quint64(InsertTextLength + qint64(i)));
    return positions;
}

void insertsPlain(benchmark::State& state)
{
    auto positions = insertPositions();
    for (auto _ : state)
        state.SetIterationTime(insertSecondsPlain(positions) / double(InsertCount));
}
QV_BENCHMARK(insertsPlain)->Name("Insert/baseline_plain_QString")->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void insertsAttributed(benchmark::State& state)
{
    auto positions = insertPositions();
    for (auto _ : state)
        state.SetIterationTime(insertSecondsAttributed(positions) / double(InsertCount));
}
QV_BENCHMARK(insertsAttributed)->Name("Insert/attributed_50000_runs")->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void insertRatio(benchmark::State& state)
{
    auto positions = insertPositions();
    double plain = 1e9;
    double attributed = 1e9;
    for (auto _ : state) {
        plain = std::min(plain, insertSecondsPlain(positions));
        attributed = std::min(attributed, insertSecondsAttributed(positions));
    }
    state.counters["us_per_insert_plain"] = plain * 1e6 / double(InsertCount);
    state.counters["us_per_insert_attributed"] = attributed * 1e6 / double(InsertCount);
    state.counters["ratio_attributed_to_plain"] = attributed / plain;
}
QV_BENCHMARK(insertRatio)->Name("Insert/Ratio")->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
