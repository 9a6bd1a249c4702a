#pragma once

// JSON to and from Value trees, through Qt's JSON support.
//
// JSON null, booleans, numbers, strings, arrays and objects map to the Value kinds of the same name;
// whole numbers that fit 64 bits read as integers, others as doubles. The top level must be an object
// or an array. Writing a Value that JSON cannot hold (dates, data, URLs, objects, NaN ...) is an Error.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QByteArray>

namespace qv::JSONSerialization {

enum WritingOption : unsigned {
    PrettyPrinted = 1 << 0, // indented, one member per line
};

Result<Value> JSONObjectWithData(const QByteArray& data);
Result<QByteArray> dataWithJSONObject(const Value& object, unsigned options = 0);

} // namespace qv::JSONSerialization
