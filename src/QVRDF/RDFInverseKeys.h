#pragma once

// Keys a resource answers with the items that name it through a property: a section sheet's "plotPoints"
// and "characterPoints" are the plot points and character points whose "section" is that sheet, and a
// character point's "character" is the character whose "characterPoints" hold it (the first one, or none).
// They are read-only, lists in the order the items came into the model, and the model tells the named
// resource's key-value observers of them whenever a statement of the property that names it comes or
// goes, so a sheet follows the links made elsewhere.

#include "platform/foundation/Value.h"

#include <QStringList>

#include <optional>

class RDFItem;
class RDFResource;

namespace RDFInverseKeys {

// The value of an inverse key of the resource; none when the key is not one of its inverse keys.
std::optional<qv::Value> valueForKey(const RDFResource& resource, const QString& key);
// The inverse keys of `object` that a statement of `predicate` naming it may change (none for a literal):
// all the keys of that property, whatever the statement's subject.
QStringList keysChangedBy(const QString& predicate, const RDFItem* object);

} // namespace RDFInverseKeys
