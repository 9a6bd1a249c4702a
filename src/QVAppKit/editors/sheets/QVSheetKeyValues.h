#pragma once

// Key-value reads of the values sheet paths and scripts meet: objects through their key-value coding,
// dictionaries by entry, null as null; anything else has no keys (NSUnknownKeyException).

#include "platform/foundation/Value.h"

#include <optional>

namespace qvsheets {

qv::Value valueAtKeyPath(const qv::Value& value, const QString& keyPath);
// A string as itself; numbers and objects with a "stringValue" key by their string value; otherwise none.
std::optional<QString> stringValue(const qv::Value& value);
// The value as text for display and messages: strings as they are, anything else by its description.
QString textDescription(const qv::Value& value);

} // namespace qvsheets
