/*
 * Computes the shapes and colours of a selected row and paints them. Everything is derived from
 * the State passed in, so the helpers can be called without a painter. drawSelectionInRect does
 * not test whether the row is selected; its caller decides that.
 */
#include "QuorvelApp/editors/outline/QXOutlineTableRowView.h"

#include <QPainter>

namespace {

constexpr double cornerRadius = 6;

// Moves each channel toward white by the given share and keeps alpha: a channel of 0.2 at level
// 0.9 becomes 0.92.
QColor lightened(const QColor& color, double level)
{
    return QColor::fromRgbF(float(color.redF() + (1 - color.redF()) * level), float(color.greenF() + (1 - color.greenF()) * level),
        float(color.blueF() + (1 - color.blueF()) * level), color.alphaF());
}

// The selected-control colours: the active highlight while emphasized, the inactive one otherwise.
QColor selectedControlColor(const QXOutlineTableRowView::State& state)
{
    return state.palette.color(state.emphasized ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
}

} // namespace

bool QXOutlineTableRowView::isDarkMode(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor QXOutlineTableRowView::highlightBackgroundColor(const State& state)
{
    const QColor color = selectedControlColor(state);
    if (isDarkMode(state.palette))
        return color;
    return lightened(color, state.emphasized ? 0.9 : 0.6);
}

QColor QXOutlineTableRowView::highlightFrameColor(const State& state)
{
    return selectedControlColor(state);
}

QPainterPath QXOutlineTableRowView::selectionPath(const State& state)
{
    // The half-point inset puts the 1-point outline inside the bounds.
    QRectF rect = state.bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    if (state.previousRowSelected && state.nextRowSelected) {
        path.addRect(rect.adjusted(0, -1, 0, 1));
        return path;
    }
    // A joined side is pushed out by the corner radius, so its rounding falls outside the row.
    // With bounds from 0 to 20, the top moves from 0.5 to -5.5 and its corners end at 0.5, where
    // the straight sides begin.
    if (state.previousRowSelected)
        rect.adjust(0, -cornerRadius, 0, 0);
    else if (state.nextRowSelected)
        rect.adjust(0, 0, 0, cornerRadius);
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    return path;
}

QRectF QXOutlineTableRowView::editingBarRect(const State& state)
{
    if (!state.editedFieldFrame)
        return {};
    return QRectF(3, state.editedFieldFrame->y(), 3, state.editedFieldFrame->height());
}

void QXOutlineTableRowView::drawSelectionInRect(QPainter& painter, const QRectF& dirtyRect, const State& state) const
{
    if (state.editedFieldFrame) {
        const QRectF bar = editingBarRect(state);
        if (bar.intersects(dirtyRect))
            painter.fillRect(bar, selectedControlColor(state));
        // A row being edited gets no band, even when the bar lies outside the dirty area.
        return;
    }
    const QPainterPath path = selectionPath(state);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, highlightBackgroundColor(state));
    painter.setPen(QPen(highlightFrameColor(state), 1));
    painter.drawPath(path);
    painter.restore();
}
