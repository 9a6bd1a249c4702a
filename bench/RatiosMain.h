#pragma once

// What the main of a benchmark that needs no widgets does: an application on the offscreen platform, the
// benchmarks run, and the ratios of their least times reported at the end with their targets.

#include "BenchRatios.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace qvbench {

inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace qvbench
