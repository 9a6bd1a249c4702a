/*
 * Converts between RDF items and platform values, and between colours and their text form.
 * valueForItem picks a type for a literal and lets typedValue parse it, falling back to the plain
 * string; itemForValue goes the other way and creates literals in the given model. Colour and
 * styled-text objects pass through two process-wide coders installed from outside, so colour
 * literals read before setColorCoder come back as strings.
 */
#include "QVRDF/RDFValueCoding.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include <QLocale>

#include <cmath>

namespace RDFValueCoding {

static ColorCoder& colorCoder()
{
    // Built on first use, so a coder can be installed even during static initialisation. Both
    // functions start empty, which is why callers test them: calling an empty std::function
    // throws.
    static ColorCoder coder;
    return coder;
}

void setColorCoder(ColorCoder coder)
{
    colorCoder() = std::move(coder);
}

static XMLLiteralCoder& xmlLiteralCoder()
{
    static XMLLiteralCoder coder;
    return coder;
}

void setXMLLiteralCoder(XMLLiteralCoder coder)
{
    xmlLiteralCoder() = std::move(coder);
}

std::optional<QString> encodeXMLLiteral(const qv::Object& text)
{
    return xmlLiteralCoder().encode ? xmlLiteralCoder().encode(text) : std::nullopt;
}

qv::RefPtr<qv::Object> decodeXMLLiteral(const QString& markup)
{
    return xmlLiteralCoder().decode ? xmlLiteralCoder().decode(markup) : nullptr;
}

static bool isIntegerType(const QString& type)
{
    return type == XSIntegerType || type == RDFNamespace::XSD + QStringLiteral("int")
        || type == RDFNamespace::XSD + QStringLiteral("long") || type == RDFNamespace::XSD + QStringLiteral("nonNegativeInteger");
}

static bool isDoubleType(const QString& type)
{
    return type == XSDoubleType || type == RDFNamespace::XSD + QStringLiteral("float") || type == RDFNamespace::XSD + QStringLiteral("decimal");
}

// Gives nullopt for an unknown type and for text that does not parse, which makes valueForItem
// keep the text as it stands.
static std::optional<qv::Value> typedValue(const QString& text, const QString& type)
{
    if (type == XSBooleanType) {
        const QString t = text.trimmed().toLower();
        if (t == u"true" || t == u"1" || t == u"yes")
            return qv::Value(true);
        if (t == u"false" || t == u"0" || t == u"no")
            return qv::Value(false);
        return std::nullopt;
    }
    bool ok = false;
    if (isIntegerType(type)) {
        // toLongLong takes whole numbers within 64 bits: "42" gives 42, while "4.0" and
        // "9223372036854775808" clear ok.
        const qint64 n = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<qv::Value>(qv::Value(n)) : std::nullopt;
    }
    if (isDoubleType(type)) {
        const double d = text.trimmed().toDouble(&ok);
        return ok ? std::optional<qv::Value>(qv::Value(d)) : std::nullopt;
    }
    if (type == XSDateTimeType) {
        const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        return date.isValid() ? std::optional<qv::Value>(qv::Value(date)) : std::nullopt;
    }
    if (type == QVColorType && colorCoder().decode) {
        if (auto color = colorCoder().decode(text))
            return qv::Value(color);
    }
    return std::nullopt;
}

qv::Value valueForItem(const RDFItem& item, const QString& range)
{
    // The value refers to the very item, not to a copy. The cast is needed because the reference
    // it holds is to a non-const object.
    if (item.isResource() || item.isXMLLiteral())
        return qv::Value(qv::RefPtr<qv::Object>(const_cast<RDFItem*>(&item)));
    const auto& literal = static_cast<const RDFLiteral&>(item);
    // The literal's own datatype outranks the property's range. With range xsd:integer, a plain
    // "12" becomes the integer 12, a plain "twelve" stays a string, and "12" typed as xsd:double
    // becomes a double.
    const QString& type = literal.datatype().isEmpty() ? range : literal.datatype();
    if (!type.isEmpty()) {
        if (auto value = typedValue(literal.stringValue(), type))
            return *value;
    }
    return qv::Value(literal.stringValue());
}

qv::RefPtr<RDFItem> itemForValue(const qv::Value& value, RDFModel& model)
{
    using Kind = qv::Value::Kind;
    switch (value.kind()) {
    case Kind::Null:
        return nullptr;
    case Kind::Bool:
        return model.createLiteral(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"), {}, XSBooleanType);
    case Kind::Integer:
        return model.createLiteral(QString::number(value.toInteger()), {}, XSIntegerType);
    case Kind::Double:
        // 1.0 is written as "1"; the datatype is what makes typedValue read it back as a double.
        return model.createLiteral(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest), {}, XSDoubleType);
    case Kind::Date:
        return model.createLiteral(value.toDate().toString(Qt::ISODateWithMs), {}, XSDateTimeType);
    case Kind::Url:
        return model.createLiteral(value.toUrl().toString(QUrl::FullyEncoded));
    case Kind::String:
        return model.createLiteral(value.toString());
    case Kind::Object: {
        auto object = value.toObject();
        if (auto* item = dynamic_cast<RDFItem*>(object.get()))
            return qv::RefPtr<RDFItem>(item);
        if (colorCoder().encode) {
            if (auto text = colorCoder().encode(*object))
                return model.createLiteral(*text, {}, QVColorType);
        }
        return nullptr;
    }
    default:
        // Other kinds have no stored form; their readable text is better than losing the value.
        return model.createLiteral(value.debugString());
    }
}

} // namespace RDFValueCoding

QString RDFColorString::toString() const
{
    // The name must be free of spaces, since fromString takes the first space-separated part as
    // the whole name.
    QStringList parts { colorSpace };
    for (double component : components)
        parts.append(QString::number(component, 'g', QLocale::FloatingPointShortest));
    return parts.join(u' ');
}

std::optional<RDFColorString> RDFColorString::fromString(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return std::nullopt;
    RDFColorString color { parts.first(), {} };
    for (qsizetype i = 1; i < parts.size(); ++i) {
        bool ok = false;
        const double component = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(component))
            return std::nullopt;
        color.components.append(component);
    }
    return color;
}
