/*
 * Turns typed text into a number within optional limits, substituting a fallback instead of
 * failing.
 */
#include "QVAppKit/views/outline/QXPopoverNumberFormatter.h"

bool QXPopoverNumberFormatter::getObjectValue(qv::Value* value, const QString& string, QString*) const
{
    std::optional<double> number = string.trimmed().isEmpty() ? std::nullopt : numberFromString(string);
    qv::Value result;
    if (number) {
        if (m_minimum && *number < *m_minimum)
            number = m_minimum;
        // Checked last, so the maximum wins if the limits cross. With limits 1 and 10, typing 12
        // gives 10.
        if (m_maximum && *number > *m_maximum)
            number = m_maximum;
        result = qv::Value(*number);
    } else if (m_minimum) {
        result = qv::Value(*m_minimum);
    } else if (m_maximum) {
        result = qv::Value(*m_maximum);
    } else {
        result = qv::Value(qint64(0));
    }
    if (value)
        *value = result;
    return true;
}
