/*
 * Draws a ring of spokes and steps it round with a timer. The timer's id doubles as the running
 * flag, with 0 meaning stopped. Each tick advances m_phase and asks for a repaint, and paintEvent
 * works out every spoke's opacity from how far it lies behind m_phase.
 */
#include "platform/ui/views/ProgressIndicator.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace qv {

namespace {

constexpr int Spokes = 12;
// 12 steps of 80 ms make 960 ms a turn.
constexpr int FrameInterval = 80; // milliseconds: one turn a second

} // namespace

ProgressIndicator::ProgressIndicator(QWidget* parent)
    : QWidget(parent)
{
    // Clicks go to whatever lies beneath the indicator.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
}

void ProgressIndicator::startAnimation()
{
    // A second timer would overwrite the first one's id, which could then no longer be killed.
    if (m_timer)
        return;
    m_timer = startTimer(FrameInterval);
    update();
}

void ProgressIndicator::stopAnimation()
{
    if (!m_timer)
        return;
    killTimer(m_timer);
    // The phase is kept, so a restart goes on from the same spoke.
    m_timer = 0;
    update();
}

void ProgressIndicator::setDisplayedWhenStopped(bool displayed)
{
    m_displayedWhenStopped = displayed;
    update();
}

void ProgressIndicator::timerEvent(QTimerEvent* event)
{
    // Timers other than the animation's belong to the base class.
    if (event->timerId() != m_timer)
        return QWidget::timerEvent(event);
    m_phase = (m_phase + 1) % Spokes;
    update();
}

void ProgressIndicator::paintEvent(QPaintEvent*)
{
    if (!isAnimating() && !m_displayedWhenStopped)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor colour = palette().color(QPalette::WindowText);
    // At the default side of 32 the pen is about 2.7 wide; below 18 the floor of 1.5 applies.
    QPen pen(colour, std::max(1.5, side / 12), Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < Spokes; ++spoke) {
        // The brightest spoke leads; those behind it fade.
        const int behind = (m_phase - spoke + Spokes) % Spokes;
        // With phase 3, spoke 3 is 0 behind and opaque, while spoke 4 is 11 behind and drops to
        // 0.25.
        colour.setAlphaF(1.0 - 0.75 * behind / (Spokes - 1));
        pen.setColor(colour);
        painter.setPen(pen);
        // Negative y points up, so spoke 0 stands at twelve o'clock; each rotation moves on 30
        // degrees clockwise.
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.rotate(360.0 / Spokes);
    }
}

} // namespace qv
