/*
 * Draws a ring that fills clockwise from the top and animates to each new value. The layer keeps
 * the requested value apart from the one on screen: setPercent stores the first and starts an
 * animation that moves the second, and drawing reads only the second. Each step calls the redraw
 * callback, which the view ties to its own update(), so the painting itself stays in paintEvent.
 */
#include "QVAppKit/views/goals/QXCircleProgressView.h"

#include "QVAppKit/views/goals/QXGoalColors.h"

#include "platform/ui/views/ViewAnimation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

QXCircleShapeLayer::QXCircleShapeLayer() = default;

QXCircleShapeLayer::~QXCircleShapeLayer()
{
    // The animation's callbacks hold a bare pointer to this layer, so it must not outlive it.
    delete m_animation;
}

void QXCircleShapeLayer::setPercent(double percent)
{
    // Taken before the new value overwrites it. The start is the previous target, not the value on
    // screen: after 0.2 and then 0.8, a change to 0.5 runs from 0.8 to 0.5.
    m_initialProgress = m_percent;
    m_percent = percent;
    m_strokeEnd = percent;
    startAnimation();
}

void QXCircleShapeLayer::startAnimation()
{
    delete m_animation;
    // With animations off or no duration the ring jumps to its end value and is redrawn once.
    if (!qv::viewAnimationsEnabled() || m_animationDuration <= 0) {
        m_presentationStrokeEnd = m_strokeEnd;
        if (m_redraw)
            m_redraw();
        return;
    }
    auto* animation = new QVariantAnimation;
    animation->setStartValue(m_initialProgress);
    animation->setEndValue(m_percent);
    // The duration is held in seconds and Qt wants milliseconds: 0.5 becomes 500.
    animation->setDuration(int(m_animationDuration * 1000));
    // Set before the start, so that a paint ahead of the first step shows the old value.
    m_presentationStrokeEnd = m_initialProgress;
    QObject::connect(animation, &QVariantAnimation::valueChanged, [this](const QVariant& value) {
        m_presentationStrokeEnd = value.toDouble();
        if (m_redraw)
            m_redraw();
    });
    QObject::connect(animation, &QVariantAnimation::finished, [this] {
        m_presentationStrokeEnd = m_strokeEnd;
        if (m_redraw)
            m_redraw();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QPainterPath QXCircleShapeLayer::ringPath(const QRectF& frame)
{
    // Only the frame's size counts, not its position, so the ring is placed as if the frame began
    // at 0, 0.
    const QPointF centre(frame.width() / 2, frame.height() / 2);
    const double radius = ringRadius(frame);
    QPainterPath path;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt's angles run counter-clockwise from three o'clock: start at twelve, sweep clockwise.
    path.arcMoveTo(circle, 90);
    path.arcTo(circle, 90, -360);
    return path;
}

void QXCircleShapeLayer::draw(QPainter& painter, const QRectF& frame) const
{
    if (ringRadius(frame) <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPainterPath ring = ringPath(frame);
    painter.setPen(QPen(m_backgroundRingColor.isValid() ? m_backgroundRingColor : QXGoalColors::lightGrayColor(), LineWidth));
    painter.drawPath(ring);
    // Values are fractions of a full turn. Only the drawn value is limited: 1.3 shows a full ring,
    // and 0 or less leaves just the background ring.
    const double end = std::clamp(m_presentationStrokeEnd, 0.0, 1.0);
    if (end > 0) {
        QPen pen(m_progressRingColor.isValid() ? m_progressRingColor : QColor(Qt::white), LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        if (end >= 1) {
            painter.drawPath(ring);
        } else {
            const QPointF centre(frame.width() / 2, frame.height() / 2);
            const double radius = ringRadius(frame);
            const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
            QPainterPath stroke;
            stroke.arcMoveTo(circle, 90);
            // A value of 0.25 sweeps 90 degrees, from twelve to three o'clock.
            stroke.arcTo(circle, 90, -360 * end);
            painter.drawPath(stroke);
        }
    }
    painter.restore();
}

QXCircleProgressView::QXCircleProgressView(QWidget* parent)
    : QWidget(parent)
{
    m_layer.setRedraw([this] { update(); });
}

void QXCircleProgressView::setProgressRingColor(const QColor& color)
{
    m_layer.setProgressRingColor(color);
    update();
}

void QXCircleProgressView::setBackgroundRingColor(const QColor& color)
{
    m_layer.setBackgroundRingColor(color);
    update();
}

void QXCircleProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_layer.draw(painter, QRectF(rect()));
}

void QXCircleProgressView::mousePressEvent(QMouseEvent* event)
{
    // The action must leave the view alive, since the base handler still runs on it afterwards.
    if (m_action)
        m_action(*this);
    QWidget::mousePressEvent(event);
}
