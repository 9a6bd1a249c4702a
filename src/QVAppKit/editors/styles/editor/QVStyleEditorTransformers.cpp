/*
 * Converts between the codes a style stores and the values the style editor's controls show, in
 * both directions. The integer converters are lookup tables over pop-up indexes in which an
 * unlisted value falls to a default, so some values do not survive a round trip. The length
 * converter writes points in the unit named by the settings, but on the way back it takes the unit
 * from the text itself. The units setting is read again at each forward conversion. The converters
 * can be found by name only after registerStyleEditorTransformers has run.
 */
#include "QVAppKit/editors/styles/editor/QVStyleEditorTransformers.h"

#include "QVWP/formatters/QXMeasurementUnits.h"
#include "platform/foundation/UserDefaults.h"

namespace {

const QString TransformerMeasurementUnitsKey = QStringLiteral("AppleMeasurementUnits");
constexpr double TransformerPointsPerMillimetre = 2.835;
constexpr double TransformerPointsPerCentimetre = 28.35;
constexpr double TransformerPointsPerInch = 72.0;

QString measurementUnitsSetting()
{
    // A stored default wins over the desktop's setting. If neither gives a name the result is
    // empty, and transformedValue then prints plain points without a unit.
    const QString stored = qv::UserDefaults::standardUserDefaults().stringForKey(TransformerMeasurementUnitsKey);
    if (!stored.isEmpty())
        return stored;
    return QXMeasurementUnits::currentSetting().value_or(QString());
}

// Exchanging 1 and 2 undoes itself, so both directions share this function: code 2 shows as index
// 1, and index 1 goes back to code 2. Values outside 1 to 3 become 0.
qint64 swapLowerAndUpperCase(qint64 value)
{
    switch (value) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 0;
    }
}

// The leading number of `text` after white space (digits, one point, an exponent), and where it ends;
// no number gives 0 at the start.
double scanLeadingNumber(const QString& text, qsizetype* end)
{
    qsizetype index = 0;
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    const qsizetype start = index;
    if (index < text.size() && (text.at(index) == u'+' || text.at(index) == u'-'))
        ++index;
    bool digits = false;
    while (index < text.size() && text.at(index).isDigit()) {
        ++index;
        digits = true;
    }
    if (index < text.size() && text.at(index) == u'.') {
        ++index;
        while (index < text.size() && text.at(index).isDigit()) {
            ++index;
            digits = true;
        }
    }
    // A sign or a point alone is no number. The end is then 0, so the caller sees the whole text
    // as the unit.
    if (!digits) {
        *end = 0;
        return 0.0;
    }
    // The exponent is taken only if a digit follows it: "2e3" reads as 2000, while "2e" stops
    // after the 2 and leaves the "e" to the unit.
    if (index < text.size() && (text.at(index) == u'e' || text.at(index) == u'E')) {
        qsizetype exponent = index + 1;
        if (exponent < text.size() && (text.at(exponent) == u'+' || text.at(exponent) == u'-'))
            ++exponent;
        if (exponent < text.size() && text.at(exponent).isDigit()) {
            index = exponent;
            while (index < text.size() && text.at(index).isDigit())
                ++index;
        }
    }
    *end = index;
    return text.mid(start, index - start).toDouble();
}

} // namespace

qv::Value TextAlignmentTransformer::transformedValue(const qv::Value& value) const
{
    switch (value.toInteger()) {
    case 1: // right
        return qint64(2);
    case 2: // centre
        return qint64(1);
    case 3: // justified
        return qint64(3);
    default:
        return qint64(0);
    }
}

qv::Value TextAlignmentTransformer::reverseTransformedValue(const qv::Value& value) const
{
    switch (value.toInteger()) {
    case 0:
        return qint64(0);
    case 1:
        return qint64(2);
    case 2:
        return qint64(1);
    case 3:
        return qint64(3);
    default:
        return qint64(4); // natural
    }
}

qv::Value TextTransformTransformer::transformedValue(const qv::Value& value) const
{
    return swapLowerAndUpperCase(value.toInteger());
}

qv::Value TextTransformTransformer::reverseTransformedValue(const qv::Value& value) const
{
    return swapLowerAndUpperCase(value.toInteger());
}

qv::Value UnderlineStyleTransformer::transformedValue(const qv::Value& value) const
{
    switch (value.toInteger()) {
    case 9: // double
        return qint64(2);
    case 1: // single
    case 2: // thick
        // Single and thick share index 1, and the reverse turns index 1 into 1, so thick cannot be
        // recovered from the pop-up.
        return qint64(1);
    default:
        return qint64(0);
    }
}

qv::Value UnderlineStyleTransformer::reverseTransformedValue(const qv::Value& value) const
{
    switch (value.toInteger()) {
    case 2:
        return qint64(9);
    case 1:
        return qint64(1);
    default:
        return qint64(0);
    }
}

qv::Value QVMeasurementUnitsTransformer::transformedValue(const qv::Value& value) const
{
    // With centimetres set, 72 points give 72 / 28.35, shown as "2.539683 cm".
    const double points = value.toDouble();
    const QString units = measurementUnitsSetting();
    if (units == QLatin1String("Millimetres") || units == QLatin1String("Millimeters"))
        return QString::asprintf("%f mm", points / TransformerPointsPerMillimetre);
    if (units == QLatin1String("Centimetres") || units == QLatin1String("Centimeters"))
        return QString::asprintf("%f cm", points / TransformerPointsPerCentimetre);
    if (units == QLatin1String("Inches"))
        return QString::asprintf("%f in", points / TransformerPointsPerInch);
    return QString::asprintf("%f", points);
}

qv::Value QVMeasurementUnitsTransformer::reverseTransformedValue(const qv::Value& value) const
{
    const QString text = value.toString();
    qsizetype end = 0;
    const double number = scanLeadingNumber(text, &end);
    // The unit is matched by its beginning and by case: "1 in" gives 72 whatever the setting says,
    // and an unknown or absent unit leaves the number as points.
    const QString unit = text.mid(end).trimmed();
    if (unit.startsWith(QLatin1String("inches")) || unit.startsWith(QLatin1String("in")))
        return number * TransformerPointsPerInch;
    if (unit.startsWith(QLatin1String("cm")))
        return number * TransformerPointsPerCentimetre;
    if (unit.startsWith(QLatin1String("mm")))
        return number * TransformerPointsPerMillimetre;
    return number;
}

void registerStyleEditorTransformers()
{
    // The initializer of a function-local static runs once, even if several threads arrive
    // together.
    static const bool registered = [] {
        QVValueTransformer::setValueTransformer(std::make_shared<TextAlignmentTransformer>(), TextAlignmentTransformerName);
        QVValueTransformer::setValueTransformer(std::make_shared<UnderlineStyleTransformer>(), UnderlineStyleTransformerName);
        QVValueTransformer::setValueTransformer(std::make_shared<QVMeasurementUnitsTransformer>(), QVMeasurementUnitsTransformerName);
        QVValueTransformer::setValueTransformer(std::make_shared<TextTransformTransformer>(), TextTransformTransformerName);
        return true;
    }();
    static_cast<void>(registered);
}
