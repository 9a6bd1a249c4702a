#pragma once

// The fixed table of colour names (lower-case ASCII, 3 to 20 characters) and their 24-bit values
// 0xRRGGBB. Lookup is exact and case-sensitive: "Red" and " red" are not found.

#include <QtGlobal>

#include <span>

struct QXColorTableEntry {
    const char* name;
    quint32 value;
};

// The entry whose name equals the `length` bytes at `name`, or null.
const QXColorTableEntry* QXColorTable_Find(const char* name, quint32 length);

// Every entry, sorted by name.
std::span<const QXColorTableEntry> QXColorTable_Entries();
