#pragma once

// Property lists (XML and binary) to and from Value trees, through libplist.
//
// A property list holds dictionaries (string keys), arrays, strings, integers, reals, booleans, dates
// and data. Reading accepts either form (and says which it was); malformed or hostile input is an Error,
// never a crash. Writing a Value that holds anything else (null, URL, range, object ...) is an Error.
// Dates keep microseconds in the binary form and whole seconds in the XML form, as its date text does.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QByteArray>

namespace qv {

enum class PropertyListFormat { Xml = 100,
    Binary = 200 };

namespace PropertyListSerialization {

// Codes in ErrorDomain::Cocoa, as the platform reports them.
inline constexpr qint64 ReadCorruptError = 3840;
inline constexpr qint64 WriteInvalidError = 3851;

Result<Value> propertyListWithData(const QByteArray& data, PropertyListFormat* format = nullptr);
Result<QByteArray> dataWithPropertyList(const Value& propertyList, PropertyListFormat format);
bool propertyListIsValid(const Value& propertyList);

} // namespace PropertyListSerialization
} // namespace qv
