/*
 * Measures, places and paints a short text as a token, and passes mouse events on to a delegate.
 * The size comes from the text's own metrics plus half the height for a rounded end; the frame,
 * the text inset and the outline use that same half height, so a change to one must be matched in
 * the others. Hover and highlight state alter colours and the menu triangle but not the size,
 * which is why a mouse event needs a repaint and no new layout.
 */
#include "QVAppKit/editors/sheets/QVTokenAttachmentCell.h"

#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

// The member is a non-null reference, so it starts as an empty string before setObjectValue puts
// the cleaned copy in its place.
QVTokenAttachmentCell::QVTokenAttachmentCell(const qv::AttributedString& value)
    : m_value(qv::MutableAttributedString::create())
{
    setObjectValue(value);
}

// Choosing a label overwrites the mode, so a different mode for a label has to be set after the
// type. Other types leave the mode as it was: a token that was a label keeps its single rounded
// end until setMode is called.
void QVTokenAttachmentCell::setTokenType(int type)
{
    m_type = type;
    if (type == LabelToken)
        m_mode = RoundedLeading;
}

void QVTokenAttachmentCell::setObjectValue(const qv::AttributedString& value)
{
    // Works on a copy, so the caller's string keeps its text blocks.
    qv::Ref<qv::MutableAttributedString> copy = value.mutableCopy();
    for (qint64 index = 0; index < copy->length();) {
        qv::Range run;
        const qv::Value style = copy->attributesAtIndex(index, &run).value(qv::ParagraphStyleAttributeName);
        if (auto* paragraph = style.object<qv::ParagraphStyle>()) {
            qv::Ref<qv::MutableParagraphStyle> plain = paragraph->mutableCopy();
            plain->setTextBlocks({});
            copy->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(plain), run);
            break;
        }
        // Goes to the end of the run, but by at least one character, so that an empty run cannot
        // stall the loop.
        index = std::max(run.end(), index + 1);
    }
    m_value = copy;
}

qv::Ref<qv::AttributedString> QVTokenAttachmentCell::attributedStringValue() const
{
    if (!m_alternateTextColor)
        return m_value;
    // Colours a copy; the stored value keeps its own colours for when the alternate colour is
    // cleared.
    qv::Ref<qv::MutableAttributedString> coloured = m_value->mutableCopy();
    coloured->addAttribute(qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithQColor(*m_alternateTextColor)), { 0, coloured->length() });
    return coloured;
}

// The text's font, or the default one, at the resolution the text around the token lays out at (a
// screen font would draw the token larger than that text).
static QFont fontOf(const qv::AttributedString& text)
{
    // The first character's font stands for the whole text, both in measuring and in drawing. An
    // empty text has no attributes to ask for, hence the length check.
    if (text.length() > 0) {
        if (auto* font = text.attributesAtIndex(0).value(qv::FontAttributeName).object<qv::Font>())
            return QFont(font->toQFont(), qv::TextLayoutFormats::layoutDevice());
    }
    return QFont(QFont(), qv::TextLayoutFormats::layoutDevice());
}

QSizeF QVTokenAttachmentCell::textSize() const
{
    // Measures with the same font and device that drawWithFrame lays out with; otherwise the text
    // would not fit the inset left for it. The whole string counts as one line.
    const QFontMetricsF metrics(fontOf(*m_value), qv::TextLayoutFormats::layoutDevice());
    return { metrics.horizontalAdvance(m_value->string()), metrics.height() };
}

// The text lays out the cell at this size, so it makes room for the rounded ends too.
QSizeF QVTokenAttachmentCell::cellSize() const { return cellSizeForBounds({}); }

QSizeF QVTokenAttachmentCell::cellSizeForBounds(const QRectF&) const
{
    // A text 40 wide and 16 high in a capsule gains 8 at each end and becomes 56 by 16. A menu and
    // a rounded leading end share one addition, so a label with a menu is 48 wide, not 56. The
    // bounds passed in have no influence.
    QSizeF size = textSize();
    const double half = size.height() / 2;
    if ((m_mode & RoundedLeading) || hasMenu())
        size.rwidth() += half;
    if (m_mode & RoundedTrailing)
        size.rwidth() += half;
    return size;
}

QRectF QVTokenAttachmentCell::cellFrame(const QRectF& lineFragment, const QPointF& glyphPosition, qint64) const
{
    // At the glyph, its bottom edge the offset below the baseline (text coordinates grow downwards).
    const QSizeF size = cellSizeForBounds({ 0, 0, 4000, lineFragment.height() });
    // With the glyph at y 100, an offset of 4 and a height of 16, the frame runs from 88 to 104,
    // that is, to 4 below the baseline.
    const QPointF offset = cellBaselineOffset();
    return { QPointF(glyphPosition.x() + offset.x(), glyphPosition.y() + offset.y() - size.height()), size };
}

QRectF QVTokenAttachmentCell::drawingRectForBounds(const QRectF& bounds) const
{
    QRectF rect = bounds;
    const double half = bounds.height() / 2;
    // setX moves the left edge and keeps the right one, so the width shrinks by itself, while the
    // trailing end needs an explicit cut. The 56 by 16 capsule at x 0 first becomes 8 to 56, then
    // 8 to 48: exactly the 40 the text measured.
    if (m_mode & RoundedLeading) {
        rect.setX(rect.x() + half);
    }
    if (m_mode & RoundedTrailing)
        rect.setWidth(rect.width() - half);
    return rect;
}

QRectF QVTokenAttachmentCell::indicatorRectForBounds(const QRectF& bounds) const
{
    // The triangle's box is taken from a slice half the height wide, a third of the height tall
    // and 3 short of the slice's right edge. For a 56 by 16 capsule at the origin the slice starts
    // at 48, and the box spans x 48 to 53 and y 5.33 to 10.67.
    const double width = bounds.height() / 2;
    const bool trailing = (m_mode & RoundedTrailing) || hasMenu();
    QRectF slice = trailing ? QRectF(bounds.right() - width, bounds.y(), width, bounds.height()) : QRectF(bounds.x(), bounds.y(), width, bounds.height());
    const double inset = slice.height() / 3;
    slice.adjust(0, inset, -3, -inset);
    return slice;
}

// Walks the outline clockwise from the top right: down the trailing side, along the bottom, up the
// leading side and back. A side that is not rounded gets square corners. With a radius of half the
// height, as drawWithFrame passes, the two arcs of a side meet and form a half circle.
QPainterPath QVTokenAttachmentCell::pathForBounds(const QRectF& bounds, double radius) const
{
    const double minX = bounds.left(), maxX = bounds.right(), minY = bounds.top(), maxY = bounds.bottom();
    QPainterPath path;
    path.moveTo((m_mode & RoundedTrailing) ? maxX - radius : maxX, minY);
    if (m_mode & RoundedTrailing) {
        // Qt's angles run counter-clockwise with y up; in the flipped view these arcs go clockwise.
        path.arcTo(QRectF(maxX - 2 * radius, minY, 2 * radius, 2 * radius), 90, -90);
        path.lineTo(maxX, maxY - radius);
        path.arcTo(QRectF(maxX - 2 * radius, maxY - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    } else {
        path.lineTo(maxX, maxY);
    }
    if (m_mode & RoundedLeading) {
        path.lineTo(minX + radius, maxY);
        // 270 degrees is the bottom of the corner's circle, the point the line before has just
        // reached. An arc that started elsewhere would be joined by an extra line, so each lineTo
        // has to end where the next arc begins.
        path.arcTo(QRectF(minX, maxY - 2 * radius, 2 * radius, 2 * radius), 270, -90);
        path.lineTo(minX, minY + radius);
        path.arcTo(QRectF(minX, minY, 2 * radius, 2 * radius), 180, -90);
    } else {
        path.lineTo(minX, maxY);
        path.lineTo(minX, minY);
    }
    path.closeSubpath();
    return path;
}

// Paints from back to front: fill, text, menu triangle, border. The painter's state is saved and
// restored, since the same painter may go on to draw the surrounding text.
void QVTokenAttachmentCell::drawWithFrame(QPainter& painter, const QRectF& frame, qint64) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = pathForBounds(frame, frame.height() / 2);
    const bool label = m_type == LabelToken;
    // A label has a fill only under the mouse, and a token without a shape has none at all. The
    // highlight colour takes precedence over the hover colour.
    if (m_mode != NoShape && !(label && !m_mouseOver))
        painter.fillPath(outline, isHighlighted() ? QPalette().color(QPalette::Highlight) : backgroundColor());
    const qv::Ref<qv::AttributedString> text = attributedStringValue();
    QColor colour = Qt::black;
    // The text is drawn in one colour, that of its first character, or black without one. An
    // alternate colour arrives the same way, as attributedStringValue has already applied it to
    // the whole text.
    if (text->length() > 0) {
        if (auto* own = text->attributesAtIndex(0).value(qv::ForegroundColorAttributeName).object<qv::Color>())
            colour = own->toQColor();
    }
    painter.setPen(colour);
    // Laid out like the text around it, so the glyphs keep that resolution on any screen.
    QTextLayout layout(text->string(), fontOf(*text), const_cast<QPaintDevice*>(qv::TextLayoutFormats::layoutDevice()));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than a token's text, so that it stays on the one line created here.
    line.setLineWidth(1.0e6);
    layout.endLayout();
    // Raising only the top edge by 1 moves the centre, and so the text, up by half a point: a
    // frame from 0 to 16 gives a centre of 7.5.
    const QRectF textRect = drawingRectForBounds(frame).adjusted(0, -1, 0, 0);
    layout.draw(&painter, { textRect.x(), textRect.center().y() - line.height() / 2 });
    if (hasMenu() && !label && (isHighlighted() || m_mouseOver)) {
        const QRectF indicator = indicatorRectForBounds(frame);
        QPainterPath triangle;
        triangle.moveTo(indicator.topLeft());
        triangle.lineTo(indicator.topRight());
        triangle.lineTo(indicator.center().x(), indicator.bottom());
        triangle.closeSubpath();
        painter.fillPath(triangle, Qt::white);
    }
    // Highlighted tokens and labels go without a border. It is drawn last, so the fill does not
    // cover its inner half.
    if (m_mode != NoShape && !label && !isHighlighted()) {
        painter.setPen(borderColor());
        painter.drawPath(outline);
    }
    painter.restore();
}

bool QVTokenAttachmentCell::trackMouse(QVTextViewInterface& view, QRectF frame, qint64 characterIndex, bool untilMouseUp)
{
    // A label token is already highlighted by the mouse over it.
    const bool highlights = m_type != LabelToken;
    if (highlights)
        highlight(true, frame);
    // The delegate is called between the two highlight changes, so a token stays highlighted until
    // the delegate's handler returns.
    if (m_delegate)
        m_delegate->textViewClickedOnCell(view, *this, frame, characterIndex);
    if (highlights)
        highlight(false, frame);
    return untilMouseUp;
}

void QVTokenAttachmentCell::redraw(qv::Range characterRange, QVTextViewInterface& view)
{
    qv::TextStorage* storage = view.textStorage();
    if (!storage)
        return;
    // Invalidates the display in each layout manager of the storage, not just the given view's,
    // because the token may be shown in more than one. Managers of another kind are passed over.
    for (const qv::Ref<qv::AbstractLayoutManager>& manager : storage->layoutManagers()) {
        if (auto* layout = dynamic_cast<qv::LayoutManager*>(manager.ptr()))
            layout->invalidateDisplayForCharacterRange(characterRange);
    }
}

void QVTokenAttachmentCell::mouseEntered(const QEvent*, QRectF rect, qv::Range characterRange, QVTextViewInterface& view)
{
    // Set before the redraw and the delegate's call, so that both the colours and isMouseOver
    // already tell the new state.
    m_mouseOver = true;
    if (m_type == LabelToken)
        highlight(true, rect);
    redraw(characterRange, view);
    if (m_delegate)
        m_delegate->tokenMouseEntered(*this, rect, characterRange, view);
}

void QVTokenAttachmentCell::mouseExited(const QEvent*, QRectF rect, qv::Range characterRange, QVTextViewInterface& view)
{
    // Cleared first for the same reason as on entering; the delegate hears of the exit last, once
    // the label's highlight is gone too.
    m_mouseOver = false;
    redraw(characterRange, view);
    if (m_type == LabelToken)
        highlight(false, rect);
    if (m_delegate)
        m_delegate->tokenMouseExited(*this, rect, characterRange, view);
}

QRectF QVTokenAttachmentCell::boundingRectForCharacterRange(qv::Range characterRange, const QVTextViewInterface& view) const
{
    // An empty rectangle stands for a range the view has no place for.
    return view.boundingRectForCharacterRange(characterRange).value_or(QRectF());
}
