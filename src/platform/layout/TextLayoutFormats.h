#pragma once

// How the attributes of stored text become the input of Qt's line layout, for one paragraph at a time.
//
// Units: one layout unit is one point. Fonts are resolved for a 72-dpi device so that a 12-point font is
// 12 units high; Qt scales tab-stop positions by the device's dpi against its default dpi, which
// `tabStopScale` undoes.
//
// Characters: the layout text has one character per stored character, so glyph index = character index.
// Paragraph separators (LF, CR, U+2029) and the page break (U+000C) become spaces, which take no visible
// room at a line's end; U+2028 stays and breaks the line. The attachment character becomes a space whose
// advance is widened (by word spacing) to the attachment cell's width.
//
// Mapped: font, underline and strikethrough (on or off), superscript and subscript. Colours are drawn by the
// layout manager itself, so that display-only colours can take their place. Kerning is not mapped.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <vector>

class QPaintDevice;

namespace qv {

class AttributedString;
class ParagraphStyle;
class TextAttachmentCell;

namespace TextLayoutFormats {

// The 72-dpi device the layouts are made for.
const QPaintDevice* layoutDevice();
// The factor Qt's tab positions are given in (default dpi / 72).
double tabStopScale();

// The font of an attribute dictionary (the user font at 12 points when it names none).
QFont fontForAttributes(const ValueDictionary& attributes);
QTextCharFormat charFormatForAttributes(const ValueDictionary& attributes);
// The paragraph style of an attribute dictionary, the default one when it holds none.
const ParagraphStyle& paragraphStyleForAttributes(const ValueDictionary& attributes);

// The text option of a paragraph: alignment, wrapping, and the tab stops shifted so that their locations
// count from the text's leading edge while the line starts `lineIndent` points into it.
QTextOption textOptionForParagraphStyle(const ParagraphStyle& style, double lineIndent);

struct Attachment {
    qint64 offset; // in the paragraph
    QSizeF size;
    TextAttachmentCell* cell; // kept alive by the text
};

// The layout of the paragraph `range` of `text`, its formats set, not yet broken into lines.
struct ParagraphInput {
    QString layoutText;
    QFont baseFont;
    QList<QTextLayout::FormatRange> formats;
    std::vector<Attachment> attachments;
};
ParagraphInput paragraphInput(const AttributedString& text, const QString& characters, Range range);

} // namespace TextLayoutFormats
} // namespace qv
