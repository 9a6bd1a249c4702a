#pragma once

// The outline view of the project sidebar, its trash and the outline editor. Selected rows draw as one
// band per run of selected rows (QXOutlineTableRowView: rounded outer corners, the highlight lightened
// outside dark mode, a thin bar beside a title being edited) instead of the desktop's flat highlight, and
// the row contents keep their ordinary colours on it. Keys and disclosure triangles are QVOutlineView's, answered by the
// outline controller as its delegate; the outline editor also sets QXOutlineView's own delegate, bullets
// and grid. Main thread only.

#include "QuorvelApp/editors/outline/QXOutlineTableRowView.h"

#include "QVAppKit/views/outline/QXOutlineView.h"

class QXSidebarOutlineView final : public QXOutlineView {
public:
    explicit QXSidebarOutlineView(QWidget* parent = nullptr);

    // What the row of `index` is while it draws (bounds in the viewport's coordinates).
    QXOutlineTableRowView::State rowState(const QModelIndex& index, const QRect& bounds) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The desktop's highlight goes into the band; the cells draw over it without one of their own.
    void takeOverSelectionColours();

    QPalette m_selectionPalette;
    QXOutlineTableRowView m_rowView;
    bool m_adjustingPalette { false };
};
