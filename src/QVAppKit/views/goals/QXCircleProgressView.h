#pragma once

// The goal-progress ring: a full background ring with a progress stroke laid over it from the top
// clockwise to the fraction reached. `QXCircleShapeLayer` holds the ring's state (fraction, colours,
// the stroke's animated end); `QXCircleProgressView` paints it and sends its action on a click.
//
// The ring's radius follows the height alone (height / 2 - 8 with a 16-point line, so the stroke's outer
// edge touches the top and bottom); a view wider than high gets a ring centred horizontally. Setting the
// fraction animates the stroke's end from the old value over 0.3 seconds (linear); the final value holds
// at once. Painted with the painter at every paint, so the ring stays round at any scale.
//
// Main thread only.

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <QVariantAnimation>

class QXCircleShapeLayer {
public:
    static constexpr double LineWidth = 16;

    QXCircleShapeLayer();
    ~QXCircleShapeLayer();
    QXCircleShapeLayer(const QXCircleShapeLayer&) = delete;
    QXCircleShapeLayer& operator=(const QXCircleShapeLayer&) = delete;

    double percent() const { return m_percent; }
    // Not clamped: callers clamp to 0 ... 1. Every call animates, also to the same value.
    void setPercent(double percent);
    double initialProgress() const { return m_initialProgress; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    // None (invalid) draws the stroke white, the background light grey.
    QColor progressRingColor() const { return m_progressRingColor; }
    void setProgressRingColor(const QColor& color) { m_progressRingColor = color; }
    QColor backgroundRingColor() const { return m_backgroundRingColor; }
    void setBackgroundRingColor(const QColor& color) { m_backgroundRingColor = color; }

    // The progress stroke's end as a fraction of the ring: 1 before the first setPercent.
    double strokeEnd() const { return m_strokeEnd; }
    // Where the stroke's end is drawn now (the animation's value while it runs).
    double presentationStrokeEnd() const { return m_presentationStrokeEnd; }
    bool isAnimating() const { return bool(m_animation); }

    // The ring in a frame: centre (w / 2, h / 2), radius h / 2 - 8, from the top clockwise in a flipped
    // (y down) frame.
    static QPainterPath ringPath(const QRectF& frame);
    static double ringRadius(const QRectF& frame) { return frame.height() / 2 - LineWidth / 2; }
    void draw(QPainter& painter, const QRectF& frame) const;

    // Called at every animation step (the view repaints).
    void setRedraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }

private:
    void startAnimation();

    double m_percent { 0 };
    double m_initialProgress { 0 };
    double m_animationDuration { 0.3 };
    double m_strokeEnd { 1 };
    double m_presentationStrokeEnd { 1 };
    QColor m_progressRingColor;
    QColor m_backgroundRingColor;
    QPointer<QVariantAnimation> m_animation;
    std::function<void()> m_redraw;
};

class QXCircleProgressView : public QWidget {
public:
    explicit QXCircleProgressView(QWidget* parent = nullptr);

    QXCircleShapeLayer& progressLayer() { return m_layer; }
    double percent() const { return m_layer.percent(); }
    void setPercent(double percent) { m_layer.setPercent(percent); }
    QColor progressRingColor() const { return m_layer.progressRingColor(); }
    void setProgressRingColor(const QColor& color);
    QColor backgroundRingColor() const { return m_layer.backgroundRingColor(); }
    void setBackgroundRingColor(const QColor& color);
    void setTintColor(const QColor& color) { setProgressRingColor(color); }

    // Sent on every click; nothing is sent while unset.
    void setAction(std::function<void(QXCircleProgressView&)> action) { m_action = std::move(action); }

    QSize sizeHint() const override { return { 100, 100 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QXCircleShapeLayer m_layer;
    std::function<void(QXCircleProgressView&)> m_action;
};
