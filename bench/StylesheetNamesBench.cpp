// Naming automatic styles in a sheet that already holds many of them: the writer of a long, locally
// formatted text asks for the next free "P%d" once per new style. The baseline builds the set of k
// names that any such search has to look at once.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "BenchRegistration.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QSet>

namespace {

qv::Ref<QVStylesheet> sheetWithAutomaticStyles(int count)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    for (int i = 1; i <= count; ++i) {
        qv::Ref<QVStyle> style = qv::make<QVStyle>();
        style->setStyleName(QStringLiteral("P%1").arg(i));
        sheet->styles().append(style);
    }
    return sheet;
}

void BM_UniqueNameForStyle(benchmark::State& state)
{
    const qv::Ref<QVStylesheet> sheet = sheetWithAutomaticStyles(int(state.range(0)));
    const qv::Ref<QVStyle> style = qv::make<QVStyle>();
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet->uniqueNameForStyle(*style));
    state.SetComplexityN(state.range(0));
}
QV_BENCHMARK(BM_UniqueNameForStyle)->SmokeAtSmallestSize()->RangeMultiplier(4)->Range(16, 4096)->Complexity();

void BM_BaselineNameSet(benchmark::State& state)
{
    const qv::Ref<QVStylesheet> sheet = sheetWithAutomaticStyles(int(state.range(0)));
    for (auto _ : state) {
        QSet<QString> names;
        for (const auto& style : sheet->styles())
            names.insert(style->styleName());
        benchmark::DoNotOptimize(names.size());
    }
    state.SetComplexityN(state.range(0));
}
QV_BENCHMARK(BM_BaselineNameSet)->SmokeAtSmallestSize()->RangeMultiplier(4)->Range(16, 4096)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
