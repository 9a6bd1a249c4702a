#pragma once

// The outline view of the project sidebar and its trash. Selected rows draw as one band per run of
// selected rows (QXOutlineTableRowView: rounded outer corners, the highlight lightened outside dark mode,
// a thin bar beside a title being edited) instead of the desktop's flat highlight, and the row contents
// keep their ordinary colours on it. Keys and disclosure triangles are QVOutlineView's, answered by the
// outline controller as its delegate. Main thread only.

#include "QuorvelApp/outline/QXOutlineTableRowView.h"

#include "QVAppKit/views/outline/QVOutlineView.h"

class QXSidebarOutlineView final : public QVOutlineView {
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
