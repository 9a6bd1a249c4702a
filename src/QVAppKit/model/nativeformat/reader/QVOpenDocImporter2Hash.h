#pragma once

// The native text format's element table: the elements the reader knows, keyed by local name alone
// (the namespace takes no part, so an element is dispatched whatever namespace it is in), with the
// handlers the reader calls for each. The text field text:user-defined is looked up under the key
// "text-user-defined" so that it does not meet meta:user-defined.
//
// The lookup is a static perfect hash: length plus a weight of the first and of the last byte picks
// one slot (the two "automatic-styles" records share theirs); a candidate matches only byte for byte.

#include "QVAppKit/model/nativeformat/reader/QVXMLImporterInfo.h"

#include <cstdint>
#include <span>

// The longest name of the table, "header-footer-properties".
inline constexpr std::uint32_t QVOpenDocImporter2MaxNameLength = 24;

// The record of a name, or null. Names of fewer than 1 or more than 24 bytes miss at once.
extern "C" const QVXMLImporterInfo* QVOpenDocImporter2Hash_Find(const char* name, std::uint32_t length);

// Every record, in table order (for checks that walk them all).
std::span<const QVXMLImporterInfo> QVOpenDocImporter2Records();
// The text elements the reader knows beside the table (tab, spaces, line break, notes), in the text
// namespace only.
std::span<const QVXMLImporterInfo> QVOpenDocImporter2ExtraTextRecords();
