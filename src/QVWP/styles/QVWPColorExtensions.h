#pragma once

// Colour additions of the word-processing library: the hue-saturation-lightness model, hexadecimal
// strings and colour names, and a round swatch image. Themes give colours as such strings, the colour
// picker lightens and darkens through HSL, and colour menus show the swatches.

#include "platform/text/Color.h"

class QImage;
#include <QString>

namespace QVWPExtensions {

// HSL components (0 to 1) as a device or calibrated RGB colour.
qv::Ref<qv::Color> colorWthDeviceHue(double hue, double saturation, double lightness, double alpha);
qv::Ref<qv::Color> colorWthCalibratedHue(double hue, double saturation, double lightness, double alpha);

// Fills the pointers given: hue, HSL saturation, lightness, alpha.
void getHue(const qv::Color& color, double* hue, double* saturation, double* lightness, double* alpha);
double hslSaturationComponent(const qv::Color& color);
double lightnessComponent(const qv::Color& color);

// "#rgb", "#rrggbb" or a colour name (exact, case-sensitive) as a device RGB colour; null otherwise.
qv::RefPtr<qv::Color> colorWithStringValue(const QString& text);
// "#rrggbb" in lower case, components truncated; "#ffffff" when the colour has no RGB form.
QString stringValue(const qv::Color& color);

// A diameter x diameter image (pixels = points) with the colour, at alpha 0.78, filling the circle that
// leaves a one-point margin. A diameter of 2 or less is a programming error.
QImage circleImageOfDiameter(const qv::Color& color, double diameter);

}
