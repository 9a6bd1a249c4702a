/*
 * Turns colour objects into the text that the RDF model stores and back, and hands both functions
 * to the model library from a static initialiser. The two directions meet in RDFColorString, and
 * the space names match because both take them from spaceName.
 */
#include "QVWP/styles/QVRDFColorCoding.h"

#include "QVRDF/RDFValueCoding.h"

#include "platform/text/Color.h"

namespace QVRDFColorCoding {

using Space = qv::Color::Space;

std::optional<QString> encode(const qv::Object& object)
{
    const auto* color = dynamic_cast<const qv::Color*>(&object);
    if (!color)
        return std::nullopt;
    // Tested before the RGB case so that this colour is stored by its role. The components are
    // filler: decode returns before it looks at them.
    if (color->isSystemTextColor())
        return RDFColorString { qv::Color::spaceName(Space::SystemText), { 0, 0, 0, 1 } }.toString();
    // The const_cast only lets a RefPtr hold the object; nothing here changes it.
    qv::RefPtr<qv::Color> rgb = color->isRGB() ? qv::RefPtr<qv::Color>(const_cast<qv::Color*>(color)) : color->colorUsingColorSpace(Space::SRGB);
    if (!rgb)
        return std::nullopt;
    return RDFColorString { qv::Color::spaceName(rgb->colorSpace()),
        { rgb->redComponent(), rgb->greenComponent(), rgb->blueComponent(), rgb->alphaComponent() } }
        .toString();
}

qv::RefPtr<qv::Object> decode(const QString& text)
{
    const std::optional<RDFColorString> stored = RDFColorString::fromString(text);
    if (!stored)
        return nullptr;
    if (stored->colorSpace == qv::Color::spaceName(Space::SystemText))
        return qv::RefPtr<qv::Object>(qv::Color::textColor());
    // Red, green, blue and an optional alpha.
    const QList<double>& c = stored->components;
    // Checked before any indexing, since c[0] to c[2] are read below without further tests.
    if (c.size() != 3 && c.size() != 4)
        return nullptr;
    const double alpha = c.size() == 4 ? c[3] : 1.0;
    for (Space space : { Space::CalibratedRGB, Space::DeviceRGB, Space::SRGB }) {
        if (stored->colorSpace != qv::Color::spaceName(space))
            continue;
        switch (space) {
        case Space::DeviceRGB: return qv::RefPtr<qv::Object>(qv::Color::colorWithDeviceRed(c[0], c[1], c[2], alpha));
        case Space::SRGB: return qv::RefPtr<qv::Object>(qv::Color::colorWithSRGBRed(c[0], c[1], c[2], alpha));
        default: return qv::RefPtr<qv::Object>(qv::Color::colorWithCalibratedRed(c[0], c[1], c[2], alpha));
        }
    }
    // A space name outside the three above gives no colour.
    return nullptr;
}

void install()
{
    RDFValueCoding::setColorCoder({ &encode, &decode });
}

// Installed when the library loads: nothing that reads a model may come before it.
[[maybe_unused]] static const bool installed = (install(), true);

} // namespace QVRDFColorCoding
