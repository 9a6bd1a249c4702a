#pragma once

// A number formatter that never refuses what is typed (the popovers' number fields): a number is kept
// within the minimum and maximum (each when set), and an empty or unreadable text becomes the minimum,
// else the maximum, else 0.

#include "QVWP/formatters/NumberFormatter.h"

#include <optional>

class QXPopoverNumberFormatter : public qv::NumberFormatter {
public:
    std::optional<double> minimum() const { return m_minimum; }
    void setMinimum(std::optional<double> minimum) { m_minimum = minimum; }
    std::optional<double> maximum() const { return m_maximum; }
    void setMaximum(std::optional<double> maximum) { m_maximum = maximum; }

    // Always succeeds.
    bool getObjectValue(qv::Value* value, const QString& string, QString* errorDescription) const override;

    QString className() const override { return QStringLiteral("QXPopoverNumberFormatter"); }

private:
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
};
