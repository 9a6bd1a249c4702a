#pragma once

// What the main of a benchmark of views measured in pairs does: an application on the offscreen platform,
// the benchmarks run, and the paired ratios (and any ratios of two benchmarks' least times) reported at the
// end with their targets.

#include <QApplication>

#include "PairedRatio.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace qvbench {

// `takeDown` runs after the benchmarks, while the application is still there (for what they kept).
inline int runWidgetPairs(int argc, char** argv, std::vector<PairedRatio> paired, std::vector<Ratio> ratios = {},
    const std::function<void()>& takeDown = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    PairedRatioReporter reporter(std::move(ratios), std::move(paired));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (takeDown)
        takeDown();
    return 0;
}

} // namespace qvbench
