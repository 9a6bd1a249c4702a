/*
 * Counts a text's words, paragraphs and characters from its storage and, when a layout manager is
 * given, its lines and pages from the layout. `count` reads the string once and hands it to the
 * paragraph and character counters, while words come from the storage and lines from a walk over
 * the laid-out glyphs. Nothing is kept between calls.
 */
#include "QVAppKit/editors/pages/choosers/QXTextStatistics.h"

#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/storage/QVXMLStorage.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/TextStorage.h"

#include <QTextBoundaryFinder>

namespace {

bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isWhiteSpace(char32_t c) { return c == u'\t' || QChar::category(c) == QChar::Separator_Space; }

bool endsParagraph(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

// CR LF is one break: "a\r\nb" counts 1 at the CR, skips the LF, then counts the unended "b",
// giving 2. "a\n" gives 1 and empty text 0.
quint64 countParagraphs(const QString& text)
{
    quint64 count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!endsParagraph(text.at(i)))
            continue;
        ++count;
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
    }
    // The last paragraph needs no break of its own.
    if (!text.isEmpty() && !endsParagraph(text.back()))
        ++count;
    return count;
}

// A cluster that holds a line break counts nowhere; one that holds white space counts only in
// `characters`. "a b\n" gives 3 characters, 2 without spaces.
void countCharacters(const QString& text, QXTextStatistics& statistics)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = graphemes.toNextBoundary();
        // The finder answers -1 when no boundary is left; taking the rest as one cluster keeps the
        // loop moving.
        if (end <= start)
            end = text.size();
        bool lineBreak = false;
        bool space = false;
        for (char32_t c : QStringView(text).mid(start, end - start).toUcs4()) {
            lineBreak = lineBreak || isLineBreak(c);
            space = space || isWhiteSpace(c);
        }
        if (!lineBreak) {
            ++statistics.characters;
            if (!space)
                ++statistics.charactersNoSpaces;
        }
        start = end;
    }
}

quint64 countLines(qv::LayoutManager& layoutManager)
{
    const qint64 glyphs = layoutManager.numberOfGlyphs();
    quint64 lines = 0;
    for (qint64 glyph = 0; glyph < glyphs;) {
        qv::Range line { glyph, 0 };
        layoutManager.lineFragmentRectForGlyphAtIndex(glyph, &line);
        // Text that no container holds is on no line.
        if (line.location == qv::NotFound || line.end() <= glyph)
            break;
        ++lines;
        glyph = line.end();
    }
    return lines;
}

} // namespace

QXTextStatistics QXTextStatistics::count(const qv::TextStorage& storage, qv::LayoutManager* layoutManager)
{
    QXTextStatistics statistics;
    const QString text = storage.string();
    // A negative running count becomes 0, as the unsigned cast would turn it into a huge number.
    if (auto* counted = dynamic_cast<const QVXMLStorage*>(&storage))
        statistics.words = quint64(std::max<qint64>(0, counted->wordCount()));
    else
        statistics.words = quint64(QVWPAdditions::wordsInRange(storage, { 0, storage.length() }));
    statistics.paragraphs = countParagraphs(text);
    countCharacters(text, statistics);
    if (layoutManager) {
        statistics.lines = countLines(*layoutManager);
        statistics.pages = quint64(layoutManager->textContainers().size());
    }
    return statistics;
}
