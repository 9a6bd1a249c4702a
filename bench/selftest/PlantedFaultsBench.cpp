// Planted faults for the smoke run's own test (run_benchmarks_test.py): one sound case, and one of each
// fault the run must catch. Chosen with --benchmark_filter; never part of the benchmark figures.

#include "../BenchRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_Sound(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0) * 2);
}
// Many iterations and repetitions, and a size: the smoke run cuts them to one, at the least size.
QV_BENCHMARK(BM_Sound)->Arg(1000)->Arg(10)->Iterations(50)->Repetitions(3)->SmokeAtSmallestSize();

void BM_EndsInError(benchmark::State& state)
{
    for (auto _ : state) {
        state.SkipWithError("a planted error");
        break;
    }
}
QV_BENCHMARK(BM_EndsInError);

void BM_RegisteredPastTheWrapper(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_RegisteredPastTheWrapper)->Iterations(2);

void BM_Crashes(benchmark::State& state)
{
    for (auto _ : state)
        std::abort();
}
QV_BENCHMARK(BM_Crashes);

} // namespace

BENCHMARK_MAIN();
