#pragma once

// Scrolling a view down while painting it: the loop the view benchmarks share. Each step moves the
// vertical scroll bar and paints the viewport, timed on the wall clock, so a benchmark can both sum the
// work and look at single frames.

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace qvbench {

inline constexpr int UntilTheEnd = -1;

// Moves `area` down by `step` pixels `steps` times (or until the end of its scroll bar with UntilTheEnd),
// painting the viewport after every move; the milliseconds of each move and paint.
inline std::vector<double> scrollPainting(QAbstractScrollArea& area, int step, int steps = UntilTheEnd)
{
    std::vector<double> frames;
    QScrollBar& bar = *area.verticalScrollBar();
    for (int made = 0; steps == UntilTheEnd ? bar.value() < bar.maximum() : made < steps; ++made) {
        const auto start = std::chrono::steady_clock::now();
        bar.setValue(bar.value() + step);
        area.viewport()->grab();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return frames;
}

// Reports the frames' median and 99th percentile ("median_ms", "p99_ms") and their number.
inline void reportFrames(benchmark::State& state, std::vector<double> frames)
{
    if (frames.empty())
        return;
    std::sort(frames.begin(), frames.end());
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["frames"] = static_cast<double>(frames.size());
}

} // namespace qvbench
