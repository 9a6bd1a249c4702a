#pragma once

// The fixed table of the RTF control words the reader knows: what each word is (a character, the opener
// of a destination, a value for the current destination, or a word the reader handles itself), its token
// number, its code and its default value. Words outside the table are unknown and passed over.
//
// The lookup is exact and case-sensitive, over a perfect hash computed from the words' first four bytes,
// last byte and length; it allocates nothing and may be called from any thread.

#include <cstdint>

enum QVRTFControlKind : int32_t { QVRTFCharacterWord = 0,
    QVRTFDestinationWord = 1,
    QVRTFPropertyWord = 2,
    QVRTFSpecialWord = 3 };

struct QVRTFControlWord {
    const char* name;
    int32_t defaultValue;
    int32_t usesDefault; // 1: the parameter is ignored and the default is the value
    int32_t kind;
    int32_t index; // character code, destination type or property code
    int32_t token;
};

// Token ids besides the words' own (the escaped braces share 95 and 96 with the group tokens).
enum QVRTFToken : int32_t {
    QVRTFTokenGroupStart = 95,
    QVRTFTokenGroupEnd = 96,
    QVRTFTokenLastWord = 182,
    QVRTFTokenUnknownWord = 184,
    QVRTFTokenText = 185,
    QVRTFTokenEndOfInput = 186,
    // Special words.
    QVRTFTokenBin = 56,
    QVRTFTokenIgnorable = 57,
    QVRTFTokenHexEscape = 58,
    QVRTFTokenUnicode = 91,
    QVRTFTokenUnicodeDestination = 92,
    QVRTFTokenUnicodePair = 93,
    // Table structure.
    QVRTFTokenCell = 187,
    QVRTFTokenNestedCell = 188,
    QVRTFTokenRow = 189,
    // Words added after the first table, with ids of their own.
    QVRTFTokenLine = 190,
    QVRTFTokenInTable = 191,
    QVRTFTokenAnnotation = 192,
    QVRTFTokenNonShapePicture = 193,
    // Colour-table words.
    QVRTFTokenRed = 160,
    QVRTFTokenGreen = 161,
    QVRTFTokenBlue = 162,
};

// Destination types.
enum QVRTFDestinationType : int32_t {
    QVRTFAuthor = 0,
    QVRTFColorTable = 2,
    QVRTFCreationTime = 4,
    QVRTFFieldDestination = 6,
    QVRTFFieldInstruction = 7,
    QVRTFFieldResult = 8,
    QVRTFFontTableType = 9,
    QVRTFFooter = 10,
    QVRTFFooterLeft = 12,
    QVRTFFooterRight = 13,
    QVRTFHeader = 18,
    QVRTFHeaderLeft = 20,
    QVRTFHeaderRight = 21,
    QVRTFInfo = 22,
    QVRTFListDestination = 24,
    QVRTFListLevelDestination = 25,
    QVRTFListTableDestination = 26,
    QVRTFListOverrideDestination = 27,
    QVRTFListOverrideTableDestination = 28,
    QVRTFOperator = 29,
    QVRTFPictDestination = 30,
    QVRTFPrintTime = 31,
    QVRTFRevisionTime = 33,
    QVRTFDocumentDestination = 34,
    QVRTFShpPictDestination = 36,
    QVRTFStylesheetType = 37,
    QVRTFTitle = 40,
    QVRTFSkippedDestination = 43,
    // Notes of other programs, read as comments at their place.
    QVRTFFootnote = 44,
    QVRTFAnnotation = 45,
};

// Property codes (the `index` of value words).
enum QVRTFProperty : int32_t {
    QVRTFBold = 0,
    QVRTFItalic = 1,
    QVRTFUnderline = 2,
    QVRTFUnderlineNone = 3,
    QVRTFColorForeground = 4,
    QVRTFFirstIndent = 5,
    QVRTFLeftIndent = 6,
    QVRTFRightIndent = 7,
    QVRTFLeftIndentLogical = 8,
    QVRTFRightIndentLogical = 9,
    QVRTFColumns = 10,
    QVRTFPageNumberX = 11,
    QVRTFPageNumberY = 12,
    QVRTFPaperWidth = 13,
    QVRTFPaperHeight = 14,
    QVRTFMarginLeft = 15,
    QVRTFMarginRight = 16,
    QVRTFMarginTop = 17,
    QVRTFMarginBottom = 18,
    QVRTFSelectStart = 19,
    QVRTFSelectLength = 20,
    QVRTFHeaderY = 21,
    QVRTFFooterY = 22,
    QVRTFWidowControl = 23,
    QVRTFWidowControlParagraph = 24,
    QVRTFNoWidowControlParagraph = 25,
    QVRTFPageBreakBefore = 26,
    QVRTFPageNumberStart = 27,
    QVRTFSectionBreak = 28,
    QVRTFPageNumberFormat = 29,
    QVRTFFacingPages = 30,
    QVRTFLandscape = 31,
    QVRTFAlignment = 32,
    QVRTFPlain = 33,
    QVRTFSectionDefault = 34,
    QVRTFFontNumber = 36,
    QVRTFFontCharset = 37,
    QVRTFFontFamily = 38,
    QVRTFNextStyle = 39,
    QVRTFCharacterSet = 40,
    QVRTFVersionWord = 41,
    QVRTFAnsiCodePage = 42,
    QVRTFUnicodeCount = 43,
    QVRTFAdditive = 44,
    QVRTFStyleNumber = 45,
    QVRTFSectionStyle = 46,
    QVRTFCharacterStyle = 47,
    QVRTFTableStyle = 48,
    QVRTFTableRowStyle = 49,
    QVRTFLanguage = 50,
    QVRTFFontSize = 51,
    QVRTFTableDepth = 52,
    QVRTFOutlineLevel = 53,
    QVRTFKeepWithNext = 54,
    QVRTFTabPosition = 55,
    QVRTFTabRight = 56,
    QVRTFTabCenter = 57,
    QVRTFTabDecimal = 58,
    QVRTFKerning = 59,
    QVRTFBasedOn = 60,
    QVRTFSpaceAfter = 61,
    QVRTFSpaceBefore = 62,
    QVRTFLineSpacing = 63,
    QVRTFLineSpacingMultiple = 64,
    QVRTFPageCount = 65,
    QVRTFWordCount = 66,
    QVRTFCharacterCount = 67,
    QVRTFCharacterSpaceCount = 68,
    QVRTFYear = 69,
    QVRTFMonth = 70,
    QVRTFDay = 71,
    QVRTFHour = 72,
    QVRTFMinute = 73,
    QVRTFSecond = 74,
    QVRTFEditingMinutes = 75,
    QVRTFInternalId = 76,
    QVRTFInternalVersion = 77,
    QVRTFVersion = 78,
    QVRTFViewKind = 79,
    QVRTFViewScale = 80,
    QVRTFSectionDefaultCL = 81,
    QVRTFParagraphDefault = 82,
    QVRTFCaps = 83,
    QVRTFRed = 84,
    QVRTFGreen = 85,
    QVRTFBlue = 86,
    QVRTFPictureFileName = 87,
    QVRTFPictureWidth = 88,
    QVRTFPictureHeight = 89,
    QVRTFPictureWidthGoal = 90,
    QVRTFPictureHeightGoal = 91,
    QVRTFPNGBlip = 92,
    QVRTFJPEGBlip = 93,
    QVRTFLevelMarker = 94,
    QVRTFListId = 95,
    QVRTFListTemplateId = 96,
    QVRTFListOverrideNumber = 97,
    QVRTFListLevelNumber = 98,
    QVRTFCocoaVersion = 99,
    QVRTFDefaultTab = 100,
    QVRTFInTable = 101,
};

// The record of a word, or null for an unknown one (lengths outside 1 to 17 are never known).
const QVRTFControlWord* QVRTFControlTable_Find(const char* word, unsigned length);

// Every record, in table order (for tests and tracing).
const QVRTFControlWord* QVRTFControlTable_Records(unsigned* count);
