#pragma once

// A colour: red, green, blue and alpha components (0 to 1) tagged with the colour space they were given
// in. There is no colour management: the RGB spaces carry their components unchanged when converted, the
// tag only records where a colour came from (and what it is written back as).
//
// Two special kinds exist beside plain RGB:
// - a catalog colour names a colour of a named list ("System", "labelColor") and carries the RGB it stands
//   for; it equals only a catalog colour of the same list and name;
// - the system text colour (`textColor`) is a sentinel that draws as opaque black; it is one shared object
//   and equals only itself.
//
// Equality holds for the same space and exactly the same components, so a colour read from "#aabbcc"
// equals every other colour read from that text in the same space.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QColor>
#include <QString>

#include <optional>

namespace qv {

class Color : public Object {
public:
    enum class Space { CalibratedRGB,
        DeviceRGB,
        SRGB,
        Catalog,
        SystemText };

    static Ref<Color> colorWithCalibratedRed(double red, double green, double blue, double alpha = 1.0);
    static Ref<Color> colorWithDeviceRed(double red, double green, double blue, double alpha = 1.0);
    static Ref<Color> colorWithSRGBRed(double red, double green, double blue, double alpha = 1.0);
    static Ref<Color> colorWithCalibratedWhite(double white, double alpha = 1.0);
    // HSB ("HSV") components, each 0 to 1, in calibrated or device RGB.
    static Ref<Color> colorWithCalibratedHue(double hue, double saturation, double brightness, double alpha = 1.0);
    static Ref<Color> colorWithDeviceHue(double hue, double saturation, double brightness, double alpha = 1.0);
    static Ref<Color> colorWithCatalogName(const QString& listName, const QString& colorName, const QColor& rgb);
    static Ref<Color> colorWithQColor(const QColor& color, Space space = Space::SRGB);
    static Ref<Color> textColor();
    static Ref<Color> blackColor();
    static Ref<Color> whiteColor();
    static Ref<Color> clearColor();

    // "#rgb" or "#rrggbb" (hexadecimal, either case) in the given RGB space; nothing for any other text.
    static RefPtr<Color> colorWithHexString(const QString& text, Space space = Space::CalibratedRGB);
    // "#rrggbb" in lower case; each component times 255, rounded.
    QString hexString() const;

    Space colorSpace() const { return m_space; }
    bool isRGB() const { return m_space == Space::CalibratedRGB || m_space == Space::DeviceRGB || m_space == Space::SRGB; }
    bool isSystemTextColor() const { return m_space == Space::SystemText; }
    QString catalogNameComponent() const { return m_catalog; }
    QString colorNameComponent() const { return m_name; }

    double redComponent() const { return m_red; }
    double greenComponent() const { return m_green; }
    double blueComponent() const { return m_blue; }
    double alphaComponent() const { return m_alpha; }
    double hueComponent() const;
    double saturationComponent() const;
    double brightnessComponent() const;

    // The same colour in an RGB space (catalog and system colours resolve to the RGB they stand for);
    // nothing for a non-RGB target.
    RefPtr<Color> colorUsingColorSpace(Space space) const;
    Ref<Color> colorWithAlphaComponent(double alpha) const;
    QColor toQColor() const;

    bool isEqual(const Object& other) const override;
    size_t hash() const override;
    QString className() const override { return QStringLiteral("Color"); }
    QString description() const override;

    static QString spaceName(Space space);

private:
    Color(Space space, double red, double green, double blue, double alpha);

    Space m_space;
    double m_red;
    double m_green;
    double m_blue;
    double m_alpha;
    QString m_catalog;
    QString m_name;
};

// The colour a stored value holds: a Color object, or a colour name or "#rrggbb" string; invalid otherwise.
QColor qColorOfValue(const Value& value);

} // namespace qv
