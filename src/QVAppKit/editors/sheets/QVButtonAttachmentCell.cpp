/*
 * Sizes, draws and tracks a small rounded button that sits in a line of text. Hovering changes the
 * state through setState, which asks the layout managers to redraw the button's characters. A
 * click passes through trackMouse to the delegate, with the highlight on for the length of that
 * call. Drawing reads both flags to choose the fill.
 */
#include "QVAppKit/editors/sheets/QVButtonAttachmentCell.h"

#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/layout/LayoutManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

QSizeF QVButtonAttachmentCell::cellSize() const
{
    QFont font;
    font.setPointSizeF(9);
    // The 12 extra points leave 6 on either side of the centred title: a title 40 wide makes a
    // cell of 52 by 15.
    return { QFontMetricsF(font).horizontalAdvance(m_title) + 12, 15 };
}

bool QVButtonAttachmentCell::trackMouse(QVTextViewInterface& view, QRectF frame, qint64 characterIndex)
{
    highlight(true, frame);
    if (m_delegate)
        m_delegate->textViewClickedOnCell(view, *this, frame, characterIndex);
    highlight(false, frame);
    return false;
}

void QVButtonAttachmentCell::setState(bool on, qv::Range characterRange, QVTextViewInterface& view)
{
    // The state is recorded before the storage is looked up, so it is right at the next drawing
    // even if nothing can be invalidated now.
    m_state = on;
    qv::TextStorage* storage = view.textStorage();
    if (!storage)
        return;
    // One storage may be laid out by several managers, and each display has to be refreshed.
    for (const qv::Ref<qv::AbstractLayoutManager>& manager : storage->layoutManagers()) {
        if (auto* layout = dynamic_cast<qv::LayoutManager*>(manager.ptr()))
            layout->invalidateDisplayForCharacterRange(characterRange);
    }
}

void QVButtonAttachmentCell::mouseEntered(const QEvent*, QRectF, qv::Range characterRange, QVTextViewInterface& view)
{
    setState(true, characterRange, view);
}

void QVButtonAttachmentCell::mouseExited(const QEvent*, QRectF, qv::Range characterRange, QVTextViewInterface& view)
{
    setState(false, characterRange, view);
}

QRectF QVButtonAttachmentCell::boundingRectForCharacterRange(qv::Range characterRange, const QVTextViewInterface& view) const
{
    return view.boundingRectForCharacterRange(characterRange).value_or(QRectF());
}

void QVButtonAttachmentCell::drawWithFrame(QPainter& painter, const QRectF& frame, qint64) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-unit inset keeps the one-unit outline inside the frame. A cell 15 high leaves 14,
    // so the radius of 7 makes the ends half circles.
    outline.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    // The click highlight takes precedence over the hover state.
    const QColor fill = isHighlighted() ? QColor(180, 180, 180) : m_state ? QColor(225, 225, 225)
                                                                          : QColor(250, 250, 250);
    painter.fillPath(outline, fill);
    painter.setPen(QColor(160, 160, 160));
    painter.drawPath(outline);
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(frame, Qt::AlignCenter, m_title);
    painter.restore();
}
