#pragma once

// Paragraph boundaries in UTF-16 text. A paragraph ends after LF, CR, CRLF (one separator) or U+2029;
// U+2028 (line separator) does not end a paragraph.

#include "platform/foundation/Range.h"

#include <QString>

namespace qv {

// Inline: paragraph scans ask it of every character.
inline bool isParagraphSeparator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2029;
}

// The start of the first paragraph the range touches, the end of the last one after its separator, and
// the end of its contents before the separator. An index inside CRLF belongs to the paragraph that CRLF
// ends. Raises NSRangeException for a range outside the text.
void getParagraphStart(const QString& text, qint64* start, qint64* end, qint64* contentsEnd, Range range);
Range paragraphRangeForRange(const QString& text, Range range);

// Raises NSRangeException unless 0 <= range.location, 0 <= range.length and range.end() <= length.
void checkRange(Range range, qint64 length, const char* operation);
// Raises NSRangeException unless 0 <= index < length.
void checkIndex(qint64 index, qint64 length, const char* operation);

} // namespace qv
