/*
 * Supplies fixed interface colours and gradients from one shared table and draws a pair of up and
 * down arrows. The accessors return references into that table, which is built on first use and
 * does not change afterwards.
 */
#include "QVAppKit/views/themes/QXUITheme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QColor rgb(double red, double green, double blue) { return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f); }

struct UIThemeColors {
    QColor statusBarStart = rgb(0.95, 0.973, 1.0);
    // Member initialisers run in declaration order, so a colour must stand above whatever is
    // derived from it. This one keeps the start colour's hue and saturation and lowers its value
    // from 1.0 to 0.8, giving about 0.76, 0.778, 0.8.
    QColor statusBarEnd = QColor::fromHsvF(statusBarStart.hsvHueF(), statusBarStart.hsvSaturationF(), 0.8f, statusBarStart.alphaF());
    QColor toolbarBorderColor = rgb(0.4, 0.4, 0.427);
    QColor toolbarFillColor = rgb(0.6, 0.6, 0.6);
    QColor statusBarGradientDisabledColor = rgb(0.921, 0.922, 0.921);
    QColor statusBarGradientDisabledColor2 = rgb(0.921, 0.922, 0.921);
    QColor navSelectionColor10 = rgb(0.086, 0.404, 0.973);
    QColor navButtonColor9 = rgb(0.235, 0.235, 0.235);
    QColor statusBarGradient10Color = rgb(0.984, 0.984, 0.984);
    QXThemeGradient statusBarGradient { statusBarStart, statusBarEnd };
    QXThemeGradient statusBarGradient10 { statusBarGradient10Color, rgb(1.0, 1.0, 1.0) };
    QXThemeGradient statusBarGradientDisabled { statusBarGradientDisabledColor, statusBarGradientDisabledColor2 };
};

const UIThemeColors& uiColors()
{
    // Built once, on the first call, and kept until the program ends, so the references handed out
    // stay valid.
    static const UIThemeColors colors;
    return colors;
}

} // namespace

const QColor& QXUITheme::statusBarStart() { return uiColors().statusBarStart; }
const QColor& QXUITheme::statusBarEnd() { return uiColors().statusBarEnd; }
const QColor& QXUITheme::toolbarBorderColor() { return uiColors().toolbarBorderColor; }
const QColor& QXUITheme::toolbarFillColor() { return uiColors().toolbarFillColor; }
const QColor& QXUITheme::statusBarGradientDisabledColor() { return uiColors().statusBarGradientDisabledColor; }
const QColor& QXUITheme::statusBarGradientDisabledColor2() { return uiColors().statusBarGradientDisabledColor2; }
const QColor& QXUITheme::navSelectionColor10() { return uiColors().navSelectionColor10; }
const QColor& QXUITheme::navButtonColor9() { return uiColors().navButtonColor9; }
const QColor& QXUITheme::statusBarGradient10Color() { return uiColors().statusBarGradient10Color; }
const QXThemeGradient& QXUITheme::statusBarGradient() { return uiColors().statusBarGradient; }
const QXThemeGradient& QXUITheme::statusBarGradient10() { return uiColors().statusBarGradient10; }
const QXThemeGradient& QXUITheme::statusBarGradientDisabled() { return uiColors().statusBarGradientDisabled; }

void QXUITheme::drawPlacardArrows(QPainter& painter, const QRectF& rect, bool white)
{
    // Only the rectangle's corner is used: the arrows keep their size, spanning 0.5 to 6.5 across
    // and 1 to 10 down, and are not centred.
    const QPointF o = rect.topLeft();
    QPainterPath arrows;
    arrows.moveTo(o + QPointF(0.5, 4.5));
    arrows.lineTo(o + QPointF(3.5, 1));
    arrows.lineTo(o + QPointF(6.5, 4.5));
    arrows.closeSubpath();
    // Mirrors the first triangle about y = 5.5.
    arrows.moveTo(o + QPointF(0.5, 6.5));
    arrows.lineTo(o + QPointF(3.5, 10));
    arrows.lineTo(o + QPointF(6.5, 6.5));
    arrows.closeSubpath();
    // Keeps the antialiasing hint from leaking into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrows, white ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 170));
    painter.restore();
}
