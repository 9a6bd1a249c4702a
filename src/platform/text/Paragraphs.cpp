#include "platform/text/Paragraphs.h"

#include "platform/foundation/Exception.h"

namespace qv {

void checkRange(Range range, qint64 length, const char* operation)
{
    if (range.location < 0 || range.length < 0 || range.location > length || range.length > length - range.location)
        raiseRange(QStringLiteral("%1: range {%2, %3} out of bounds; string length %4")
                       .arg(QLatin1String(operation))
                       .arg(range.location)
                       .arg(range.length)
                       .arg(length));
}

void checkIndex(qint64 index, qint64 length, const char* operation)
{
    if (index < 0 || index >= length)
        raiseRange(QStringLiteral("%1: index %2 out of bounds; string length %3").arg(QLatin1String(operation)).arg(index).arg(length));
}

void getParagraphStart(const QString& text, qint64* start, qint64* end, qint64* contentsEnd, Range range)
{
    const qint64 length = text.size();
    checkRange(range, length, "getParagraphStart");
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());

    qint64 first = range.location;
    // The LF of a CRLF belongs with its CR.
    auto insideCRLF = [&](qint64 i) { return i > 0 && i < length && s[i] == u'\n' && s[i - 1] == u'\r'; };
    if (insideCRLF(first))
        --first;
    while (first > 0 && !isParagraphSeparator(s[first - 1]))
        --first;
    if (start)
        *start = first;

    qint64 i = range.length > 0 ? range.end() - 1 : range.location;
    if (insideCRLF(i))
        --i;
    while (i < length && !isParagraphSeparator(s[i]))
        ++i;
    if (contentsEnd)
        *contentsEnd = i;
    if (end) {
        if (i >= length)
            *end = length;
        else if (s[i] == u'\r' && i + 1 < length && s[i + 1] == u'\n')
            *end = i + 2;
        else
            *end = i + 1;
    }
}

Range paragraphRangeForRange(const QString& text, Range range)
{
    qint64 start = 0;
    qint64 end = 0;
    getParagraphStart(text, &start, &end, nullptr, range);
    return { start, end - start };
}

} // namespace qv
