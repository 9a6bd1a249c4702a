#pragma once

// A button drawn with a gradient bezel in three looks: selected (checked), pressed, normal; framed by a
// one-point border in the header colour.

#include <QGradientStops>
#include <QPushButton>

namespace qv {

class QVInspectorButton : public QPushButton {
public:
    explicit QVInspectorButton(const QString& title = {}, QWidget* parent = nullptr);

    static QGradientStops aquaSelectedGradient();
    static QGradientStops aquaPressedGradient();
    static QGradientStops aquaNormalGradient();

    // Fills `frame` with the gradient for the button's state (top to bottom) and frames it.
    void drawBezelWithFrame(QPainter& painter, const QRectF& frame) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qv
