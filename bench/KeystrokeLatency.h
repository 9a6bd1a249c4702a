#pragma once

// What the typing benchmarks share: the keystrokes a person types into a text (real words and slips,
// every 40th key a Return and the next a Backspace, so that paragraphs change their line count too),
// each timed from the key event to the repainted view, and the summary of those times against a 16 ms
// frame. Each key is timed twice: on the wall clock (what the writer waits) and on the typing thread's
// CPU clock (what the program spends, which other programs on a busy machine do not stretch; work
// handed to other threads is not in it).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace qvbench {

struct Latencies {
    double median { 0 };
    double p99 { 0 };
    // On the typing thread's CPU clock (zero when not measured).
    double cpuMedian { 0 };
    double cpuP99 { 0 };
};

// The times of the keys typed, in milliseconds.
struct Keystrokes {
    std::vector<double> wall;
    std::vector<double> cpu;
};

inline std::pair<double, double> medianAndP99(std::vector<double> times)
{
    if (times.empty())
        return { 0, 0 };
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)] };
}

// Median, 99th percentile and the count over a 16 ms frame, as the benchmark's counters.
inline Latencies reportLatencies(benchmark::State& state, const std::vector<double>& latencies)
{
    Latencies summary;
    std::tie(summary.median, summary.p99) = medianAndP99(latencies);
    state.counters["median_ms"] = summary.median;
    state.counters["p99_ms"] = summary.p99;
    state.counters["over_16ms"] = double(std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms > 16.0; }));
    return summary;
}

// The same for typed keys, with the median and 99th percentile of their CPU times beside.
inline Latencies reportLatencies(benchmark::State& state, const Keystrokes& keys)
{
    Latencies summary = reportLatencies(state, keys.wall);
    std::tie(summary.cpuMedian, summary.cpuP99) = medianAndP99(keys.cpu);
    state.counters["cpu_median_ms"] = summary.cpuMedian;
    state.counters["cpu_p99_ms"] = summary.cpuP99;
    return summary;
}

inline double threadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1.0e3 + double(now.tv_nsec) / 1.0e6;
}

inline void sendKey(QWidget& widget, int key, const QString& characters)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, characters);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, characters);
    QApplication::sendEvent(&widget, &release);
}

// Types one keystroke per iteration into `typedInto` and repaints `shown` at once, then runs `afterKey`
// (when given) inside the timing; the event loop turns between keys, as for a person typing.
inline Keystrokes typeKeystrokes(benchmark::State& state, QWidget& typedInto, QWidget& shown, const std::function<void()>& afterKey = {})
{
    Keystrokes keys;
    // Real words and a few slips ("teh", "wiatd"), so that spelling (checked and corrected as the user
    // types) sees what it usually sees.
    const QString letters = QStringLiteral("the light fell across teh quiet room and she wiatd by the door ");
    qint64 count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMilliseconds();
        if (count % 40 == 39)
            sendKey(typedInto, Qt::Key_Return, QStringLiteral("\r"));
        else if (count % 40 == 0 && count > 0)
            sendKey(typedInto, Qt::Key_Backspace, {});
        else
            sendKey(typedInto, Qt::Key_A, letters.at(count % letters.size()));
        shown.repaint();
        if (afterKey)
            afterKey();
        const double elapsed = timer.nsecsElapsed() / 1.0e6;
        keys.cpu.push_back(threadCpuMilliseconds() - cpuStart);
        state.SetIterationTime(elapsed / 1000.0);
        keys.wall.push_back(elapsed);
        ++count;
        QApplication::processEvents();
    }
    return keys;
}

// The typing benchmarks' main: an offscreen application (unless a platform is given), the benchmarks
// asked for, then `summary` (the ratios printed after the table).
inline int runTypingBenchmarks(int argc, char** argv, const std::function<void()>& summary)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    summary();
    benchmark::Shutdown();
    return 0;
}

} // namespace qvbench
