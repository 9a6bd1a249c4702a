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

// ---- Ratios to a sum of floors ----
// For a path that does the work of several floors at once (opening a project: unpack, parse the models,
// read the texts): the measured wall time against the sum of the floors' wall times, each the least of
// its repetitions, held to a target where one is given.

struct SumRatio {
    std::string measured;
    std::vector<std::string> floors;
    std::string label;
    double target = 0; // 0: a figure to report, with no target
};

class SumRatioReporter : public RatioReporter {
public:
    SumRatioReporter(std::vector<Ratio> ratios, std::vector<SumRatio> sums)
        : RatioReporter(std::move(ratios))
        , m_sums(std::move(sums)) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const auto [entry, inserted] = m_wallTimes.emplace(name, run.GetAdjustedRealTime());
            if (!inserted)
                entry->second = std::min(entry->second, run.GetAdjustedRealTime());
        }
        RatioReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        RatioReporter::Finalize();
        for (const SumRatio& sum : m_sums) {
            const auto measured = m_wallTimes.find(sum.measured);
            double floors = 0;
            bool complete = measured != m_wallTimes.end();
            for (const std::string& floor : sum.floors) {
                const auto found = m_wallTimes.find(floor);
                complete = complete && found != m_wallTimes.end();
                if (found != m_wallTimes.end())
                    floors += found->second;
            }
            if (!complete || floors <= 0)
                continue;
            const double value = measured->second / floors;
            std::printf("%s: %.2fx wall time (%.1f against %.1f)", sum.label.c_str(), value, measured->second, floors);
            if (sum.target > 0)
                std::printf(" (target: at most %gx) %s", sum.target, value <= sum.target ? "met" : "MISSED");
            std::printf("\n");
        }
    }

private:
    std::vector<SumRatio> m_sums;
    std::map<std::string, double> m_wallTimes;
};

} // namespace qvbench
