#pragma once

// A length read from text such as "12pt" or "2.54cm": a number and a unit code, convertible to points.
//
// Unit codes: 0 point "pt", 1 inch "in", 2 percent "%", 3 pica "pc", 4 pixel "px", 5 centimetre "cm",
// 6 millimetre (never scanned, only set directly). Percentages convert as the bare number; callers treat
// them apart. Unknown codes convert with factor 1.

#include "platform/foundation/Object.h"

#include <QString>

class QVLengthValue : public qv::Object {
public:
    enum Units : qint32 { Points = 0,
        Inches = 1,
        Percent = 2,
        Picas = 3,
        Pixels = 4,
        Centimeters = 5,
        Millimeters = 6 };

    QVLengthValue() = default;
    QVLengthValue(double value, qint32 units)
        : m_units(units), m_value(value) { }

    double points() const { return pixelsForValue(m_value, m_units); }

    double value() const { return m_value; }
    void setValue(double value) { m_value = value; }
    qint32 units() const { return m_units; }
    void setUnits(qint32 units) { m_units = units; }

    // Leading white space is skipped, then a decimal number (optional sign and exponent), then, after
    // optional white space, the first of "pt", "in", "px", "cm", "pc", "%" that matches regardless of
    // case; what follows is ignored ("12pts" is 12 points). A bare number does not scan. On failure the
    // out-parameters are left untouched.
    static bool scanLengthValue(const QString& text, double* result, qint32* units);

    // The value in points (one pixel is one point).
    static double pixelsForValue(double value, qint32 units);

    // Null when the text does not scan.
    static qv::RefPtr<QVLengthValue> lengthValueWithString(const QString& text);

    QString className() const override { return QStringLiteral("QVLengthValue"); }
    QString description() const override;

private:
    qint32 m_units { Points };
    double m_value { 0.0 };
};
