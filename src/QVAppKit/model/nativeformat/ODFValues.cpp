#include "QVAppKit/model/nativeformat/ODFValues.h"

#include "QVWP/styles/QVColorValues.h"
#include "QVWP/styles/QVLengthValue.h"

namespace ODFValues {

QString number(double value)
{
    return QString::asprintf("%g", value);
}

QString points(double value)
{
    return QString::asprintf("%gpt", value);
}

QString pixels(double value)
{
    return QString::asprintf("%gpx", value);
}

QString tabPosition(double value)
{
    return QString::asprintf("%gpt", double(float(value)));
}

std::optional<double> scanLength(const QString& text, bool* isPercent)
{
    double number = 0;
    qint32 units = QVLengthValue::Points;
    if (!QVLengthValue::scanLengthValue(text, &number, &units))
        return std::nullopt;
    if (isPercent)
        *isPercent = units == QVLengthValue::Percent;
    return QVLengthValue::pixelsForValue(number, units);
}

qv::RefPtr<qv::Color> scanColorValue(const QString& text)
{
    if (!text.startsWith(u'#') || (text.size() != 4 && text.size() != 7))
        return nullptr;
    std::optional<quint32> rgb = QVColorValues::rgbValueForString(text);
    if (!rgb)
        return nullptr;
    return qv::Color::colorWithDeviceRed(((*rgb >> 16) & 0xff) / 255.0, ((*rgb >> 8) & 0xff) / 255.0, (*rgb & 0xff) / 255.0);
}

QString hexStringValueForColor(const qv::Color* color)
{
    static const QString white = QStringLiteral("#ffffff");
    if (!color)
        return white;
    if (color->isSystemTextColor())
        return QStringLiteral("#000000");
    qv::RefPtr<const qv::Color> rgb(color);
    if (color->colorSpace() != qv::Color::Space::CalibratedRGB && color->colorSpace() != qv::Color::Space::DeviceRGB)
        rgb = color->colorUsingColorSpace(qv::Color::Space::CalibratedRGB);
    if (!rgb)
        return white;
    return QVColorValues::hexString(rgb->redComponent(), rgb->greenComponent(), rgb->blueComponent());
}

} // namespace ODFValues
