#pragma once

// What a layout manager asks while it sets lines, beyond the paragraph style: a typesetter may change the
// spacing before a paragraph's first line (to push a paragraph to the next container, for instance) and
// the empty line after the text's last paragraph end.
// Owned by the layout manager that it is given to; asked only while that manager lays out.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QRectF>

namespace qv {

class LayoutManager;
class ParagraphStyle;
class TextContainer;

class Typesetter : public Object {
public:
    // The spacing before the first line of the paragraph `paragraphRange` (characters), proposed at
    // `proposedRect` (its y the next free place) in `container`; `spacing` is the style's answer (0 for
    // the text's first paragraph). A spacing taller than the room left makes the container refuse the
    // line, which then goes to the next container.
    virtual double spacingBeforeParagraph(LayoutManager& layoutManager, TextContainer& container, Range paragraphRange,
        const QRectF& proposedRect, double spacing)
    {
        return spacing;
    }

    // Where line `lineNumber` of the paragraph `paragraphRange` (in `style`) is offered in `container`,
    // before its height is known: `proposedRect` is the container's width below every line set so far.
    // Lines set side by side (table cells) answer their column, and a row's top for a later cell.
    virtual QRectF proposedRectForLine(LayoutManager& layoutManager, TextContainer& container, Range paragraphRange,
        const ParagraphStyle& style, int lineNumber, const QRectF& proposedRect)
    {
        return proposedRect;
    }

    // The empty line after the last paragraph end (where the next typed paragraph goes), as placed in
    // `container`: `rect` its line fragment, `usedRect` the part the caret stands in. May move or grow them.
    virtual void adjustExtraLineFragment(LayoutManager& layoutManager, TextContainer& container, QRectF& rect, QRectF& usedRect) { }

    QString className() const override { return QStringLiteral("Typesetter"); }
};

} // namespace qv
