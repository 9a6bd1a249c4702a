/*
 * Converts between the strings found in FDX attributes and the program's own values, in pairs of
 * functions for reading and writing. Element types and scene colours go through two tables that
 * are searched in either direction; numbers are parsed by parseNumber and written by pointString.
 * Input that cannot be understood yields a default or no colour instead of an error, so callers
 * need no error path. The functions keep no state.
 */
#include "QVWP/converters/fdx/QXFDXFormat.h"

#include "QVWP/styles/QVStyle.h"

#include "platform/text/Color.h"
#include "platform/text/ParagraphStyle.h"

#include <cmath>
#include <algorithm>
#include <cctype>

namespace {

// The three numbers repeat sceneColor in decimal: "#fac0bb" is 250, 192, 187. Reading builds the
// colour from the numbers and writing compares the string, so change them together.
struct SceneColor {
    const char* sceneColor;
    const char* fdxColor;
    int red, green, blue;
};

constexpr SceneColor SceneColors[] = {
    { "#fac0bb", "#FFFF00000000", 250, 192, 187 },
    { "#f7deba", "#FFFFC8C80000", 247, 222, 186 },
    { "#f5efb8", "#FFFFFFFF0000", 245, 239, 184 },
    { "#d0dea6", "#0000FFFF0000", 208, 222, 166 },
    { "#bfdcff", "#00000000FFFF", 191, 220, 255 },
    { "#d8c3e0", "#FFFF0000FFFF", 216, 195, 224 },
    { "#d9d9d9", "#808080808080", 217, 217, 217 },
};

bool parseNumber(const QString& string, double* value)
{
    bool ok = false;
    const double number = string.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

// Each name and each pagination occurs once, so a type that is read and written again keeps its
// name.
constexpr std::pair<const char*, qint64> Paginations[] = {
    { "General", QVStyle::PaginateNone },
    { "Scene Heading", QVStyle::PaginateSceneHeading },
    { "Action", QVStyle::PaginateAction },
    { "Character", QVStyle::PaginateCharacter },
    { "Parenthetical", QVStyle::PaginateParenthetical },
    { "Dialogue", QVStyle::PaginateDialogue },
    { "Transition", QVStyle::PaginateTransition },
};

} // namespace

namespace QXFDXFormat {

qint64 paginationForType(const QString& type)
{
    for (const auto& [name, pagination] : Paginations) {
        if (type == QLatin1String(name))
            return pagination;
    }
    return QVStyle::PaginateNone;
}

QString typeForPagination(qint64 pagination)
{
    for (const auto& [name, value] : Paginations) {
        if (value == pagination)
            return QLatin1String(name);
    }
    return QStringLiteral("General");
}

qint64 alignmentWithString(const QString& string)
{
    if (string == QLatin1String("Right"))
        return qv::TextAlignment::Right;
    if (string == QLatin1String("Center"))
        return qv::TextAlignment::Center;
    if (string == QLatin1String("Full"))
        return qv::TextAlignment::Justified;
    return qv::TextAlignment::Left;
}

QString alignmentStringForAlignment(qint64 alignment)
{
    switch (alignment) {
    case qv::TextAlignment::Right: return QStringLiteral("Right");
    case qv::TextAlignment::Center: return QStringLiteral("Center");
    case qv::TextAlignment::Justified: return QStringLiteral("Full");
    default: return QStringLiteral("Left");
    }
}

// Compares text, not numbers: "2.0" is not "2" and gives 1.
double lineHeightMultipleWithString(const QString& string)
{
    if (string == QLatin1String("1.5"))
        return 1.5;
    if (string == QLatin1String("2"))
        return 2.0;
    return 1.0;
}

// The exact comparison works because 1.5 and 2 have exact binary forms. Other multiples are not
// rounded to the nearest choice: 1.9 is written as "1".
QString spacingStringForLineHeightMultiple(float multiple)
{
    if (multiple == 2.0f)
        return QStringLiteral("2");
    if (multiple == 1.5f)
        return QStringLiteral("1.5");
    return QStringLiteral("1");
}

double paragraphSpacingBeforeWithString(const QString& string)
{
    double value = 0;
    if (!parseNumber(string, &value) || value < 0 || value > 1000)
        return 0;
    return value;
}

QString spaceBeforeStringForSpacing(float spacing)
{
    // Cut toward zero; a value outside the integer range is no spacing a page can have.
    if (!std::isfinite(spacing) || std::fabs(spacing) > 1e9f)
        return QStringLiteral("0");
    return QString::number(int(spacing));
}

// "1.5" gives 108 points. Negative values pass through, which a first line hanging to the left
// needs.
double headIndentWithString(const QString& string)
{
    double value = 0;
    return parseNumber(string, &value) ? value * 72.0 : 0.0;
}

double firstIndentWithString(const QString& string)
{
    return headIndentWithString(string);
}

// The fallback of 612 points is 8.5 inches, the width of a US Letter page.
double tailIndentWithString(const QString& string)
{
    double value = 0;
    return parseNumber(string, &value) ? value * 72.0 : 612.0;
}

qv::RefPtr<qv::Color> colorWithString(const QString& string)
{
    if (string.size() != 13 || string[0] != QLatin1Char('#'))
        return nullptr;
    double components[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const QStringView group = QStringView(string).mid(1 + 4 * i, 4);
        // toUInt alone would also take a group with a leading sign, so each character is checked
        // first.
        for (QChar c : group) {
            if (!isxdigit(c.toLatin1()))
                return nullptr;
        }
        const uint value = group.toUInt(&ok, 16);
        if (!ok)
            return nullptr;
        // Dividing by 65535 maps "FFFF" to exactly 1.0.
        components[i] = value / 65535.0;
    }
    return qv::Color::colorWithDeviceRed(components[0], components[1], components[2], 1.0);
}

// The table is matched with case, so "#FFFF00000000" gives the pale scene colour 250, 192, 187,
// while "#ffff00000000" falls through to plain red.
qv::RefPtr<qv::Color> mappedColorWithString(const QString& string)
{
    for (const SceneColor& scene : SceneColors) {
        if (string == QLatin1String(scene.fdxColor))
            return qv::Color::colorWithCalibratedRed(scene.red / 255.0, scene.green / 255.0, scene.blue / 255.0, 1.0);
    }
    return colorWithString(string);
}

QString colorStringForColor(const qv::Color* color)
{
    if (!color)
        return QStringLiteral("#000000000000");
    // The cast is there only to hold the colour in a counted pointer; its components are just
    // read. Colours in another space are converted first, and one that cannot be converted is
    // written as black.
    qv::RefPtr<qv::Color> rgb(const_cast<qv::Color*>(color));
    if (color->colorSpace() != qv::Color::Space::CalibratedRGB && color->colorSpace() != qv::Color::Space::DeviceRGB)
        rgb = color->colorUsingColorSpace(qv::Color::Space::CalibratedRGB);
    if (!rgb)
        return QStringLiteral("#000000000000");
    // Clamping comes before the cast because a negative double has no defined unsigned value. The
    // fraction is cut: 0.5 gives 32767, written "7fff".
    const auto component = [](double value) { return uint(std::clamp(value, 0.0, 1.0) * 65535.0); };
    return QStringLiteral("#%1%2%3")
        .arg(component(rgb->redComponent()), 4, 16, QLatin1Char('0'))
        .arg(component(rgb->greenComponent()), 4, 16, QLatin1Char('0'))
        .arg(component(rgb->blueComponent()), 4, 16, QLatin1Char('0'));
}

QString mappedColorStringForColor(const qv::Color* color)
{
    if (!color)
        return QString();
    const QString hex = color->hexString();
    for (const SceneColor& scene : SceneColors) {
        if (hex == QLatin1String(scene.sceneColor))
            return QLatin1String(scene.fdxColor);
    }
    return QString();
}

// Narrowing to float drops digits that are mere noise from double arithmetic.
QString pointString(double points)
{
    const float value = float(points);
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(double(value), 'g', 7);
    // Very large or small values come out with an exponent, so they are formatted again: 0.00001
    // goes from "1e-05" to "0.0000100" and, after trimming, "0.00001".
    if (text.contains(QLatin1Char('e')))
        text = QString::number(double(value), 'f', 7);
    // Zeros are trimmed only after a decimal point, or "100" would become "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative number can be trimmed down to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString inchString(double points)
{
    return pointString(points / 72.0);
}

} // namespace QXFDXFormat
