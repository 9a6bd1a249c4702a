/*
 * Replaces the flat selection highlight with a band drawn behind each selected row. The real
 * selection colours are kept in m_selectionPalette while the widget's own palette gets a
 * transparent highlight, so the base class paints contents without covering the band. drawRow asks
 * rowState for the row's situation, draws the band from it and then lets the base class draw the
 * row. Palette changes repeat the swap, and focus changes repaint the rows.
 */
#include "QuorvelApp/editors/outline/QXSidebarOutlineView.h"

#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPainter>

QXSidebarOutlineView::QXSidebarOutlineView(QWidget* parent)
    : QXOutlineView(parent)
{
    // The band marks the chosen rows; no focus frame is drawn around the current one.
    setAllColumnsShowFocus(false);
    takeOverSelectionColours();
}

void QXSidebarOutlineView::takeOverSelectionColours()
{
    // setPalette sends a PaletteChange to this widget at once; the flag keeps changeEvent from
    // starting the swap again from inside it.
    m_adjustingPalette = true;
    // Must be copied before setPalette below, or the transparent highlight would be saved as the
    // band's colour.
    m_selectionPalette = palette();
    QPalette cells = m_selectionPalette;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        cells.setColor(group, QPalette::Highlight, Qt::transparent);
        cells.setColor(group, QPalette::HighlightedText, m_selectionPalette.color(group, QPalette::Text));
    }
    setPalette(cells);
    m_adjustingPalette = false;
}

void QXSidebarOutlineView::changeEvent(QEvent* event)
{
    // A new desktop palette (light to dark) brings new selection colours.
    if (event->type() == QEvent::PaletteChange && !m_adjustingPalette) {
        m_adjustingPalette = true;
        // Drops the widget's own overrides first, so that palette() reports the inherited colours
        // again and not the transparent highlight of the last swap.
        setPalette(QPalette());
        takeOverSelectionColours();
    }
    QXOutlineView::changeEvent(event);
}

void QXSidebarOutlineView::focusInEvent(QFocusEvent* event)
{
    QXOutlineView::focusInEvent(event);
    viewport()->update(); // the band is emphasized while the outline has the focus
}

void QXSidebarOutlineView::focusOutEvent(QFocusEvent* event)
{
    QXOutlineView::focusOutEvent(event);
    // Emphasis applies to all selected rows, so the whole viewport is repainted and not just the
    // current row.
    viewport()->update();
}

QXOutlineTableRowView::State QXSidebarOutlineView::rowState(const QModelIndex& index, const QRect& bounds) const
{
    QXOutlineTableRowView::State state;
    state.bounds = QRectF(0, 0, bounds.width(), bounds.height());
    state.palette = m_selectionPalette;
    const QItemSelectionModel* selection = selectionModel();
    if (!selection || !index.isValid())
        return state;
    const auto isSelected = [selection](const QModelIndex& row) { return row.isValid() && selection->isRowSelected(row.row(), row.parent()); };
    // Neighbours are taken in display order, across levels of the tree. With three adjoining rows
    // selected, the first has only a next, the middle one both and the last only a previous; a
    // missing neighbour counts as unselected.
    state.selected = isSelected(index);
    state.previousRowSelected = isSelected(indexAbove(index));
    state.nextRowSelected = isSelected(indexBelow(index));
    const QWidget* focus = QApplication::focusWidget();
    // Focus in a child, such as a title's editor, still counts as focus in the outline.
    state.emphasized = window()->isActiveWindow() && focus && (focus == this || isAncestorOf(focus));
    // A title being edited in this row.
    if (focus && focus != viewport() && viewport()->isAncestorOf(focus)) {
        const QRect field(focus->mapTo(viewport(), QPoint(0, 0)), focus->size());
        // The field's vertical centre decides the row, since an editor may be higher than its row.
        // For a row from 40 to 59, a field at 38 with height 24 has its centre at 49 and belongs
        // to this row only.
        if (field.center().y() >= bounds.top() && field.center().y() <= bounds.bottom())
            state.editedFieldFrame = QRectF(field.translated(-bounds.topLeft()));
    }
    return state;
}

void QXSidebarOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Spans the full viewport width, so the band also covers the indentation and the space beside
    // the columns.
    const QRect bounds(0, option.rect.y(), viewport()->width(), option.rect.height());
    const QXOutlineTableRowView::State state = rowState(index, bounds);
    if (state.selected) {
        // Each row draws its own part of the band: what reaches into a neighbour is cut off there.
        painter->save();
        // The clip is set before the translation because both are in the painter's current
        // coordinates; the other way round it would be shifted off the row.
        painter->setClipRect(bounds);
        painter->translate(bounds.topLeft());
        m_rowView.drawSelectionInRect(*painter, QRectF(QPointF(0, 0), QSizeF(bounds.size())), state);
        painter->restore();
    }
    QXOutlineView::drawRow(painter, option, index);
}
