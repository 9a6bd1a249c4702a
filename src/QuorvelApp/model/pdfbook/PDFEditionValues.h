#pragma once

// Reading the loosely typed values of an edition's "contents.json".

#include "platform/foundation/Value.h"

#include <QString>

#include <optional>

namespace PDFEditionValues {

// True for JSON true, a non-zero number, and the strings "true" and "yes" (any case) or one starting
// with a digit other than 0.
bool booleanReading(const qv::Value& value);
// The string under the key; nothing when the key is absent or holds another kind of value.
std::optional<QString> optionalString(const qv::ValueDictionary& dictionary, const QString& key);

} // namespace PDFEditionValues
