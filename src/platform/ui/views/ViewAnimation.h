#pragma once

// View animations: frames and opacity of several views moved together over a duration, with a
// completion that runs once when they are done (also when a view went away meanwhile, or when a newer
// animation of the same view took over).
//
//     qv::animateViews({ { pane, QRect(0, 0, 200, 400) }, { placard, std::nullopt, 0.0 } }, 0.25,
//         [] { ... });
//
// A duration of zero or less, or animations turned off (`setViewAnimationsEnabled(false)`, which tests
// and the reduced-motion setting use), applies the end state at once; the completion then runs at the
// next turn of the event loop, so callers see the same order either way. Opacity is an effect on the
// view; at full opacity the effect is removed again. Main thread only.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

struct ViewAnimationChange {
    QPointer<QWidget> view;
    std::optional<QRect> frame; // in the parent's coordinates
    std::optional<double> alpha; // 0 transparent ... 1 opaque
};

void animateViews(const QList<ViewAnimationChange>& changes, double duration, std::function<void()> completion = {});

bool viewAnimationsEnabled();
void setViewAnimationsEnabled(bool enabled);

// The opacity a view shows now (1 when none was set).
double alphaOfView(const QWidget& view);

} // namespace qv
