#pragma once

// The rules of a property list's custom fields: the name a label gives (a property of the program's
// extension namespace, unique within the item's class), the key-value key it answers to (never one of
// the reserved keys), the types a custom field may have, and the help anchors of the list's panels.

#include <QString>
#include <QStringList>

#include <optional>

class RDFClassDescription;
class RDFVocabulary;

namespace QVPropertyListFields {

// Keys a custom field must not shadow.
const QStringList& reservedKeys();
// Class names never offered as a custom field's type.
const QStringList& excludedTypeNames();
// "eye colour" -> namespace + "eyeColour"; none when the label keeps no letter or digit.
std::optional<QString> propertyNameForLabel(const QString& label, const QString& namespaceURI);
// `name`, or name1, name2 ... the first the class does not have yet.
QString uniquePropertyName(const QString& name, const RDFClassDescription& owner);
// The last path component of the name; a reserved key "title" becomes "exTitle".
QString keyForPropertyName(const QString& name);
// The key itself, or for a reserved one "ex" and the key capitalised ("title" -> "exTitle").
QString unreservedKey(const QString& key);
// Whether a label makes a field: it keeps at least one letter or digit.
bool isFieldLabel(const QString& label);
// The vocabulary's class names a custom field may have, sorted.
QStringList customFieldTypes(const RDFVocabulary& vocabulary);
// The help anchor of a help button's tag; none for other tags.
std::optional<QString> helpAnchorForTag(int tag);

} // namespace QVPropertyListFields
