#pragma once

// The arithmetic behind the colour additions, on plain numbers: hexadecimal colour strings and colour
// names, and the hue-saturation-lightness model. Components are doubles from 0 to 1.

#include <QString>

#include <optional>

namespace QVColorValues {

// "#rgb" (each digit doubled) or "#rrggbb", or a name of the colour table; 0xRRGGBB, or nothing when the
// text is not recognised. The digits are read as one hexadecimal number up to the first character that
// is not a digit ("#12zzzz" is 0x000012); when the first is not a digit, nothing.
std::optional<quint32> rgbValueForString(const QString& text);

// "#rrggbb" in lower case; each component times 255, truncated, low 8 bits.
QString hexString(double red, double green, double blue);

struct HSB {
    double hue;
    double saturation;
    double brightness;
};

// Hue, saturation and lightness to hue, saturation and brightness (the standard HSL model).
HSB hsbForHSL(double hue, double saturation, double lightness);

// (max + min) / 2 of the components.
double lightness(double red, double green, double blue);

// The HSL saturation; 0 for greys, black and white and whenever the HSB saturation is at most 0.00001.
double hslSaturation(double red, double green, double blue, double hsbSaturation);

}
