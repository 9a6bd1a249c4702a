#include "platform/text/Paragraphs.h"

#include "platform/foundation/Exception.h"

#include <QStringView>

#include <algorithm>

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

namespace {

// The first paragraph separator at or after `from`, or `length`. Looked for a window at a time with the
// string's own character search (which compares many characters at once): a line feed, then a carriage
// return or U+2029 before it; the window keeps a text without line feeds from being searched to its end
// for every paragraph.
qint64 nextParagraphSeparator(const char16_t* s, qint64 from, qint64 length)
{
    constexpr qint64 Window = 512;
    for (qint64 at = from; at < length; at += Window) {
        QStringView window(s + at, std::min(Window, length - at));
        for (const char16_t separator : { u'\n', u'\r', char16_t(0x2029) }) {
            const qsizetype found = window.indexOf(QChar(separator));
            if (found >= 0)
                window.truncate(found);
        }
        if (window.size() < std::min(Window, length - at))
            return at + window.size();
    }
    return length;
}

} // namespace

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
    i = nextParagraphSeparator(s, i, length);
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
