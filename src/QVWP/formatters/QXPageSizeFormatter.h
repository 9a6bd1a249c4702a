#pragma once

// Shows a page size kept in points as "width x height unit" in the user's measurement units
// ("8.5 x 11 inches"). Page sizes are never read from text.

#include "QVWP/formatters/Formatter.h"
#include "QVWP/formatters/NumberFormatter.h"

class QXPageSizeFormatter : public qv::Formatter {
public:
    // Makes its number formatter in decimal style and starts in the current measurement units.
    QXPageSizeFormatter();

    void resetMeasurmentUnits();

    quint64 measurementUnits() const { return m_measurementUnits; }
    void setMeasurementUnits(quint64 units) { m_measurementUnits = units; }
    const std::optional<QString>& multipleValuesString() const { return m_multipleValuesString; }
    void setMultipleValuesString(std::optional<QString> string) { m_multipleValuesString = std::move(string); }
    const qv::Ref<qv::NumberFormatter>& numberFormatter() const { return m_numberFormatter; }
    void setNumberFormatter(qv::Ref<qv::NumberFormatter> formatter) { m_numberFormatter = std::move(formatter); }

    // A size value; "w x h" without a unit word for units outside 1 to 4.
    std::optional<QString> stringForObjectValue(const qv::Value& value) const override;

    QString className() const override { return QStringLiteral("QXPageSizeFormatter"); }

private:
    quint64 m_measurementUnits { 0 };
    std::optional<QString> m_multipleValuesString;
    qv::Ref<qv::NumberFormatter> m_numberFormatter;
};
