#pragma once

// Value forms of the native text file: lengths in points ("%gpt": six significant digits, no trailing
// zeros), image sizes ("%gpx"), tab positions (single precision, "%gpt") and "#rrggbb" colours. All are
// locale-free: a file written anywhere reads back anywhere.

#include "platform/text/Color.h"

#include <QString>

#include <optional>

namespace ODFValues {

QString points(double value);
QString pixels(double value);
// A tab stop position, narrowed to single precision first (72.5 stays "72.5pt").
QString tabPosition(double value);
// C's "%g" alone.
QString number(double value);

// A length with a unit ("12pt", "2.54cm", "150%") as points; `isPercent` tells a percentage, whose
// number is returned as it stands. Nothing for a bare number or an unknown unit.
std::optional<double> scanLength(const QString& text, bool* isPercent = nullptr);

// "#rgb" (each digit doubled) or "#rrggbb" only, read as a device RGB colour; the digits are read up to
// the first that is not hexadecimal. Nothing for any other text.
qv::RefPtr<qv::Color> scanColorValue(const QString& text);
// "#rrggbb" in lower case, components truncated; colours in other spaces are converted to calibrated
// RGB first. "#ffffff" when there is no colour or no RGB form; the system text colour is "#000000".
QString hexStringValueForColor(const qv::Color* color);

} // namespace ODFValues
