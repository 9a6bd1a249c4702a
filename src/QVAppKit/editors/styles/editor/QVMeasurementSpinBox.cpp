#include "QVAppKit/editors/styles/editor/QVMeasurementSpinBox.h"

#include "QVWP/formatters/QXMeasurementUnitsFormatter.h"

#include <QLineEdit>

QVMeasurementSpinBox::QVMeasurementSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
    , m_formatter(std::make_unique<QXMeasurementUnitsFormatter>())
{
    setKeyboardTracking(false);
    setDecimals(3);
    setRange(-9999.0, 9999.0);
    setAccelerated(true);
}

QVMeasurementSpinBox::~QVMeasurementSpinBox() = default;

void QVMeasurementSpinBox::setMeasurementUnits(quint64 units)
{
    if (m_formatter->measurementUnits() == units)
        return;
    m_formatter->setMeasurementUnits(units);
    // The text is made again from the value in the new units.
    lineEdit()->setText(textFromValue(value()));
}

void QVMeasurementSpinBox::showNoValue()
{
    lineEdit()->clear();
}

QString QVMeasurementSpinBox::textFromValue(double value) const
{
    return m_formatter->stringForObjectValue(value).value_or(QString());
}

double QVMeasurementSpinBox::valueFromText(const QString& text) const
{
    qv::Value value;
    if (!m_formatter->getObjectValue(&value, text, nullptr))
        return this->value();
    return value.toDouble();
}

QValidator::State QVMeasurementSpinBox::validate(QString& text, int&) const
{
    if (m_formatter->getObjectValue(nullptr, text, nullptr))
        return QValidator::Acceptable;
    // Anything may be on its way to a number with a unit; Return or leaving the field puts the last
    // good value back.
    return QValidator::Intermediate;
}

void QVMeasurementSpinBox::fixup(QString& text) const
{
    text = textFromValue(value());
}
