#pragma once

// A console reporter that, once every benchmark has run, prints named ratios of one benchmark's CPU time
// to its floor's, measured in the same run. CPU time: both sides run on one thread, and on a shared
// machine it varies less than wall time. The least time of the repetitions is used, or the least median
// when only aggregates are reported.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qvbench {

struct Ratio {
    std::string measured; // benchmark name, with its arguments ("BM_WriteNovel/3000")
    std::string floor;
    std::string label;
    double target; // 0: a figure to report, with no target

    // Wall time instead of CPU time: for floors that run in another process (a converter program).
    bool wallTime = false;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios)
        : m_ratios(std::move(ratios)) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration) {
                keepLeast(m_times, run, run.GetAdjustedCPUTime());
                keepLeast(m_wallTimes, run, run.GetAdjustedRealTime());
            } else if (run.aggregate_name == "median") {
                keepLeast(m_medians, run, run.GetAdjustedCPUTime());
                keepLeast(m_wallMedians, run, run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : m_ratios) {
            const auto sets = ratio.wallTime ? std::vector { &m_wallTimes, &m_wallMedians } : std::vector { &m_times, &m_medians };
            for (const auto* times : sets) {
                const auto measured = times->find(ratio.measured);
                const auto floor = times->find(ratio.floor);
                if (measured != times->end() && floor != times->end() && floor->second > 0) {
                    const double value = measured->second / floor->second;
                    std::printf("%s: %.3fx %s time", ratio.label.c_str(), value, ratio.wallTime ? "wall" : "CPU");
                    if (value < 1)
                        std::printf(" (%.1fx faster)", 1 / value);
                    if (ratio.target > 0)
                        std::printf(" (target: at most %gx) %s", ratio.target, value <= ratio.target ? "met" : "MISSED");
                    std::printf("\n");
                    break;
                }
            }
        }
    }

private:
    static void keepLeast(std::map<std::string, double>& times, const Run& run, double time)
    {
        const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
        const auto [entry, inserted] = times.emplace(name, time);
        if (!inserted)
            entry->second = std::min(entry->second, time);
    }

    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_wallTimes;
    std::map<std::string, double> m_wallMedians;
};

} // namespace qvbench
