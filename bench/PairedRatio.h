#pragma once

// A ratio to a floor measured in pairs: every iteration runs the measured work and its floor back to
// back (in turn first and second), each timed on this thread's CPU clock, and the iteration's ratio is
// the one of the pair. On a shared machine the speed of a CPU changes by half or more from one second
// to the next (other work on the host); a ratio of two benchmarks timed in different moments mixes those
// speeds, while the two halves of a pair see the same one. The benchmark reports the median of its
// pairs' ratios as the counter "ratio"; PairedRatioReporter prints it at the end, beside the ratios of
// RatioReporter.

#include "BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace qvbench {

inline double threadCPUSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the pairs for `state`; each callable returns false on a failure (the benchmark is then skipped
// with `failure`).
template<typename Measured, typename Floor>
void runPairs(benchmark::State& state, Measured measured, Floor floor, const char* failure)
{
    std::vector<double> ratios;
    bool floorFirst = true;
    for (auto _ : state) {
        double measuredTime = 0;
        double floorTime = 0;
        bool ok = true;
        for (int half = 0; half < 2; ++half) {
            const bool runFloor = (half == 0) == floorFirst;
            const double start = threadCPUSeconds();
            ok = (runFloor ? floor() : measured()) && ok;
            (runFloor ? floorTime : measuredTime) = threadCPUSeconds() - start;
        }
        if (!ok) {
            state.SkipWithError(failure);
            return;
        }
        floorFirst = !floorFirst;
        if (floorTime > 0)
            ratios.push_back(measuredTime / floorTime);
    }
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

struct PairedRatio {
    std::string benchmark; // the benchmark that runs the pairs
    std::string label;
    double target;
};

class PairedRatioReporter : public RatioReporter {
public:
    PairedRatioReporter(std::vector<Ratio> ratios, std::vector<PairedRatio> paired)
        : RatioReporter(std::move(ratios)), m_paired(std::move(paired)) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto counter = run.counters.find("ratio");
            if (run.error_occurred || counter == run.counters.end())
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration)
                m_ratios[name].push_back(counter->second.value);
        }
        RatioReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        RatioReporter::Finalize();
        for (const PairedRatio& paired : m_paired) {
            const auto found = m_ratios.find(paired.benchmark);
            if (found == m_ratios.end() || found->second.empty())
                continue;
            std::vector<double> values = found->second;
            std::sort(values.begin(), values.end());
            const double median = values[values.size() / 2];
            std::printf("%s, in pairs: %.3fx CPU time (median of %zu repetitions; least %.3fx)", paired.label.c_str(), median,
                values.size(), values.front());
            if (paired.target > 0)
                std::printf(" (target: at most %gx) %s", paired.target, median <= paired.target ? "met" : "MISSED");
            std::printf("\n");
        }
    }

private:
    std::vector<PairedRatio> m_paired;
    std::map<std::string, std::vector<double>> m_ratios;
};

} // namespace qvbench
