#pragma once

// Private to the foundation library: the layout of a keyed archive, shared by archiver and unarchiver.
//
// An archive is a property list (binary for the pasteboard and disk; XML is read too):
//   { "archiver": "QVKeyedArchiver", "version": 1,
//     "top": { key: item, ... },            the keys encoded outside any object ("root" for a root value)
//     "objects": [ record, record, ... ] }
// An item is a boolean, integer, real, string, data or date written inline, or a reference (a
// property-list UID, or the XML spelling {"CF$UID": n}) to a record of "objects":
//   { "kind": "null" }                      always record 0
//   { "class": name, "keys": { key: item } } an object; shared objects are one record
//   { "kind": "array", "items": [item ...] }
//   { "kind": "dictionary", "entries": { key: item } }
//   { "kind": "range" | "point" | "size" | "rect", "value": [numbers] }
//   { "kind": "url", "value": string }

namespace qv::KeyedArchiveFormat {

inline constexpr const char* ArchiverKey = "archiver";
inline constexpr const char* ArchiverName = "QVKeyedArchiver";
inline constexpr const char* VersionKey = "version";
inline constexpr int Version = 1;
inline constexpr const char* TopKey = "top";
inline constexpr const char* ObjectsKey = "objects";
inline constexpr const char* RootKey = "root";

inline constexpr const char* ClassKey = "class";
inline constexpr const char* KeysKey = "keys";
inline constexpr const char* KindKey = "kind";
inline constexpr const char* ItemsKey = "items";
inline constexpr const char* EntriesKey = "entries";
inline constexpr const char* ValueKey = "value";

inline constexpr const char* NullKind = "null";
inline constexpr const char* ArrayKind = "array";
inline constexpr const char* DictionaryKind = "dictionary";
inline constexpr const char* RangeKind = "range";
inline constexpr const char* PointKind = "point";
inline constexpr const char* SizeKind = "size";
inline constexpr const char* RectKind = "rect";
inline constexpr const char* UrlKind = "url";

inline constexpr const char* XmlUidKey = "CF$UID";

} // namespace qv::KeyedArchiveFormat
