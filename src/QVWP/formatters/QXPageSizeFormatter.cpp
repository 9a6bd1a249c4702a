/*
 * Divides both sides of a page size by the current unit's factor and joins them with one shared
 * unit word. The contained number formatter decides digits, grouping and locale. A multiple-values
 * text, when set, is returned before the value is looked at.
 */
#include "QVWP/formatters/QXPageSizeFormatter.h"

#include "QVWP/formatters/QXMeasurementUnits.h"

using namespace QXMeasurementUnits;

QXPageSizeFormatter::QXPageSizeFormatter()
    : m_numberFormatter(qv::make<qv::NumberFormatter>())
{
    m_numberFormatter->setNumberStyle(qv::NumberFormatter::Style::Decimal);
    resetMeasurmentUnits();
}

void QXPageSizeFormatter::resetMeasurmentUnits()
{
    m_measurementUnits = currentUnits();
}

std::optional<QString> QXPageSizeFormatter::stringForObjectValue(const qv::Value& value) const
{
    if (m_multipleValuesString)
        return m_multipleValuesString;
    const QSizeF size = value.toSize();
    // In inches, 612 x 792 points becomes 612 / 72 = 8.5 and 792 / 72 = 11.
    const double factor = pointsPerUnit(m_measurementUnits);
    const QString width = m_numberFormatter->stringFromNumber(size.width() / factor);
    const QString height = m_numberFormatter->stringFromNumber(size.height() / factor);
    if (!isKnownUnit(m_measurementUnits))
        return QStringLiteral("%1 x %2").arg(width, height);
    return QStringLiteral("%1 x %2 %3").arg(width, height, localizedUnitWord(pageSizeUnitKey(m_measurementUnits)));
}
