/*
 * Maps an element's local name to the record that names its start and end handlers, in constant
 * time and without allocating. The three tables share one numbering: name length and byte weights
 * give a slot in hashSlots, the slot gives an index into records, and the lookup then compares the
 * name itself. They hold just for each other, so adding, removing or moving a record shifts the
 * indexes in hashSlots, and a new name needs a slot that no other name has taken. The lookup and
 * the span both hand out the static table itself, so nothing is copied or freed.
 */
#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2Hash.h"

#include <cstring>

namespace {

// A run of neighbouring records. Both fields are single bytes, so the record table must stay
// within 256 entries for an index to fit.
struct Slot {
    std::uint8_t first;
    // Zero marks an empty slot; first cannot, because index 0 is a real record: "annotation"
    // hashes to 10 + 24 + 50 = 84, and that slot holds { 0, 1 }.
    std::uint8_t count;
};

// Tied to the filler weight of 127. Two weighted bytes reach at most 24 + 50 + 50 = 124, inside
// the table, while one filler byte gives at least 2 + 127 + 0 = 129. A larger table would let such
// names index it.
constexpr int slotCount = 127;

// By namespace code, then name; the two automatic-styles records sit side by side.
constexpr QVXMLImporterInfo records[] = {
    { "annotation", 1, "startAnnotation", "endAnnotation" },
    { "automatic-styles", 1, "startAutomaticStyles", "endAutomaticStyles" },
    { "automatic-styles", 4, "startAutomaticStyles", "endAutomaticStyles" },
    { "font-face-decls", 1, "startFontFaceDecls", nullptr },
    { "master-styles", 1, "startMasterStyles", nullptr },
    { "meta", 1, "startMeta", nullptr },
    { "settings", 1, "startSettings", "endSettings" },
    { "styles", 1, "startStyles", "endStyles" },
    { "text", 1, "startText", "endText" },
    { "a", 2, "startLink", nullptr },
    { "bookmark", 2, "startBookmark", nullptr },
    { "bookmark-end", 2, "startBookmarkEnd", nullptr },
    { "bookmark-start", 2, "startBookmarkStart", nullptr },
    { "h", 2, "startHeading", "endHeading" },
    { "list", 2, "startList", "endList" },
    { "list-item", 2, "startListItem", nullptr },
    { "list-style", 2, "startListStyle", nullptr },
    { "outline-level-style", 2, "startOutlineLevelStyle", nullptr },
    { "outline-style", 2, "startOutlineStyle", nullptr },
    { "p", 2, "startParagraph", "endParagraph" },
    { "page-number", 2, "startField", nullptr },
    { "reference-mark-end", 2, "startReferenceMarkEnd", nullptr },
    { "reference-mark-start", 2, "startReferenceMarkStart", nullptr },
    { "text-user-defined", 2, "startField", nullptr },
    { "user-index-mark", 2, "startUserIndexMark", nullptr },
    { "user-index-mark-end", 2, "startUserIndexMarkEnd", nullptr },
    { "user-index-mark-start", 2, "startUserIndexMarkStart", nullptr },
    { "config-item", 3, "startConfigItem", nullptr },
    { "config-item-map-entry", 3, "startConfigItemMapEntry", "endConfigItemMapEntry" },
    { "config-item-map-indexed", 3, "startConfigItemMapIndexed", "endConfigItemMapIndexed" },
    { "config-item-map-named", 3, "startConfigItemMapNamed", "endConfigItemMapNamed" },
    { "config-item-set", 3, "startConfigItemSet", "endConfigItemSet" },
    { "default-style", 4, "startDefaultStyle", "endDefaultStyle" },
    { "font-face", 4, "startFontFace", nullptr },
    { "footer", 4, "startFooter", "endFooter" },
    { "footer-left", 4, "startFooter", "endFooterLeft" },
    { "footer-style", 4, "startHeaderFooterStyle", "endFooterStyle" },
    { "header", 4, "startHeader", "endHeader" },
    { "header-footer-properties", 4, "startHeaderFooterProperties", nullptr },
    { "header-left", 4, "startHeader", "endHeaderLeft" },
    { "header-style", 4, "startHeaderFooterStyle", "endHeaderStyle" },
    { "list-level-properties", 4, "startListLevelProperties", nullptr },
    { "list-level-style-bullet", 4, "startListLevelStyleBullet", nullptr },
    { "list-level-style-number", 4, "startListLevelStyleNumber", nullptr },
    { "master-page", 4, "startMasterPage", "endMasterPage" },
    { "page-layout", 4, "startPageLayout", "endPageLayout" },
    { "page-layout-properties", 4, "startPageLayoutProperties", nullptr },
    { "paragraph-properties", 4, "startParagraphProperties", nullptr },
    { "style", 4, "startStyle", "endStyle" },
    { "tab-stop", 4, "startTabStop", nullptr },
    { "tab-stops", 4, "startTabStops", nullptr },
    { "text-properties", 4, "startTextProperties", nullptr },
    { "creation-date", 5, nullptr, nullptr },
    { "document-statistics", 5, nullptr, nullptr },
    { "editing-cycles", 5, nullptr, nullptr },
    { "editing-duration", 5, nullptr, nullptr },
    { "generator", 5, "startMetaItem", nullptr },
    { "initial-creator", 5, "startMetaItem", nullptr },
    { "user-defined", 5, "startMetaItem", nullptr },
    { "creator", 6, "startMetaItem", nullptr },
    { "date", 6, "startDate", nullptr },
    { "language", 6, nullptr, nullptr },
    { "frame", 7, "startFrame", nullptr },
    { "image", 7, "startImage", nullptr },
    { "footer-first", 0, "startFooter", "endFooterFirst" },
    { "header-first", 0, "startHeader", "endHeaderFirst" },
};
// Bytes that begin or end no name weigh 127, which puts every hash with them past the last slot.
// The tables keep their rows of sixteen.
// clang-format off
constexpr unsigned char weights[256] = {
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 24, 48, 31, 2, 33, 48, 8, 25, 45, 127, 50, 46, 0, 50, 21,
    4, 127, 9, 12, 45, 44, 127, 127, 127, 36, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
};
// Per hash value: the first record to try and how many.
constexpr Slot hashSlots[slotCount] = {
    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 },
    { 0, 0 }, { 19, 1 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 },
    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 },
    { 20, 1 }, { 4, 1 }, { 56, 1 }, { 0, 0 }, { 5, 1 }, { 21, 1 }, { 7, 1 }, { 0, 0 },
    { 6, 1 }, { 53, 1 }, { 0, 0 }, { 0, 0 }, { 47, 1 }, { 0, 0 }, { 46, 1 }, { 60, 1 },
    { 37, 1 }, { 0, 0 }, { 27, 1 }, { 0, 0 }, { 44, 1 }, { 0, 0 }, { 0, 0 }, { 59, 1 },
    { 32, 1 }, { 9, 1 }, { 48, 1 }, { 13, 1 }, { 1, 2 }, { 0, 0 }, { 30, 1 }, { 15, 1 },
    { 29, 1 }, { 49, 1 }, { 58, 1 }, { 54, 1 }, { 45, 1 }, { 38, 1 }, { 11, 1 }, { 34, 1 },
    { 23, 1 }, { 25, 1 }, { 50, 1 }, { 18, 1 }, { 0, 0 }, { 57, 1 }, { 40, 1 }, { 0, 0 },
    { 51, 1 }, { 17, 1 }, { 22, 1 }, { 3, 1 }, { 0, 0 }, { 52, 1 }, { 43, 1 }, { 41, 1 },
    { 0, 0 }, { 39, 1 }, { 65, 1 }, { 63, 1 }, { 0, 1 }, { 0, 0 }, { 62, 1 }, { 61, 1 },
    { 28, 1 }, { 16, 1 }, { 33, 1 }, { 31, 1 }, { 0, 0 }, { 36, 1 }, { 8, 1 }, { 14, 1 },
    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 55, 1 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 },
    { 35, 1 }, { 64, 1 }, { 10, 1 }, { 12, 1 }, { 0, 0 }, { 24, 1 }, { 26, 1 }, { 0, 0 },
    { 0, 0 }, { 0, 0 }, { 42, 1 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 },
    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 },
};
// clang-format on

} // namespace

// Takes a byte count, so the name needs no terminating zero. For "p" the hash is 1 + 4 + 4 = 9,
// slot 9 is { 19, 1 }, and record 19 is "p". The pointer returned stays valid for the whole run of
// the program. A found record may still have null for one or both handlers, as "language" does, so
// callers must tell that from a miss.
extern "C" const QVXMLImporterInfo* QVOpenDocImporter2Hash_Find(const char* name, std::uint32_t length)
{
    // This must come before the hash: with length 0, length - 1 would wrap around and read far
    // outside the name.
    if (!name || length < 1 || length > QVOpenDocImporter2MaxNameLength)
        return nullptr;
    // The casts keep bytes of 128 and above from becoming negative indexes where char is signed.
    const unsigned hash = length + weights[static_cast<unsigned char>(name[0])] + weights[static_cast<unsigned char>(name[length - 1])];
    if (hash >= slotCount)
        return nullptr;
    const Slot slot = hashSlots[hash];
    // An empty slot runs the loop zero times. The slot of "automatic-styles", 16 + 24 + 12 = 52,
    // holds { 1, 2 }; the search ends at record 1, which is harmless as both records name the same
    // handlers.
    for (unsigned i = slot.first; i < unsigned(slot.first) + slot.count; ++i) {
        const QVXMLImporterInfo& record = records[i];
        // Other names can land on an occupied slot: "tent" hashes to 94 just as "text" does, and
        // fails here. Comparing lengths first rejects prefixes and keeps memcmp within both
        // strings.
        if (std::strlen(record.name) == length && std::memcmp(record.name, name, length) == 0)
            return &record;
    }
    return nullptr;
}

std::span<const QVXMLImporterInfo> QVOpenDocImporter2Records()
{
    // The array converts to a view of its full extent, in the order that the indexes in hashSlots
    // count, with the records that have no handlers included.
    return records;
}
