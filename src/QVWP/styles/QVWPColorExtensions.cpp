/*
 * Bridges colours between the hue-saturation-lightness model, text and the platform colour class.
 * That class is built from hue, saturation and brightness, so the two HSL constructors convert
 * through QVColorValues first, and the readers compute HSL values back from the RGB components.
 * String parsing and hexadecimal output also rest on QVColorValues, while the swatch is painted
 * here with QPainter.
 */
#include "QVWP/styles/QVWPColorExtensions.h"

#include "QVWP/styles/QVColorValues.h"

#include "platform/foundation/Exception.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace QVWPExtensions {

qv::Ref<qv::Color> colorWthDeviceHue(double hue, double saturation, double lightness, double alpha)
{
    const QVColorValues::HSB hsb = QVColorValues::hsbForHSL(hue, saturation, lightness);
    return qv::Color::colorWithDeviceHue(hsb.hue, hsb.saturation, hsb.brightness, alpha);
}

qv::Ref<qv::Color> colorWthCalibratedHue(double hue, double saturation, double lightness, double alpha)
{
    const QVColorValues::HSB hsb = QVColorValues::hsbForHSL(hue, saturation, lightness);
    return qv::Color::colorWithCalibratedHue(hsb.hue, hsb.saturation, hsb.brightness, alpha);
}

void getHue(const qv::Color& color, double* hue, double* saturation, double* lightness, double* alpha)
{
    // Each pointer may be null to skip that component. Hue is read directly because HSL and HSB
    // share the same hue; saturation differs between them and has to be recomputed.
    if (hue)
        *hue = color.hueComponent();
    if (saturation)
        *saturation = hslSaturationComponent(color);
    if (lightness)
        *lightness = lightnessComponent(color);
    if (alpha)
        *alpha = color.alphaComponent();
}

double hslSaturationComponent(const qv::Color& color)
{
    return QVColorValues::hslSaturation(color.redComponent(), color.greenComponent(), color.blueComponent(), color.saturationComponent());
}

double lightnessComponent(const qv::Color& color)
{
    return QVColorValues::lightness(color.redComponent(), color.greenComponent(), color.blueComponent());
}

qv::RefPtr<qv::Color> colorWithStringValue(const QString& text)
{
    const std::optional<quint32> rgb = QVColorValues::rgbValueForString(text);
    if (!rgb)
        return nullptr;
    // Unpacks 0xRRGGBB into fractions of 255: 0xff8000 gives red 1.0, green 128/255 (about 0.502)
    // and blue 0. The result is fully opaque.
    return qv::Color::colorWithDeviceRed(((*rgb >> 16) & 0xff) / 255.0, ((*rgb >> 8) & 0xff) / 255.0, (*rgb & 0xff) / 255.0, 1.0);
}

QString stringValue(const qv::Color& color)
{
    const qv::Color* rgb = &color;
    // Owns the converted colour while the raw pointer rgb refers to it, so it must stay in scope
    // until the string is built.
    qv::RefPtr<qv::Color> converted;
    if (color.colorSpace() != qv::Color::Space::CalibratedRGB && color.colorSpace() != qv::Color::Space::DeviceRGB) {
        converted = color.colorUsingColorSpace(qv::Color::Space::CalibratedRGB);
        rgb = converted.get();
    }
    if (!rgb)
        return QStringLiteral("#ffffff");
    return QVColorValues::hexString(rgb->redComponent(), rgb->greenComponent(), rgb->blueComponent());
}

QImage circleImageOfDiameter(const qv::Color& color, double diameter)
{
    QV_ASSERT_PARAMETER(diameter > 2);
    // A fractional diameter rounds the image up, not the circle: 15.5 gives a 16-pixel side and a
    // circle 13.5 wide starting at 1.
    const int side = int(std::ceil(diameter));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the area around the circle must be cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = color.toQColor();
    // Replaces the colour's own alpha instead of multiplying it.
    fill.setAlphaF(0.78f);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1.0, 1.0, diameter - 2.0, diameter - 2.0));
    return image;
}

} // namespace QVWPExtensions
