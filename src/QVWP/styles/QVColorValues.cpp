/*
 * Reads colour text into 24-bit values, writes components back as text, and converts between the
 * HSL and HSB models. Text beginning with "#" is read as hexadecimal digits; any other text is
 * looked up in the colour table by its UTF-8 bytes and their length.
 */
#include "QVWP/styles/QVColorValues.h"

#include "QVWP/styles/QXColorTable.h"

#include <algorithm>
#include <cmath>

namespace QVColorValues {

namespace {

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

std::optional<quint32> rgbValueForHex(QStringView digits)
{
    QString six;
    if (digits.size() == 3) {
        // The short form doubles each digit, so "f80" becomes "ff8800".
        for (QChar c : digits)
            six += QString(2, c);
    } else if (digits.size() == 6) {
        six = digits.toString();
    } else {
        return std::nullopt;
    }
    // Tested apart from the loop, which would otherwise answer 0, a valid black, for text without
    // a leading digit.
    if (hexDigit(six.at(0)) < 0)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : six) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        value = value * 16 + quint32(digit);
    }
    return value;
}

} // namespace

std::optional<quint32> rgbValueForString(const QString& text)
{
    if (text.startsWith(u'#'))
        return rgbValueForHex(QStringView(text).mid(1));
    const QByteArray name = text.toUtf8();
    if (const QXColorTableEntry* entry = QXColorTable_Find(name.constData(), quint32(name.size())))
        return entry->value;
    return std::nullopt;
}

QString hexString(double red, double green, double blue)
{
    // 0.5 gives 127.5, truncated to 127, "7f". The mask keeps two digits for components outside
    // the range too: 1.5 gives 382, whose low byte is "7e".
    auto component = [](double c) { return QStringLiteral("%1").arg(qint64(c * 255.0) & 0xff, 2, 16, QChar(u'0')); };
    return u'#' + component(red) + component(green) + component(blue);
}

HSB hsbForHSL(double hue, double saturation, double lightness)
{
    // Saturation 1 and lightness 0.25 give t = 0.25, brightness 0.5 and HSB saturation 2 * 0.25 /
    // 0.5 = 1. Brightness 0 is tested below to avoid dividing by it.
    const double t = lightness < 0.5 ? lightness : 1.0 - lightness;
    const double brightness = lightness + saturation * t;
    const double hsbSaturation = brightness == 0.0 ? 0.0 : 2.0 * saturation * t / brightness;
    return { hue, hsbSaturation, brightness };
}

double lightness(double red, double green, double blue)
{
    const auto [min, max] = std::minmax({ red, green, blue });
    return (max + min) / 2.0;
}

double hslSaturation(double red, double green, double blue, double hsbSaturation)
{
    const auto [min, max] = std::minmax({ red, green, blue });
    const double l = (max + min) / 2.0;
    // For (1, 0.5, 0.5), l is 0.75 and s is 0.5 / 0.5 = 1. Black and white both divide 0 by 0
    // here; the NaN test below turns that into 0.
    const double s = l > 0.5 ? (max - min) / (2.0 - max - min) : (max - min) / (max + min);
    if (std::isnan(s) || hsbSaturation <= 0.00001)
        return 0.0;
    return s;
}

} // namespace QVColorValues
