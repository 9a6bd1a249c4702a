/*
 * Makes colour objects and converts, compares and prints them. The factories all lead to the
 * private constructor, which clamps the components, and the two named kinds get their list and
 * colour names straight after it. Nothing here changes a colour once a factory has returned it, so
 * one object can be shared between holders. Conversions to and from QColor serve HSB input, HSB
 * readings and drawing, while equality and hashing work on the stored doubles and names.
 */
#include "platform/text/Color.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
double clampUnit(double v)
{
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, 0.0, 1.0);
}

Ref<Color> fromHSB(Color::Space space, double h, double s, double v, double a)
{
    // Clamping comes first because QColor gives an invalid colour for components out of range.
    // Alpha does not pass through QColor, so it keeps its double precision until the constructor
    // clamps it.
    QColor c = QColor::fromHsvF(float(clampUnit(h)), float(clampUnit(s)), float(clampUnit(v)));
    if (space == Color::Space::DeviceRGB)
        return Color::colorWithDeviceRed(c.redF(), c.greenF(), c.blueF(), a);
    return Color::colorWithCalibratedRed(c.redF(), c.greenF(), c.blueF(), a);
}
}

Color::Color(Space space, double red, double green, double blue, double alpha)
    : m_space(space), m_red(clampUnit(red)), m_green(clampUnit(green)), m_blue(clampUnit(blue)), m_alpha(clampUnit(alpha))
{
}

Ref<Color> Color::colorWithCalibratedRed(double r, double g, double b, double a) { return adoptRef(*new Color(Space::CalibratedRGB, r, g, b, a)); }
Ref<Color> Color::colorWithDeviceRed(double r, double g, double b, double a) { return adoptRef(*new Color(Space::DeviceRGB, r, g, b, a)); }
Ref<Color> Color::colorWithSRGBRed(double r, double g, double b, double a) { return adoptRef(*new Color(Space::SRGB, r, g, b, a)); }
Ref<Color> Color::colorWithCalibratedWhite(double w, double a) { return colorWithCalibratedRed(w, w, w, a); }
Ref<Color> Color::colorWithCalibratedHue(double h, double s, double v, double a) { return fromHSB(Space::CalibratedRGB, h, s, v, a); }
Ref<Color> Color::colorWithDeviceHue(double h, double s, double v, double a) { return fromHSB(Space::DeviceRGB, h, s, v, a); }

// The RGB is only what the name stands for at this moment; isEqual and hash look at the two names
// and leave it out.
Ref<Color> Color::colorWithCatalogName(const QString& listName, const QString& colorName, const QColor& rgb)
{
    auto* color = new Color(Space::Catalog, rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
    color->m_catalog = listName;
    color->m_name = colorName;
    return adoptRef(*color);
}

// toRgb comes first so that a colour held as HSV or CMYK is read as RGB. A Catalog or SystemText
// request falls to sRGB, since a QColor has no list or colour name to give.
Ref<Color> Color::colorWithQColor(const QColor& c, Space space)
{
    QColor rgb = c.toRgb();
    switch (space) {
    case Space::DeviceRGB: return colorWithDeviceRed(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
    case Space::CalibratedRGB: return colorWithCalibratedRed(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
    default: return colorWithSRGBRed(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
    }
}

Ref<Color> Color::textColor()
{
    // Built once, on first use, and kept by the static reference for the rest of the run; later
    // calls only add a reference to the same object.
    static const Ref<Color> sentinel = [] {
        auto* color = new Color(Space::SystemText, 0, 0, 0, 1);
        color->m_catalog = QStringLiteral("System");
        color->m_name = QStringLiteral("textColor");
        return adoptRef(*color);
    }();
    return sentinel;
}

Ref<Color> Color::blackColor() { return colorWithCalibratedRed(0, 0, 0, 1); }
Ref<Color> Color::whiteColor() { return colorWithCalibratedRed(1, 1, 1, 1); }
Ref<Color> Color::clearColor() { return colorWithCalibratedRed(0, 0, 0, 0); }

RefPtr<Color> Color::colorWithHexString(const QString& text, Space space)
{
    if (!text.startsWith(u'#') || (text.size() != 4 && text.size() != 7))
        return nullptr;
    QString digits = text.mid(1);
    // Each short digit is doubled, so "#abc" is read as "aabbcc": red is 0xaa, 170 / 255, about
    // 0.667.
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    bool ok = false;
    uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return nullptr;
    double r = ((value >> 16) & 0xff) / 255.0;
    double g = ((value >> 8) & 0xff) / 255.0;
    double b = (value & 0xff) / 255.0;
    // Catalog and SystemText fall to calibrated RGB here, unlike in colorWithQColor, where they
    // fall to sRGB.
    switch (space) {
    case Space::DeviceRGB: return colorWithDeviceRed(r, g, b, 1);
    case Space::SRGB: return colorWithSRGBRed(r, g, b, 1);
    default: return colorWithCalibratedRed(r, g, b, 1);
    }
}

// Alpha is not written, so a translucent colour comes back opaque through colorWithHexString. A
// component of 0.5 gives 127.5, rounded to 128 and written "80"; a value below 16 is padded, 5
// becoming "05".
QString Color::hexString() const
{
    auto byte = [](double v) { return int(std::lround(v * 255.0)) & 0xff; };
    return QStringLiteral("#%1%2%3")
        .arg(byte(m_red), 2, 16, QLatin1Char('0'))
        .arg(byte(m_green), 2, 16, QLatin1Char('0'))
        .arg(byte(m_blue), 2, 16, QLatin1Char('0'));
}

// QColor reports a hue of -1 for greys, which have none; the maximum turns that into 0 to stay
// within 0 to 1.
double Color::hueComponent() const { return std::max(0.0, double(toQColor().hsvHueF())); }
double Color::saturationComponent() const { return toQColor().hsvSaturationF(); }
double Color::brightnessComponent() const { return toQColor().valueF(); }

RefPtr<Color> Color::colorUsingColorSpace(Space space) const
{
    // This test must come before the next one: a catalog or system colour asked for its own space
    // answers itself, not null. The const_cast only allows the shared reference to be taken.
    if (space == m_space)
        return RefPtr<Color>(const_cast<Color*>(this));
    if (space == Space::Catalog || space == Space::SystemText)
        return nullptr;
    // The new colour carries no names, so a converted catalog colour no longer compares equal to
    // the one it came from.
    return adoptRef(new Color(space, m_red, m_green, m_blue, m_alpha));
}

Ref<Color> Color::colorWithAlphaComponent(double alpha) const
{
    // The system text colour turns into plain sRGB because two SystemText colours are equal
    // whatever their components; a half transparent one would otherwise pass for the sentinel. A
    // catalog colour keeps its space and names.
    auto* color = new Color(m_space == Space::SystemText ? Space::SRGB : m_space, m_red, m_green, m_blue, alpha);
    if (m_space == Space::Catalog) {
        color->m_catalog = m_catalog;
        color->m_name = m_name;
    }
    return adoptRef(*color);
}

QColor Color::toQColor() const
{
    return QColor::fromRgbF(float(m_red), float(m_green), float(m_blue), float(m_alpha));
}

bool Color::isEqual(const Object& other) const
{
    if (this == &other)
        return true;
    auto* color = dynamic_cast<const Color*>(&other);
    if (!color || color->m_space != m_space)
        return false;
    switch (m_space) {
    case Space::SystemText: return true;
    case Space::Catalog: return m_catalog == color->m_catalog && m_name == color->m_name;
    default:
        return m_red == color->m_red && m_green == color->m_green && m_blue == color->m_blue && m_alpha == color->m_alpha;
    }
}

// Must follow isEqual: whatever that ignores stays out of the hash. Catalog colours therefore hash
// by their names without the RGB, and the system text colour by its space alone.
size_t Color::hash() const
{
    size_t seed = qHash(int(m_space));
    if (m_space == Space::Catalog)
        return qHashMulti(seed, m_catalog, m_name);
    if (m_space == Space::SystemText)
        return seed;
    return qHashMulti(seed, m_red, m_green, m_blue, m_alpha);
}

QString Color::spaceName(Space space)
{
    switch (space) {
    case Space::CalibratedRGB: return QStringLiteral("calibratedRGB");
    case Space::DeviceRGB: return QStringLiteral("deviceRGB");
    case Space::SRGB: return QStringLiteral("sRGB");
    case Space::Catalog: return QStringLiteral("catalog");
    case Space::SystemText: return QStringLiteral("system");
    }
    return {};
}

QString Color::description() const
{
    // The three strings go into one arg call, which fills the places in a single pass, so a "%1"
    // inside a catalog name is printed as it stands.
    if (m_space == Space::Catalog || m_space == Space::SystemText)
        return QStringLiteral("Color %1 %2 %3").arg(spaceName(m_space), m_catalog, m_name);
    return QStringLiteral("Color %1 %2 %3 %4 %5").arg(spaceName(m_space)).arg(m_red).arg(m_green).arg(m_blue).arg(m_alpha);
}

// A Color object is tried before a string, and the system text colour comes out as its opaque
// black. A string QColor does not know gives an invalid colour, like the fallback at the end.
QColor qColorOfValue(const Value& value)
{
    if (const auto* color = dynamic_cast<const Color*>(value.objectPointer()))
        return color->toQColor();
    if (value.kind() == Value::Kind::String)
        return QColor(value.toString());
    return {};
}

} // namespace qv
