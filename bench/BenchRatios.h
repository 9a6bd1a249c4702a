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
    double target;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                keepLeast(m_times, run);
            else if (run.aggregate_name == "median")
                keepLeast(m_medians, run);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : m_ratios) {
            for (const auto* times : { &m_times, &m_medians }) {
                const auto measured = times->find(ratio.measured);
                const auto floor = times->find(ratio.floor);
                if (measured != times->end() && floor != times->end() && floor->second > 0) {
                    const double value = measured->second / floor->second;
                    std::printf("%s: %.2fx CPU time (target: at most %gx) %s\n", ratio.label.c_str(), value, ratio.target,
                        value <= ratio.target ? "met" : "MISSED");
                    break;
                }
            }
        }
    }

private:
    static void keepLeast(std::map<std::string, double>& times, const Run& run)
    {
        const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
        const auto [entry, inserted] = times.emplace(name, run.GetAdjustedCPUTime());
        if (!inserted)
            entry->second = std::min(entry->second, run.GetAdjustedCPUTime());
    }

    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_medians;
};

} // namespace qvbench
