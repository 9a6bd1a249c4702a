// Loose readings of stored edition values.

#include "QuorvelApp/model/pdfbook/PDFEditionValues.h"

namespace PDFEditionValues {

bool booleanReading(const qv::Value& value)
{
    if (value.isNumber())
        return value.toBool();
    if (value.kind() != qv::Value::Kind::String)
        return false;
    // Surrounding spaces are dropped first, so " Yes " reads as true.
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || text.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0)
        return true;
    // Only the first character counts: "2 pages" is true, while "0.5", "-1" and "no" are false.
    return !text.isEmpty() && text.front() >= QLatin1Char('1') && text.front() <= QLatin1Char('9');
}

std::optional<QString> optionalString(const qv::ValueDictionary& dictionary, const QString& key)
{
    const qv::Value value = dictionary.value(key);
    // Other kinds are not converted: the number 12 gives nothing, while an empty string is still a
    // value.
    if (value.kind() != qv::Value::Kind::String)
        return std::nullopt;
    return value.toString();
}

} // namespace PDFEditionValues
