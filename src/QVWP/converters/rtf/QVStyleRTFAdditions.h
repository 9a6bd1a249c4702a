#pragma once

// What the RTF reader and writer add to the word-processing model's styles, fonts and style sheets:
// applying RTF property words to a style, the numbers RTF gives styles (kept in each style's properties),
// reading style and font names, linking a read style sheet, and numbering styles for writing.
//
// Style number 222 means "no style" everywhere (the RTF convention of "sbasedon").

#include "platform/foundation/Object.h"

#include <QString>

class QVFont;
class QVPageLayout;
class QVStyle;
class QVStylesheet;
struct QVRTFControlWord;

inline const QString RTFStyleNumberKey = QStringLiteral("RTFStyleNumber");
inline const QString RTFNextStyleNumberKey = QStringLiteral("RTFNextStyleNumber");
inline const QString RTFParentStyleNumberKey = QStringLiteral("RTFParentStyleNumber");
inline const QString RTFPageLayoutKey = QStringLiteral("RTFPageLayoutKey");
inline const QString RTFDestinationTypeKey = QStringLiteral("RTFDestinationType");
inline const QString RTFStylesheetTypeKey = QStringLiteral("RTFStylesheetType");
inline const QString RTFCurrentGroupKey = QStringLiteral("RTFCurrentGroup");

namespace QVStyleRTFAdditions {

inline constexpr qint64 NoStyleNumber = 222;

qint64 styleNumber(const QVStyle& style);
void setStyleNumber(QVStyle& style, qint64 number);
qint64 nextStyleNumber(const QVStyle& style);
qint64 parentStyleNumber(const QVStyle& style);
// The page layout that right indents are measured on: the one set, else a new 612 x 792 layout with
// margins 90 left and right and 72 top and bottom (made and kept on first use).
QVPageLayout& pageLayout(QVStyle& style);
void setPageLayout(QVStyle& style, const qv::Ref<QVPageLayout>& layout);

// Applies a property word to the style (bold, indents, spacing, tab stops, style numbers ...); words
// without a meaning for styles are ignored.
void setProperty(QVStyle& style, const QVRTFControlWord& word, qint64 value);
// Appends a piece of a style-sheet entry's name and sets the style and display names and the outline
// level of "heading 1" to "heading 4".
void setText(QVStyle& style, const QString& text);

// Links next and parent styles by number (the first style of a number; 222 names none) and makes style
// 0 the default style. A parent link that would close a loop is dropped. Linear in the sheet's length.
void fixStylesRTF(QVStylesheet& stylesheet);
// Numbers the styles for writing: the default paragraph style 0, the others from 1 in sheet order.
void numberStyles(QVStylesheet& stylesheet);

// A font-table entry: "f" and "fcharset" are kept, a name text sets the font name.
void setFontProperty(QVFont& font, const QVRTFControlWord& word, qint64 value);
void setFontText(QVFont& font, const QString& text);

} // namespace QVStyleRTFAdditions
