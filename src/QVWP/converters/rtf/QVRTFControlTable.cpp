/*
 * Maps RTF control words to fixed records through a perfect hash worked out while compiling. The
 * records are written by hand; a slot table built from them gives, for each hash value, the index
 * of the one record that lands there. A lookup hashes the word, reads one slot and compares the
 * word with that record's name, so its cost does not grow with the table. The hash weights, the
 * largest hash value and the records depend on each other: a change to one that makes two words
 * collide or leaves a word outside the slot table stops the build.
 */
#include "QVWP/converters/rtf/QVRTFControlTable.h"

#include <array>
#include <cstring>

namespace {

// For these records the index is the character code itself. Codes up to 160 are single bytes, with
// quotes, bullet and dashes numbered as in Windows-1252 (146 for "rquote"); "line" alone holds a
// Unicode value, U+2028.
constexpr int32_t C = QVRTFCharacterWord;
// Here the index is the destination type. Many words share QVRTFSkippedDestination, and only the
// token still tells them apart.
constexpr int32_t D = QVRTFDestinationWord;
// Here the index is a property code, which several words may share. With usesDefault 1 the default
// then carries the meaning: "ql", "qr", "qc" and "qj" all give QVRTFAlignment, with the values 0,
// 1, 2 and 3.
constexpr int32_t P = QVRTFPropertyWord;
// The index is 0 for every one of these, so a caller has to go by the token.
constexpr int32_t S = QVRTFSpecialWord;

// name, default, uses default, kind, index, token
constexpr QVRTFControlWord records[] = {
    // Characters.
    { "par", 0, 0, C, 10, 44 },
    { "tab", 0, 0, C, 9, 47 },
    { "rquote", 0, 0, C, 146, 48 },
    { "lquote", 0, 0, C, 145, 49 },
    { "ldblquote", 0, 0, C, 147, 50 },
    { "rdblquote", 0, 0, C, 148, 51 },
    { "bullet", 0, 0, C, 149, 52 },
    { "endash", 0, 0, C, 150, 53 },
    { "emdash", 0, 0, C, 151, 54 },
    { "~", 0, 0, C, 160, 55 },
    { "line", 0, 0, C, 0x2028, QVRTFTokenLine },
    { "{", 0, 0, C, 123, 95 },
    { "}", 0, 0, C, 125, 96 },
    { "\\", 0, 0, C, 92, 97 },
    // Destinations.
    { "author", 0, 0, D, QVRTFAuthor, 59 },
    { "colortbl", 0, 0, D, QVRTFColorTable, 61 },
    { "creatim", 0, 0, D, QVRTFCreationTime, 63 },
    { "field", 0, 0, D, QVRTFFieldDestination, 107 },
    { "fldinst", 0, 0, D, QVRTFFieldInstruction, 108 },
    { "fldrslt", 0, 0, D, QVRTFFieldResult, 109 },
    { "fonttbl", 0, 0, D, QVRTFFontTableType, 65 },
    { "footer", 0, 0, D, QVRTFFooter, 66 },
    { "footerl", 0, 0, D, QVRTFFooterLeft, 68 },
    { "footerr", 0, 0, D, QVRTFFooterRight, 69 },
    { "header", 0, 0, D, QVRTFHeader, 74 },
    { "headerl", 0, 0, D, QVRTFHeaderLeft, 76 },
    { "headerr", 0, 0, D, QVRTFHeaderRight, 77 },
    { "info", 0, 0, D, QVRTFInfo, 78 },
    { "list", 0, 0, D, QVRTFListDestination, 172 },
    { "listlevel", 0, 0, D, QVRTFListLevelDestination, 173 },
    { "listtable", 0, 0, D, QVRTFListTableDestination, 171 },
    { "listoverride", 0, 0, D, QVRTFListOverrideDestination, 177 },
    { "listoverridetable", 0, 0, D, QVRTFListOverrideTableDestination, 178 },
    { "operator", 0, 0, D, QVRTFOperator, 80 },
    { "pict", 0, 0, D, QVRTFPictDestination, 81 },
    { "printim", 0, 0, D, QVRTFPrintTime, 82 },
    { "revtim", 0, 0, D, QVRTFRevisionTime, 84 },
    { "shppict", 0, 0, D, QVRTFShpPictDestination, 163 },
    { "stylesheet", 0, 0, D, QVRTFStylesheetType, 86 },
    { "title", 0, 0, D, QVRTFTitle, 89 },
    { "buptim", 0, 0, D, QVRTFSkippedDestination, 60 },
    // Pictures for readers that cannot read the picture of the "shppict" beside them.
    { "nonshppict", 0, 0, D, QVRTFSkippedDestination, QVRTFTokenNonShapePicture },
    { "comment", 0, 0, D, QVRTFSkippedDestination, 62 },
    { "doccomm", 0, 0, D, QVRTFSkippedDestination, 64 },
    { "footerf", 0, 0, D, QVRTFSkippedDestination, 67 },
    { "footnote", 0, 0, D, QVRTFFootnote, 70 },
    { "annotation", 0, 0, D, QVRTFAnnotation, QVRTFTokenAnnotation },
    { "ftncn", 0, 0, D, QVRTFSkippedDestination, 71 },
    { "ftnsep", 0, 0, D, QVRTFSkippedDestination, 72 },
    { "ftnsepc", 0, 0, D, QVRTFSkippedDestination, 73 },
    { "headerf", 0, 0, D, QVRTFSkippedDestination, 75 },
    { "keywords", 0, 0, D, QVRTFSkippedDestination, 79 },
    { "private1", 0, 0, D, QVRTFSkippedDestination, 83 },
    { "rxe", 0, 0, D, QVRTFSkippedDestination, 85 },
    { "subject", 0, 0, D, QVRTFSkippedDestination, 87 },
    { "tc", 0, 0, D, QVRTFSkippedDestination, 88 },
    { "txe", 0, 0, D, QVRTFSkippedDestination, 90 },
    { "xe", 0, 0, D, QVRTFSkippedDestination, 94 },
    // Values.
    { "b", 1, 0, P, QVRTFBold, 0 },
    { "i", 1, 0, P, QVRTFItalic, 3 },
    { "ul", 1, 0, P, QVRTFUnderline, 1 },
    { "ulnone", 0, 0, P, QVRTFUnderlineNone, 2 },
    { "cf", 0, 0, P, QVRTFColorForeground, 6 },
    { "fi", 0, 0, P, QVRTFFirstIndent, 9 },
    { "li", 0, 0, P, QVRTFLeftIndent, 4 },
    { "ri", 0, 0, P, QVRTFRightIndent, 7 },
    { "lin", 0, 0, P, QVRTFLeftIndentLogical, 5 },
    { "rin", 0, 0, P, QVRTFRightIndentLogical, 8 },
    { "cols", 1, 0, P, QVRTFColumns, 10 },
    { "pgnx", 0, 0, P, QVRTFPageNumberX, 16 },
    { "pgny", 0, 0, P, QVRTFPageNumberY, 17 },
    { "paperw", 12240, 0, P, QVRTFPaperWidth, 27 },
    // A letter-size page is 15840 twips high (792 points).
    { "paperh", 15840, 0, P, QVRTFPaperHeight, 28 },
    { "margl", 1800, 0, P, QVRTFMarginLeft, 29 },
    { "margr", 1800, 0, P, QVRTFMarginRight, 30 },
    { "margt", 1440, 0, P, QVRTFMarginTop, 31 },
    { "margb", 1440, 0, P, QVRTFMarginBottom, 32 },
    { "nisusselectstart", 0, 0, P, QVRTFSelectStart, 33 },
    { "nisusselectlength", 0, 0, P, QVRTFSelectLength, 34 },
    { "headery", 720, 0, P, QVRTFHeaderY, 35 },
    { "footery", 720, 0, P, QVRTFFooterY, 36 },
    { "widowctrl", 1, 0, P, QVRTFWidowControl, 37 },
    { "widctlpar", 1, 0, P, QVRTFWidowControlParagraph, 38 },
    { "nowidctlpar", 1, 0, P, QVRTFNoWidowControlParagraph, 39 },
    { "pagebb", 1, 0, P, QVRTFPageBreakBefore, 40 },
    { "pgnstart", 1, 1, P, QVRTFPageNumberStart, 41 },
    { "sbknone", 0, 1, P, QVRTFSectionBreak, 11 },
    { "sbkcol", 1, 1, P, QVRTFSectionBreak, 12 },
    { "sbkeven", 2, 1, P, QVRTFSectionBreak, 13 },
    { "sbkodd", 3, 1, P, QVRTFSectionBreak, 14 },
    { "sbkpage", 4, 1, P, QVRTFSectionBreak, 15 },
    { "pgndec", 0, 1, P, QVRTFPageNumberFormat, 18 },
    { "pgnucrm", 1, 1, P, QVRTFPageNumberFormat, 19 },
    { "pgnlcrm", 2, 1, P, QVRTFPageNumberFormat, 20 },
    { "pgnucltr", 3, 1, P, QVRTFPageNumberFormat, 21 },
    { "pgnlcltr", 4, 1, P, QVRTFPageNumberFormat, 22 },
    { "facingp", 1, 1, P, QVRTFFacingPages, 42 },
    { "landscape", 1, 1, P, QVRTFLandscape, 43 },
    { "qc", 2, 1, P, QVRTFAlignment, 23 },
    { "ql", 0, 1, P, QVRTFAlignment, 24 },
    { "qr", 1, 1, P, QVRTFAlignment, 25 },
    { "qj", 3, 1, P, QVRTFAlignment, 26 },
    { "plain", 1, 1, P, QVRTFPlain, 158 },
    { "sectd", 1, 1, P, QVRTFSectionDefault, 155 },
    { "f", 0, 0, P, QVRTFFontNumber, 98 },
    { "fcharset", 0, 0, P, QVRTFFontCharset, 99 },
    { "fnil", 0, 1, P, QVRTFFontFamily, 100 },
    { "froman", 1, 1, P, QVRTFFontFamily, 101 },
    { "fmodern", 3, 1, P, QVRTFFontFamily, 102 },
    { "fscript", 4, 1, P, QVRTFFontFamily, 103 },
    { "fdecor", 5, 1, P, QVRTFFontFamily, 104 },
    { "ftech", 6, 1, P, QVRTFFontFamily, 105 },
    { "fbidi", 7, 1, P, QVRTFFontFamily, 106 },
    { "snext", 0, 0, P, QVRTFNextStyle, 110 },
    { "ansi", 1, 1, P, QVRTFCharacterSet, 111 },
    { "mac", 1, 1, P, QVRTFCharacterSet, 112 },
    { "pc", 1, 1, P, QVRTFCharacterSet, 113 },
    { "pca", 1, 1, P, QVRTFCharacterSet, 114 },
    { "rtf", 1, 1, P, QVRTFVersionWord, 115 },
    { "ansicpg", 0, 0, P, QVRTFAnsiCodePage, 116 },
    { "uc", 0, 0, P, QVRTFUnicodeCount, 117 },
    { "additive", 0, 0, P, QVRTFAdditive, 138 },
    { "s", 0, 0, P, QVRTFStyleNumber, 122 },
    { "ds", 0, 0, P, QVRTFSectionStyle, 123 },
    { "cs", 0, 0, P, QVRTFCharacterStyle, 124 },
    { "ts", 0, 0, P, QVRTFTableStyle, 125 },
    { "tsrowd", 0, 0, P, QVRTFTableRowStyle, 126 },
    { "lang", 0, 0, P, QVRTFLanguage, 121 },
    { "fs", 0, 0, P, QVRTFFontSize, 120 },
    { "itap", 0, 0, P, QVRTFTableDepth, 119 },
    { "outlinelevel", 0, 0, P, QVRTFOutlineLevel, 118 },
    { "keepn", 1, 1, P, QVRTFKeepWithNext, 131 },
    { "tx", 0, 0, P, QVRTFTabPosition, 132 },
    { "tqr", 0, 0, P, QVRTFTabRight, 133 },
    { "tqc", 0, 0, P, QVRTFTabCenter, 134 },
    { "tqdec", 0, 0, P, QVRTFTabDecimal, 135 },
    { "kerning", 0, 0, P, QVRTFKerning, 136 },
    { "sbasedon", 222, 0, P, QVRTFBasedOn, 137 },
    { "sa", 0, 0, P, QVRTFSpaceAfter, 127 },
    { "sb", 0, 0, P, QVRTFSpaceBefore, 128 },
    { "sl", 0, 0, P, QVRTFLineSpacing, 129 },
    { "slmult", 0, 0, P, QVRTFLineSpacingMultiple, 130 },
    { "nofpages", 0, 0, P, QVRTFPageCount, 146 },
    { "nofwords", 0, 0, P, QVRTFWordCount, 147 },
    { "nofchars", 0, 0, P, QVRTFCharacterCount, 148 },
    { "nofcharsws", 0, 0, P, QVRTFCharacterSpaceCount, 149 },
    { "yr", 0, 0, P, QVRTFYear, 143 },
    { "mo", 0, 0, P, QVRTFMonth, 144 },
    { "dy", 0, 0, P, QVRTFDay, 145 },
    { "hr", 0, 0, P, QVRTFHour, 141 },
    { "min", 0, 0, P, QVRTFMinute, 142 },
    { "sec", 0, 0, P, QVRTFSecond, 140 },
    { "edmins", 0, 0, P, QVRTFEditingMinutes, 150 },
    { "id", 0, 0, P, QVRTFInternalId, 151 },
    { "vern", 0, 0, P, QVRTFInternalVersion, 152 },
    { "version", 0, 0, P, QVRTFVersion, 139 },
    { "viewkind", 0, 0, P, QVRTFViewKind, 153 },
    { "viewscale", 0, 0, P, QVRTFViewScale, 154 },
    { "sectdefaultcl", 0, 0, P, QVRTFSectionDefaultCL, 156 },
    { "pard", 1, 1, P, QVRTFParagraphDefault, 157 },
    { "caps", 0, 0, P, QVRTFCaps, 159 },
    { "red", 0, 0, P, QVRTFRed, 160 },
    { "green", 0, 0, P, QVRTFGreen, 161 },
    { "blue", 0, 0, P, QVRTFBlue, 162 },
    { "nisusfilename", 0, 0, P, QVRTFPictureFileName, 164 },
    { "picw", 0, 0, P, QVRTFPictureWidth, 165 },
    { "pich", 0, 0, P, QVRTFPictureHeight, 166 },
    { "picwgoal", 0, 0, P, QVRTFPictureWidthGoal, 167 },
    { "pichgoal", 0, 0, P, QVRTFPictureHeightGoal, 168 },
    { "pngblip", 0, 0, P, QVRTFPNGBlip, 169 },
    { "jpegblip", 0, 0, P, QVRTFJPEGBlip, 170 },
    { "levelmarker", 0, 0, P, QVRTFLevelMarker, 174 },
    { "listid", 0, 0, P, QVRTFListId, 175 },
    { "listtemplateid", 0, 0, P, QVRTFListTemplateId, 176 },
    { "ls", 0, 0, P, QVRTFListOverrideNumber, 179 },
    { "ilvl", 0, 0, P, QVRTFListLevelNumber, 180 },
    { "cocoartf", 0, 0, P, QVRTFCocoaVersion, 181 },
    { "pardeftab", 0, 0, P, QVRTFDefaultTab, 182 },
    { "intbl", 1, 1, P, QVRTFInTable, QVRTFTokenInTable },
    // Words the reader handles itself.
    { "bin", 0, 0, S, 0, QVRTFTokenBin },
    { "*", 0, 0, S, 0, QVRTFTokenIgnorable },
    { "'", 0, 0, S, 0, QVRTFTokenHexEscape },
    { "u", 0, 0, S, 0, QVRTFTokenUnicode },
    { "ud", 0, 0, S, 0, QVRTFTokenUnicodeDestination },
    { "upr", 0, 0, S, 0, QVRTFTokenUnicodePair },
    { "cell", 0, 0, S, 0, QVRTFTokenCell },
    { "nestcell", 0, 0, S, 0, QVRTFTokenNestedCell },
    { "row", 0, 0, S, 0, QVRTFTokenRow },
};

// Follows the array by itself when a record is added. Records may stand in any order, because
// lookups reach them through the slot table.
constexpr unsigned recordCount = sizeof(records) / sizeof(records[0]);
constexpr unsigned minLength = 1;
// The length of the longest words, "listoverridetable" and "nisusselectlength". It must grow with
// any longer word, since lookups refuse anything above it.
constexpr unsigned maxLength = 17;
// The largest hash of any word, reached by "jpegblip": 8 for the length, 225 for 'j', 336 for the
// last 'p', 336 for the second byte 'p', 5 for 'e' and 105 for the fourth byte 'g', looked up as
// 'h'. A new word with a higher hash needs this raised.
constexpr unsigned maxHash = 1015;
// 1016 serves twice: as the mark of an empty slot, which no record index may reach, and as the
// weight of an unlisted byte, which alone lifts any sum above maxHash.
constexpr unsigned short none = maxHash + 1;

// Association values of the bytes; every byte that occurs in no word sends the hash past the table.
constexpr std::array<unsigned short, 257> associationValues = [] {
    // There are 257 entries rather than 256 because the fourth byte is looked up one place further
    // on, so byte 255 reads entry 256.
    std::array<unsigned short, 257> values {};
    // Filled first, so that only the bytes listed below get a usable weight. A new word with an
    // unlisted byte in a hashed position fails the build until that byte is given one.
    values.fill(none);
    // An entry may serve a neighbouring letter through the shift of the fourth byte: 'z' is needed
    // for "pgny", whose 'y' is looked up as 'z'. Changing one weight moves every word that uses
    // it, and the slot table below then shows whether all of them still have separate slots.
    const std::pair<char, unsigned short> known[] = {
        { '\'', 45 },
        { '*', 35 },
        { '1', 0 },
        { '\\', 55 },
        { '{', 30 },
        { '}', 25 },
        { '~', 10 },
        { 'a', 60 },
        { 'b', 75 },
        { 'c', 40 },
        { 'd', 15 },
        { 'e', 5 },
        { 'f', 60 },
        { 'g', 75 },
        { 'h', 105 },
        { 'i', 0 },
        { 'j', 225 },
        { 'k', 4 },
        { 'l', 0 },
        { 'm', 120 },
        { 'n', 20 },
        { 'o', 5 },
        { 'p', 336 },
        { 'q', 195 },
        { 'r', 100 },
        { 's', 5 },
        { 't', 55 },
        { 'u', 15 },
        { 'v', 165 },
        { 'w', 25 },
        { 'x', 175 },
        { 'y', 135 },
        { 'z', 0 },
    };
    for (auto [c, v] : known)
        values[static_cast<unsigned char>(c)] = v;
    return values;
}();

// Adds the length and the weights of the first, last, second, third and fourth bytes; the length
// must be at least 1. "par" gives 3 + 336 + 100 + 60 + 100 = 599. In a one-letter word the same
// byte counts as first and last, so "b" gives 1 + 75 + 75 = 151. "header" and "headerr" differ by
// the length alone, 281 against 282.
constexpr unsigned hashWord(const unsigned char* w, unsigned length)
{
    unsigned h = length + associationValues[w[0]] + associationValues[w[length - 1]];
    // The length tests keep short words from being read past their end, as the caller's word need
    // not be terminated.
    if (length >= 2)
        h += associationValues[w[1]];
    if (length >= 3)
        h += associationValues[w[2]];
    // A sum ignores the order of its parts; looking one entry further on makes a letter weigh
    // differently here than in the second or third place. The addition is done in unsigned, so
    // byte 255 does not wrap to 0.
    if (length >= 4)
        h += associationValues[w[3] + 1u];
    return h;
}

// Slot table: record index per hash value, `none` where no word lands. Every word has a slot of its own.
constexpr std::array<unsigned short, maxHash + 1> slotTable = [] {
    // Built entirely at compile time, so there is no start-up work and no initialisation order to
    // respect.
    std::array<unsigned short, maxHash + 1> table {};
    table.fill(none);
    for (unsigned i = 0; i < recordCount; ++i) {
        const char* name = records[i].name;
        unsigned length = 0;
        while (name[length])
            ++length;
        // The name is copied because a constant expression cannot reinterpret its char pointer as
        // unsigned char, which hashWord() takes.
        unsigned char bytes[maxLength + 1] {};
        for (unsigned k = 0; k < length; ++k)
            bytes[k] = static_cast<unsigned char>(name[k]);
        const unsigned h = hashWord(bytes, length);
        // Reaching the throw during constant evaluation is a compile error, so a collision, a name
        // entered twice or a hash above maxHash cannot get into a running program. The range test
        // comes first because it guards the table access. The cure is to adjust the weights or
        // raise maxHash.
        if (h > maxHash || table[h] != none)
            throw "control-word table: a word has no slot of its own";
        table[h] = static_cast<unsigned short>(i);
    }
    return table;
}();

} // namespace

// The word is given by pointer and length and needs no terminator, so it can point straight into
// the input. The result points into the constant table: it stays valid for the whole run and must
// not be freed.
const QVRTFControlWord* QVRTFControlTable_Find(const char* word, unsigned length)
{
    // Has to come before the hash, which reads the byte at length - 1 and so cannot take an empty
    // word.
    if (length < minLength || length > maxLength)
        return nullptr;
    // Read as unsigned so that bytes above 127 index the weights from 128 up instead of becoming
    // negative.
    const auto* bytes = reinterpret_cast<const unsigned char*>(word);
    const unsigned h = hashWord(bytes, length);
    // The range test protects the slot access. A word starting with a capital, such as "Par",
    // stops here, since 'P' alone weighs 1016.
    if (h > maxHash || slotTable[h] == none)
        return nullptr;
    const QVRTFControlWord& record = records[slotTable[h]];
    // The hash skips the bytes between the fourth and the last, so an unknown word can land on a
    // known slot: "headxr" gives 281 just as "header" does, and only the comparison rejects it.
    // The first byte is tested separately as a quick way out; for one-letter words the remaining
    // length is 0 and strncmp reports a match. The last test turns away a word that is merely the
    // beginning of the record's name.
    if (record.name[0] != word[0] || std::strncmp(record.name + 1, word + 1, length - 1) != 0 || record.name[length] != '\0')
        return nullptr;
    return &record;
}

// `count` is written without a test and must not be null. The result is the first of that many
// consecutive records, owned by the table.
const QVRTFControlWord* QVRTFControlTable_Records(unsigned* count)
{
    *count = recordCount;
    return records;
}
