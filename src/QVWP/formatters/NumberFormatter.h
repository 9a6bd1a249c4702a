#pragma once

// A number formatter over a locale: fixed decimal notation with a range of fraction digits and optional
// grouping. The decimal style (the default here, since lengths and durations are fractional) shows up
// to three fraction digits with grouping; the plain style shows whole numbers without grouping.
// Reading is strict: the whole text, trimmed, must be one number in the formatter's locale.

#include "QVWP/formatters/Formatter.h"

#include <QLocale>

namespace qv {

class NumberFormatter : public Formatter {
public:
    enum class Style { None,
        Decimal };

    NumberFormatter();

    Style numberStyle() const { return m_style; }
    // Choosing a style resets the digit and grouping settings to that style's own.
    void setNumberStyle(Style style);

    int minimumFractionDigits() const { return m_minimumFractionDigits; }
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const { return m_maximumFractionDigits; }
    void setMaximumFractionDigits(int digits);
    bool usesGroupingSeparator() const { return m_usesGroupingSeparator; }
    void setUsesGroupingSeparator(bool uses) { m_usesGroupingSeparator = uses; }
    // The process's default locale unless one is set.
    QLocale locale() const { return m_locale.value_or(QLocale()); }
    void setLocale(const QLocale& locale) { m_locale = locale; }

    QString stringFromNumber(double number) const;
    std::optional<double> numberFromString(const QString& string) const;

    // Numbers (bool, integer, double) are shown; any other value gives no text.
    std::optional<QString> stringForObjectValue(const Value& value) const override;
    bool getObjectValue(Value* value, const QString& string, QString* errorDescription) const override;

    QString className() const override { return QStringLiteral("NumberFormatter"); }

    // The reason given when a text is not a number.
    static QString invalidNumberDescription();

private:
    Style m_style { Style::Decimal };
    int m_minimumFractionDigits { 0 };
    int m_maximumFractionDigits { 3 };
    bool m_usesGroupingSeparator { true };
    std::optional<QLocale> m_locale;
};

} // namespace qv
