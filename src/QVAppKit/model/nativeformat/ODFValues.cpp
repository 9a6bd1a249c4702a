#include "QVAppKit/model/nativeformat/ODFValues.h"

#include "QVWP/styles/QVColorValues.h"
#include "QVWP/styles/QVLengthValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

QString withUnit(const char* digits, const char* end, QLatin1StringView unit)
{
    const qsizetype length = end - digits;
    QString text(length + unit.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < length; ++i)
        out[i] = QLatin1Char(digits[i]);
    for (qsizetype i = 0; i < unit.size(); ++i)
        out[length + i] = QLatin1Char(unit[i]);
    return text;
}

// C's "%g" of `value` (six significant digits, no trailing zeros, the shorter of the fixed and the
// exponent form, as QString::asprintf writes them) followed by `unit`. Styles write a few of these each,
// thousands per document: the conversion to characters is the standard library's, without a format string
// to read; what is not a finite number and the halves the two round apart go through the format.
QString general(double value, QLatin1StringView unit)
{
    if (!std::isfinite(value))
        return QString::asprintf("%g", value) + unit;
    if (value == 0)
        value = 0; // the format writes a negative zero as "0"
    char buffer[32];
    // Most lengths are short decimals: where the shortest digits that read back as the number are six or
    // fewer and "%g" writes the fixed form, those digits are what it writes.
    if (const double magnitude = std::fabs(value); magnitude >= 1e-4 && magnitude < 1e6) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        if (error == std::errc()) {
            int digits = 0;
            for (const char* c = buffer; c < end; ++c) {
                if (digits > 0 || (*c >= '1' && *c <= '9'))
                    digits += *c == '.' ? 0 : 1;
            }
            if (digits <= 6)
                return withUnit(buffer, end, unit);
        }
    }
    // The format rounds a seventh digit 5 away from zero where C rounds an exact half to even: a number
    // whose first seven digits end in 5 and read back as the number itself (a half, or as near to one as
    // a double gets) goes through the format.
    const auto [sevenEnd, sevenError] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    const char* exponent = sevenError == std::errc() ? std::find(buffer, sevenEnd, 'e') : buffer;
    double readBack = 0;
    const bool half = exponent > buffer && exponent[-1] == '5' && std::from_chars(buffer, sevenEnd, readBack).ec == std::errc() && readBack == value;
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (half || sevenError != std::errc() || error != std::errc())
        return QString::asprintf("%g", value) + unit;
    return withUnit(buffer, end, unit);
}

} // namespace

namespace ODFValues {

QString number(double value)
{
    return general(value, {});
}

QString points(double value)
{
    return general(value, QLatin1StringView("pt"));
}

QString pixels(double value)
{
    return general(value, QLatin1StringView("px"));
}

QString tabPosition(double value)
{
    return general(double(float(value)), QLatin1StringView("pt"));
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
