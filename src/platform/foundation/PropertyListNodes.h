#pragma once

// Private to the foundation library: owning libplist nodes, safe parsing and the scalar conversions
// shared by property-list serialization and the keyed archiver.

#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyListSerialization.h"

#include <QByteArray>
#include <QDateTime>

#include <plist/plist.h>

#include <functional>
#include <memory>

namespace qv::plist {

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Nesting deeper than this is refused on reading and writing; no real property list comes near it.
inline constexpr int MaximumDepth = 512;

// Parses XML or binary data. Binary data is checked before libplist sees it: its reader neither bounds
// recursion nor notices an object shared by many containers, so a small hostile file could exhaust the
// stack or expand exponentially. XML is read by our own reader over libxml2 (XMLPropertyListReader.cpp),
// which bounds nesting before it goes down a level: libplist's XML reader does not, and freeing its tree
// recurses once per level.
Result<Node> parse(const QByteArray& data, PropertyListFormat* format = nullptr);
Result<Node> parseXML(const QByteArray& data);
Result<QByteArray> serialize(plist_t node, PropertyListFormat format);

// The binary structure check alone (exposed for tests).
Result<void> checkBinary(const QByteArray& data);

Error readError(const QString& reason);
Error writeError(const QString& reason);

// Scalars. Dates are stored relative to 2001-01-01 UTC with microseconds; one outside the range the
// library can hold (1933-2069) is a write error.
Result<plist_t> newDate(const QDateTime& date);
QDateTime dateValue(plist_t node);
plist_t newInteger(qint64 value);
qint64 integerValue(plist_t node);
QString stringValue(plist_t node);
QByteArray dataValue(plist_t node);

// Calls `visit(key, value)` for each entry of a dictionary node, in order, until it answers false.
void forEachEntry(plist_t dictionary, const std::function<bool(const QString& key, plist_t value)>& visit);

} // namespace qv::plist
