#pragma once

// How every benchmark case is registered: QV_BENCHMARK(function) takes the same chained settings as the
// library's BENCHMARK (Arg, Args, Range, Iterations, Repetitions, Unit, ...) and registers the case once
// the chain ends. In the smoke run (BenchSmoke.h) each case runs one iteration and one repetition, and
// where `SmokeAtSmallestSize()` says its first argument is the input's size, only at the least size.

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qvbench {

// A case's settings, kept until the chain of settings ends (the temporary is destroyed), then
// registered as the run asks.
class Registration {
public:
    Registration(std::string name, std::function<void(benchmark::State&)> run)
        : m_name(std::move(name))
        , m_run(std::move(run)) { }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    ~Registration()
    {
        benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(m_name.c_str(), [run = std::move(m_run)](benchmark::State& state) { run(state); });
        for (const std::vector<int64_t>& args : smoke() ? smokeArgs() : m_args)
            registered->Args(args);
        if (m_unit)
            registered->Unit(*m_unit);
        if (m_manualTime)
            registered->UseManualTime();
        if (m_realTime)
            registered->UseRealTime();
        if (smoke()) {
            registered->Iterations(1)->Repetitions(1);
            return;
        }
        if (m_iterations)
            registered->Iterations(*m_iterations);
        if (m_minTime)
            registered->MinTime(*m_minTime);
        if (m_repetitions)
            registered->Repetitions(*m_repetitions);
        if (m_complexity)
            registered->Complexity(*m_complexity);
        if (m_aggregatesOnly)
            registered->ReportAggregatesOnly(*m_aggregatesOnly);
    }

    Registration* operator->() { return this; }

    Registration* Name(std::string name)
    {
        m_name = std::move(name);
        return this;
    }
    Registration* Arg(int64_t value) { return Args({ value }); }
    Registration* Args(std::vector<int64_t> values)
    {
        m_args.push_back(std::move(values));
        return this;
    }
    Registration* RangeMultiplier(int64_t multiplier)
    {
        m_rangeMultiplier = multiplier;
        return this;
    }
    // The library's range: its ends and the powers of the multiplier between them.
    Registration* Range(int64_t least, int64_t most)
    {
        Arg(least);
        for (int64_t value = 1; value < most; value *= m_rangeMultiplier) {
            if (value > least)
                Arg(value);
        }
        if (most > least)
            Arg(most);
        return this;
    }
    Registration* Unit(benchmark::TimeUnit unit)
    {
        m_unit = unit;
        return this;
    }
    Registration* UseManualTime()
    {
        m_manualTime = true;
        return this;
    }
    Registration* UseRealTime()
    {
        m_realTime = true;
        return this;
    }
    Registration* Iterations(benchmark::IterationCount iterations)
    {
        m_iterations = iterations;
        return this;
    }
    Registration* MinTime(double seconds)
    {
        m_minTime = seconds;
        return this;
    }
    Registration* Repetitions(int repetitions)
    {
        m_repetitions = repetitions;
        return this;
    }
    Registration* Complexity(benchmark::BigO complexity = benchmark::oAuto)
    {
        m_complexity = complexity;
        return this;
    }
    Registration* ReportAggregatesOnly(bool only = true)
    {
        m_aggregatesOnly = only;
        return this;
    }
    // The first argument is the input's size: the smoke run keeps only the argument sets with its least
    // value (the others, modes and variants, all run).
    Registration* SmokeAtSmallestSize()
    {
        m_smokeAtSmallestSize = true;
        return this;
    }

private:
    std::vector<std::vector<int64_t>> smokeArgs() const
    {
        if (!m_smokeAtSmallestSize || m_args.empty())
            return m_args;
        const int64_t least = std::min_element(m_args.begin(), m_args.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); })->front();
        std::vector<std::vector<int64_t>> kept;
        std::copy_if(m_args.begin(), m_args.end(), std::back_inserter(kept), [least](const auto& args) { return args.front() == least; });
        return kept;
    }

    std::string m_name;
    std::function<void(benchmark::State&)> m_run;
    std::vector<std::vector<int64_t>> m_args;
    int64_t m_rangeMultiplier = 8; // the library's default
    std::optional<benchmark::TimeUnit> m_unit;
    bool m_manualTime = false;
    bool m_realTime = false;
    std::optional<benchmark::IterationCount> m_iterations;
    std::optional<double> m_minTime;
    std::optional<int> m_repetitions;
    std::optional<benchmark::BigO> m_complexity;
    std::optional<bool> m_aggregatesOnly;
    bool m_smokeAtSmallestSize = false;
};

// What a QV_BENCHMARK line initialises: it only holds the registration's temporary until its chain ends.
struct Registered {
    Registered(const Registration&) { }
    Registered(const Registration*) { }
};

} // namespace qvbench

#define QV_BENCHMARK_JOIN_(a, b) a##b
#define QV_BENCHMARK_JOIN(a, b) QV_BENCHMARK_JOIN_(a, b)
#define QV_BENCHMARK(function) \
    [[maybe_unused]] static const qvbench::Registered QV_BENCHMARK_JOIN(qvBenchmark, __COUNTER__) = qvbench::Registration(#function, function)
