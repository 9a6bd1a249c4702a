#pragma once

// A number field with a stepper that shows and reads its value through a measurement-units formatter
// ("12 pt", "0.5 in", or a bare factor), so that a length typed in any unit word arrives in points. The
// value is taken when the user presses Return, leaves the field or clicks the stepper.

#include <QDoubleSpinBox>

#include <memory>

class QXMeasurementUnitsFormatter;

class QVMeasurementSpinBox : public QDoubleSpinBox {
public:
    explicit QVMeasurementSpinBox(QWidget* parent = nullptr);
    ~QVMeasurementSpinBox() override;

    QXMeasurementUnitsFormatter& formatter() const { return *m_formatter; }
    // The units shown (QXMeasurementUnits numbering; 0 shows bare numbers). Redisplays the value.
    void setMeasurementUnits(quint64 units);

    // Empties the text (a mode without a value); the value comes back with the next `setValue`.
    void showNoValue();

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

private:
    std::unique_ptr<QXMeasurementUnitsFormatter> m_formatter;
};
