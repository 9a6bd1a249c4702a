#pragma once

// Shows lengths kept in points in the user's measurement units ("1 in", "2.54 cm") and reads typed
// lengths back, with or without a unit word. Number settings (digits, grouping, locale) are the
// formatter's own, as the caller sets them.

#include "QVWP/formatters/NumberFormatter.h"

class QXMeasurementUnitsFormatter : public qv::NumberFormatter {
public:
    // Starts in the current measurement units.
    QXMeasurementUnitsFormatter();

    // Takes the units from the measurement-units setting again.
    void resetMeasurmentUnits();

    quint64 measurementUnits() const { return m_measurementUnits; }
    void setMeasurementUnits(quint64 units) { m_measurementUnits = units; }
    // When set, shown in place of every value (a selection with several values).
    const std::optional<QString>& multipleValuesString() const { return m_multipleValuesString; }
    void setMultipleValuesString(std::optional<QString> string) { m_multipleValuesString = std::move(string); }

    // A number of points as "<number> <unit word>"; the bare number for units outside 1 to 4.
    std::optional<QString> stringForObjectValue(const qv::Value& value) const override;
    // A length with an optional unit word ("in", "cm", "pt", "pc"), as a number of points.
    bool getObjectValue(qv::Value* value, const QString& string, QString* errorDescription) const override;

    QString className() const override { return QStringLiteral("QXMeasurementUnitsFormatter"); }

private:
    quint64 m_measurementUnits { 0 };
    std::optional<QString> m_multipleValuesString;
};
