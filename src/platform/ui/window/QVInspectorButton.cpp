/*
 * Draws a push button whose bezel is painted here and whose label comes from the widget style. The
 * button's state picks one of three fixed gradients, each with a hard edge halfway down, and the
 * bezel is painted before the label so that the text lies on top.
 */
#include "platform/ui/window/QVInspectorButton.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {

// Four stops at 0.0, 0.5, 0.5 and 1.0; the two at the middle make the hard edge of the bezel.
QGradientStops stops(QColor top, QColor middleTop, QColor middleBottom, QColor bottom)
{
    return { { 0.0, top }, { 0.5, middleTop }, { 0.5, middleBottom }, { 1.0, bottom } };
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

QColor grey(double g)
{
    return rgb(g, g, g);
}

} // namespace

namespace qv {

QVInspectorButton::QVInspectorButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent) { }

QGradientStops QVInspectorButton::aquaSelectedGradient()
{
    return stops(rgb(0.58, 0.86, 0.98), rgb(0.42, 0.68, 0.90), rgb(0.64, 0.80, 0.94), rgb(0.56, 0.70, 0.90));
}

QGradientStops QVInspectorButton::aquaPressedGradient()
{
    return stops(grey(0.80), grey(0.64), grey(0.80), grey(0.77));
}

QGradientStops QVInspectorButton::aquaNormalGradient()
{
    return stops(grey(0.95), grey(0.83), grey(0.95), grey(0.92));
}

void QVInspectorButton::drawBezelWithFrame(QPainter& painter, const QRectF& frame) const
{
    // Checked is tested first, so a checked button keeps its selected look while it is held down.
    const QGradientStops gradientStops = isChecked() ? aquaSelectedGradient() : isDown() ? aquaPressedGradient()
                                                                                         : aquaNormalGradient();
    QLinearGradient gradient(frame.topLeft(), frame.bottomLeft());
    // Qt keeps the later of two stops at one position: nudge the first middle stop just before it.
    QGradientStops nudged = gradientStops;
    nudged[1].first = 0.5 - 1e-6;
    gradient.setStops(nudged);
    painter.fillRect(frame, gradient);
    // For a frame of 100 by 20 at the origin, the outline runs from (0.5, 0.5) to (99.5, 19).
    QRectF border = frame;
    border.setHeight(border.height() - 1.0);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(border.adjusted(0.5, 0.5, -0.5, 0));
}

void QVInspectorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBezelWithFrame(painter, QRectF(rect()));
    QStyleOptionButton option;
    initStyleOption(&option);
    // Asks the style for the label part only; drawing the whole button would cover the gradient
    // with the style's own bezel.
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}

} // namespace qv
