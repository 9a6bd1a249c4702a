#pragma once

// What the main of a benchmark of views measured in pairs does: an application on the offscreen platform,
// the benchmarks run, and the paired ratios reported at the end with their targets.

#include <QApplication>

#include "PairedRatio.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace qvbench {

inline int runWidgetPairs(int argc, char** argv, std::vector<PairedRatio> ratios)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    PairedRatioReporter reporter({}, std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace qvbench
