#include "platform/layout/LineHyphenation.h"

#include "platform/layout/Hyphenator.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace qv::LineHyphenation {

namespace {

const QString HyphenText = QStringLiteral("-");

bool isWordCharacter(QChar character) { return character.isLetter() || character.isMark(); }

// The hyphen's glyph in the font of the character before `end`, and where it goes: after that character's
// last glyph (the right end of a left-to-right line).
struct PlacedHyphen {
    QGlyphRun run;
    double width { 0 };
};

std::optional<PlacedHyphen> hyphenAfter(const QTextLine& line, int end)
{
    const QList<QGlyphRun> runs = line.glyphRuns(end - 1, 1);
    if (runs.isEmpty() || runs.last().glyphIndexes().isEmpty())
        return std::nullopt;
    const QGlyphRun& last = runs.last();
    const QRawFont font = last.rawFont();
    const QList<quint32> glyphs = font.glyphIndexesForString(HyphenText);
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return std::nullopt;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    const QList<QPointF> lastAdvance = font.advancesForGlyphIndexes({ last.glyphIndexes().last() });
    PlacedHyphen hyphen;
    hyphen.width = advances.first().x();
    hyphen.run.setRawFont(font);
    hyphen.run.setGlyphIndexes(glyphs);
    hyphen.run.setPositions({ last.positions().last() + QPointF(lastAdvance.first().x(), 0) });
    return hyphen;
}

// Breaks the line after its first `length` characters, wherever they end (a word's middle included).
void breakAfter(QTextLayout& layout, QTextLine& line, int length, double alignmentWidth)
{
    const QTextOption option = layout.textOption();
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(anywhere);
    line.setNumColumns(length, alignmentWidth);
    layout.setTextOption(option);
}

} // namespace

double hyphenate(QTextLayout& layout, QTextLine& line, double textWidth, double factor, const Hyphenator& hyphenator)
{
    const QString& text = layout.text();
    const int start = line.textStart();
    const int end = start + line.textLength();
    // Only a line that broke at a space before a word: not the paragraph's last, nor a forced break.
    if (factor <= 0 || end >= text.size() || end == start || !text.at(end - 1).isSpace() || text.at(end - 1) == QChar::LineSeparator
        || text.isRightToLeft())
        return 0;
    if (line.naturalTextWidth() >= factor * textWidth)
        return 0;
    // The letters of the next word: what comes before them (an opening quote) stays with them.
    int wordStart = end;
    while (wordStart < text.size() && !text.at(wordStart).isSpace() && !isWordCharacter(text.at(wordStart)))
        ++wordStart;
    int wordEnd = wordStart;
    while (wordEnd < text.size() && isWordCharacter(text.at(wordEnd)))
        ++wordEnd;
    if (wordEnd == wordStart)
        return 0;
    const QList<qsizetype> points = hyphenator.breakPoints(text.mid(wordStart, wordEnd - wordStart));
    for (auto point = points.crbegin(); point != points.crend(); ++point) {
        const int length = wordStart + int(*point) - start;
        breakAfter(layout, line, length, textWidth);
        const std::optional<PlacedHyphen> hyphen = hyphenAfter(line, start + length);
        if (line.textLength() == length && hyphen && line.naturalTextWidth() + hyphen->width <= textWidth) {
            // Aligned (justified) within the width that the hyphen leaves.
            breakAfter(layout, line, length, textWidth - hyphen->width);
            return hyphen->width;
        }
    }
    line.setLineWidth(textWidth);
    return 0;
}

void layOutAgain(QTextLayout& layout, QTextLine& line, int length, double textWidth, double hyphenWidth)
{
    breakAfter(layout, line, length, textWidth - hyphenWidth);
}

void drawHyphen(QPainter& painter, const QPointF& origin, const QTextLine& line, int lineEnd)
{
    if (const std::optional<PlacedHyphen> hyphen = hyphenAfter(line, lineEnd))
        painter.drawGlyphRun(origin, hyphen->run);
}

} // namespace qv::LineHyphenation
