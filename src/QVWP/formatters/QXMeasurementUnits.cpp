/*
 * Maps unit numbers to point factors and unit words, and picks the number that suits the default
 * locale. The choice runs from currentSetting through unitsForSetting to currentUnits, passed
 * along as a setting name. Nothing is cached, so a changed default locale shows at the next call.
 * A number outside the four units converts by 1 and has no word key, so isKnownUnit has to be
 * checked before a word is added.
 */
#include "QVWP/formatters/QXMeasurementUnits.h"

#include "platform/foundation/LocalizedString.h"

#include <QLocale>

namespace QXMeasurementUnits {

double pointsPerUnit(quint64 units)
{
    switch (units) {
    case Inches:
        return PointsPerInch;
    case Centimeters:
        return PointsPerCentimeter;
    case Picas:
        return PointsPerPica;
    default:
        return 1.0;
    }
}

// The range test relies on the four constants being consecutive, from Inches at 1 to Picas at 4.
bool isKnownUnit(quint64 units)
{
    return units >= Inches && units <= Picas;
}

QString lengthUnitKey(quint64 units)
{
    switch (units) {
    case Inches:
        return QStringLiteral("in");
    case Centimeters:
        return QStringLiteral("cm");
    case Points:
        return QStringLiteral("pt");
    case Picas:
        return QStringLiteral("pc");
    default:
        return {};
    }
}

QString pageSizeUnitKey(quint64 units)
{
    switch (units) {
    case Inches:
        return QStringLiteral("inches");
    case Centimeters:
        return QStringLiteral("centimeters");
    case Points:
        return QStringLiteral("points");
    case Picas:
        return QStringLiteral("picas");
    default:
        return {};
    }
}

QString localizedUnitWord(const QString& key)
{
    return qv::localizedString(key);
}

quint64 unitsForSetting(const std::optional<QString>& setting)
{
    if (!setting)
        return Inches;
    if (*setting == QLatin1String("Inches"))
        return Inches;
    if (*setting == QLatin1String("Centimetres") || *setting == QLatin1String("Centimeters"))
        return Centimeters;
    if (*setting == QLatin1String("Points"))
        return Points;
    if (*setting == QLatin1String("Picas"))
        return Picas;
    return Inches;
}

std::optional<QString> currentSetting()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem ? QStringLiteral("Centimeters") : QStringLiteral("Inches");
}

quint64 currentUnits()
{
    return unitsForSetting(currentSetting());
}

} // namespace QXMeasurementUnits
