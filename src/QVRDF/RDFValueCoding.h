#pragma once

// How key-value coding turns model values into platform values and back.
//
// Reading: a resource is the object itself; a typed literal by its datatype (xsd:boolean → bool,
// xsd:integer/int/long → integer, xsd:double/float/decimal → double, xsd:dateTime → date, the colour type →
// the decoded colour object when a colour coder is installed, else its string); rdf:XMLLiteral → the
// literal object; a plain literal → its string, or the number/bool its property's range names when the
// string reads as one.
// Writing: bool → "true"/"false"^^xsd:boolean; integer → ^^xsd:integer; double → ^^xsd:double; date →
// ^^xsd:dateTime (ISO 8601 with milliseconds); URL → plain literal of its encoded form; string → plain
// literal; RDF items → themselves; an object with a colour coder → the colour type.

#include "QVRDF/RDFItem.h"

#include "platform/foundation/Value.h"

#include <functional>
#include <optional>

class RDFModel;

namespace RDFValueCoding {

qv::Value valueForItem(const RDFItem& item, const QString& range);
// Null when the value cannot be stored (null, or an object nobody can encode).
qv::RefPtr<RDFItem> itemForValue(const qv::Value& value, RDFModel& model);

// Colours live in platform_text, above this library: the layer that owns them installs a coder that
// turns its colour objects into the string form of RDFColorString and back.
struct ColorCoder {
    std::function<std::optional<QString>(const qv::Object&)> encode; // nullopt: not a colour
    std::function<qv::RefPtr<qv::Object>(const QString&)> decode;
};
void setColorCoder(ColorCoder coder);

// Styled text lives in platform_text too: the layer that owns it installs a coder between its attributed
// strings and the XHTML markup of XML literals.
struct XMLLiteralCoder {
    std::function<std::optional<QString>(const qv::Object&)> encode; // nullopt: no styled text
    std::function<qv::RefPtr<qv::Object>(const QString&)> decode; // null: markup it cannot read
};
void setXMLLiteralCoder(XMLLiteralCoder coder);
std::optional<QString> encodeXMLLiteral(const qv::Object& text);
qv::RefPtr<qv::Object> decodeXMLLiteral(const QString& markup);

} // namespace RDFValueCoding

// The stored form of a colour: the colour space's name, then its components (alpha last), separated by
// single spaces, each number in the shortest form that reads back to the same double: "sRGB 1 0.5 0 1".
// Reading it back gives the same space and components, so a stored colour compares equal to the original.
struct RDFColorString {
    QString colorSpace;
    QList<double> components;

    QString toString() const;
    static std::optional<RDFColorString> fromString(const QString& text);
    bool operator==(const RDFColorString&) const = default;
};
