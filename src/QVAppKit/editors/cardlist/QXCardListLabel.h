#pragma once

// The label under a card list item: the title word-wrapped over the lines that fit its rectangle, the
// last of them ending in an ellipsis when the title goes on; and the highlight drawn behind a selected
// label's lines.

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace QXCardListLabel {

// Text is laid out this far in from each side of the label.
inline constexpr double Padding = 5;

// The lines shown in `size`. A title that fits is all of them; a longer one keeps the lines that fit and
// cuts the last with an ellipsis; when not even one line fits, the whole title is one cut line.
QStringList visibleLines(const QString& text, const QFont& font, QSizeF size);

// Behind two lines whose widths differ by less than 24 points, one rounded rectangle (radius 6) around
// both; else one outline down the lines' right sides and up their left ones, its corners rounded by 6
// (QXPathBuilders).
QPainterPath highlightShape(const QList<QRectF>& lineRects);

} // namespace QXCardListLabel
