/*
 * Divides points by the current unit's factor to show a length, and multiplies by a factor to read
 * one. The number itself goes through the inherited stringFromNumber and numberFromString, so
 * digits, grouping and locale are the formatter's own. When reading, a unit word found in the text
 * overrides the current units. The multiple-values text affects showing only.
 */
#include "QVWP/formatters/QXMeasurementUnitsFormatter.h"

#include "QVWP/formatters/QXMeasurementUnits.h"

#include <array>

using namespace QXMeasurementUnits;

QXMeasurementUnitsFormatter::QXMeasurementUnitsFormatter()
{
    resetMeasurmentUnits();
}

void QXMeasurementUnitsFormatter::resetMeasurmentUnits()
{
    m_measurementUnits = currentUnits();
}

std::optional<QString> QXMeasurementUnitsFormatter::stringForObjectValue(const qv::Value& value) const
{
    if (m_multipleValuesString)
        return m_multipleValuesString;
    const QString number = stringFromNumber(value.toDouble() / pointsPerUnit(m_measurementUnits));
    if (!isKnownUnit(m_measurementUnits))
        return number;
    return QStringLiteral("%1 %2").arg(number, localizedUnitWord(lengthUnitKey(m_measurementUnits)));
}

bool QXMeasurementUnitsFormatter::getObjectValue(qv::Value* value, const QString& string, QString* errorDescription) const
{
    // "in" is searched untranslated and first; a unit word counts wherever it stands in the text.
    struct UnitWord {
        QString word;
        double pointsPerUnit;
    };
    const std::array<UnitWord, 4> words { {
        { QStringLiteral("in"), PointsPerInch },
        { localizedUnitWord(lengthUnitKey(Centimeters)), PointsPerCentimeter },
        { localizedUnitWord(lengthUnitKey(Points)), 1.0 },
        { localizedUnitWord(lengthUnitKey(Picas)), PointsPerPica },
    } };

    QString text = string;
    double factor = pointsPerUnit(m_measurementUnits);
    // For "2.5 in" the cut leaves "2.5 ", whose space numberFromString trims, and the result is
    // 2.5 * 72 = 180 points. Whatever follows the word is dropped, and without a word the current
    // units apply.
    for (const UnitWord& unit : words) {
        const qsizetype at = text.indexOf(unit.word);
        if (at >= 0) {
            text.truncate(at);
            factor = unit.pointsPerUnit;
            break;
        }
    }

    const std::optional<double> number = numberFromString(text);
    if (!number) {
        if (errorDescription)
            *errorDescription = invalidNumberDescription();
        return false;
    }
    if (value)
        *value = *number * factor;
    return true;
}
