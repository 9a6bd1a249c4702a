#pragma once

// Breaking a line inside a word, with a hyphen, for a layout manager whose paragraph asks for hyphenation.
//
// Qt's line layout breaks only between words. When the word after a line did not fit and the line is
// filled less than the hyphenation factor asks (a factor of 1 hyphenates whenever a word is left over,
// 0.5 only lines less than half full), the line takes that word's leading part up to its last break
// point that fits together with a hyphen. The hyphen is drawn, not stored: the text keeps its
// characters, and the line's glyph range ends at the break. Lines that end a paragraph or a forced line
// break, lines of right-to-left text and words of anything but letters are left as they are.

#include <QPointF>

class QPainter;
class QTextLayout;
class QTextLine;
class QColor;

namespace qv {

class Hyphenator;

namespace LineHyphenation {

// Breaks `line` (laid out to `textWidth`) inside the next word when it is worth it and a break point fits;
// returns the width of the hyphen it then ends with, else 0 with the line as it was.
double hyphenate(QTextLayout& layout, QTextLine& line, double textWidth, double factor, const Hyphenator& hyphenator);

// Lays a hyphenated line of `length` characters out again as it was (the replay of a recorded line).
void layOutAgain(QTextLayout& layout, QTextLine& line, int length, double textWidth, double hyphenWidth);

// Draws the hyphen after the last glyph of a hyphenated line (`lineEnd`: one past its last character in
// the paragraph), in the line's last font.
void drawHyphen(QPainter& painter, const QPointF& origin, const QTextLine& line, int lineEnd);

} // namespace LineHyphenation

} // namespace qv
