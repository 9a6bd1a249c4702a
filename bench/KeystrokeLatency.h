#pragma once

// What the typing benchmarks share: the keystrokes a person types into a text (real words and slips,
// every 40th key a Return and the next a Backspace, so that paragraphs change their line count too),
// each timed from the key event to the repainted view, and the summary of those times against a 16 ms
// frame.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace qvbench {

struct Latencies {
    double median { 0 };
    double p99 { 0 };
};

// Median, 99th percentile and the count over a 16 ms frame, as the benchmark's counters.
inline Latencies reportLatencies(benchmark::State& state, std::vector<double> latencies)
{
    std::sort(latencies.begin(), latencies.end());
    Latencies summary;
    summary.median = latencies[latencies.size() / 2];
    summary.p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    state.counters["median_ms"] = summary.median;
    state.counters["p99_ms"] = summary.p99;
    state.counters["over_16ms"] = double(std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms > 16.0; }));
    return summary;
}

inline void sendKey(QWidget& widget, int key, const QString& characters)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, characters);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, characters);
    QApplication::sendEvent(&widget, &release);
}

// Types one keystroke per iteration into `typedInto` and repaints `shown` at once, then runs `afterKey`
// (when given) inside the timing; the event loop turns between keys, as for a person typing. The times
// in milliseconds.
inline std::vector<double> typeKeystrokes(benchmark::State& state, QWidget& typedInto, QWidget& shown, const std::function<void()>& afterKey = {})
{
    std::vector<double> latencies;
    // Real words and a few slips ("teh", "wiatd"), so that spelling (checked and corrected as the user
    // types) sees what it usually sees.
    const QString letters = QStringLiteral("the light fell across teh quiet room and she wiatd by the door ");
    qint64 count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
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
        state.SetIterationTime(elapsed / 1000.0);
        latencies.push_back(elapsed);
        ++count;
        QApplication::processEvents();
    }
    return latencies;
}

} // namespace qvbench
