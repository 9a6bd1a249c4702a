/*
 * Runs frame and opacity changes of several views from one QVariantAnimation that goes from 0 to
 * 1, with a Track per view turning that value into geometry and opacity. A shared table names the
 * animation that owns each view. Starting another animation replaces the entry, after which the
 * older one skips that view but still runs to its end for the rest. Without a duration, the tracks
 * are applied directly at their end state.
 */
#include "platform/ui/views/ViewAnimation.h"

#include "platform/ui/responder/Application.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QVariantAnimation>

#include <cmath>

namespace qv {

namespace {

// The animation that moves each view now; a newer one takes the view over.
QHash<const QWidget*, QPointer<QVariantAnimation>>& animationOfView()
{
    static QHash<const QWidget*, QPointer<QVariantAnimation>> animations;
    return animations;
}

// Full opacity is expressed by having no effect at all, which is why alphaOfView() reads a missing
// effect as 1. The view owns the effect.
void setAlpha(QWidget& view, double alpha)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view.graphicsEffect());
    if (alpha >= 1.0) {
        if (effect)
            view.setGraphicsEffect(nullptr); // deletes it
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&view);
        view.setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max(0.0, alpha));
}

// Mixes position and size separately and rounds each: a width going from 100 to 201 is 151 at t =
// 0.5.
QRect interpolate(const QRect& from, const QRect& to, double t)
{
    auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()), mix(from.height(), to.height()));
}

struct Track {
    QPointer<QWidget> view;
    QRect startFrame;
    std::optional<QRect> endFrame;
    double startAlpha { 1 };
    std::optional<double> endAlpha;

    // Moves the view unless a newer animation owns it (`owner` null: the end state applied at once).
    void apply(double t, const QVariantAnimation* owner) const
    {
        if (!view || (owner && animationOfView().value(view.data()) != owner))
            return;
        // At the end the target rectangle is used as given, so no rounding from the interpolation
        // can remain in the final frame.
        if (endFrame)
            view->setGeometry(t >= 1 ? *endFrame : interpolate(startFrame, *endFrame, t));
        if (endAlpha)
            setAlpha(*view, t >= 1 ? *endAlpha : startAlpha + (*endAlpha - startAlpha) * t);
    }
};

} // namespace

double alphaOfView(const QWidget& view)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view.graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

bool viewAnimationsEnabled()
{
    return Application::shared().viewAnimationsEnabled();
}

void setViewAnimationsEnabled(bool enabled)
{
    Application::shared().setViewAnimationsEnabled(enabled);
}

void animateViews(const QList<ViewAnimationChange>& changes, double duration, std::function<void()> completion)
{
    QList<Track> tracks;
    for (const ViewAnimationChange& change : changes) {
        if (!change.view)
            continue;
        // A running animation of the view leaves it where it is now; this one starts from there (the
        // older one still ends, with its completion, for its other views).
        animationOfView().remove(change.view.data());
        // Start values are what the view shows at this moment, so taking over a view in
        // mid-animation causes no jump.
        tracks.append({ change.view, change.view->geometry(), change.frame, alphaOfView(*change.view), change.alpha });
    }
    if (duration <= 0 || !viewAnimationsEnabled() || tracks.isEmpty()) {
        for (const Track& track : std::as_const(tracks))
            track.apply(1, nullptr);
        // Queued, so the completion never runs inside this call and the caller can finish its own
        // work first.
        if (completion)
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(completion), Qt::QueuedConnection);
        return;
    }
    // Parented to the application object rather than to a view, so the loss of one view does not
    // end the animation for the others. It deletes itself once finished.
    auto* animation = new QVariantAnimation(QCoreApplication::instance());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(std::lround(duration * 1000)));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [animation, tracks](const QVariant& value) {
        for (const Track& track : tracks)
            track.apply(value.toDouble(), animation);
    });
    QObject::connect(animation, &QAbstractAnimation::finished, animation, [animation, tracks, completion = std::move(completion)] {
        for (const Track& track : tracks) {
            // Only entries still naming this animation are removed; a view taken over meanwhile
            // keeps its newer owner.
            if (track.view && animationOfView().value(track.view.data()) == animation)
                animationOfView().remove(track.view.data());
        }
        if (completion)
            completion();
        animation->deleteLater();
    });
    // Must come before start(): apply() skips a view whose entry does not name the animation, so
    // the first value would be lost.
    for (const Track& track : std::as_const(tracks))
        animationOfView().insert(track.view.data(), animation);
    animation->start(); // the first value reaches the views at once
}

} // namespace qv
