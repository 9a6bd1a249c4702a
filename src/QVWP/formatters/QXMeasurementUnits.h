#pragma once

// The measurement units in which the interface shows lengths the model keeps in points, and where the
// current choice comes from. One numbering serves every length formatter.
//
// A centimetre is 28.35 points here, the figure the interface has always used; lengths read from files
// use the exact 72 / 2.54 (docs/CONVENTIONS.md explains why both stand).

#include <QString>

#include <optional>

namespace QXMeasurementUnits {

inline constexpr quint64 Inches = 1;
inline constexpr quint64 Centimeters = 2;
inline constexpr quint64 Points = 3;
inline constexpr quint64 Picas = 4;

inline constexpr double PointsPerInch = 72.0;
inline constexpr double PointsPerCentimeter = 28.35;
inline constexpr double PointsPerPica = 12.0;

// Points in one unit; 1 for points and for a value outside 1 to 4 (no conversion).
double pointsPerUnit(quint64 units);
// Whether `units` is one of the four units (values outside show bare numbers in points).
bool isKnownUnit(quint64 units);

// Unit words, as keys of the application's strings, and their translated forms.
// Lengths: "in", "cm", "pt", "pc"; page sizes: "inches", "centimeters", "points", "picas".
QString lengthUnitKey(quint64 units);
QString pageSizeUnitKey(quint64 units);
QString localizedUnitWord(const QString& key);

// The units named by a measurement-units setting: "Inches" 1; "Centimetres" or "Centimeters" 2;
// "Points" 3; "Picas" 4; anything else, or no setting, 1. Comparisons are exact.
quint64 unitsForSetting(const std::optional<QString>& setting);

// The measurement-units setting of this desktop. Linux has no such setting, so it follows the
// measurement system of the default locale: metric gives "Centimeters", the others "Inches".
std::optional<QString> currentSetting();

// unitsForSetting(currentSetting()): what a formatter takes when it resets its units.
quint64 currentUnits();

} // namespace QXMeasurementUnits
