#pragma once

// A row of the open-quickly results: a selected row always draws the emphasized selection, even while
// the search field and not the table has the keyboard focus.

#include "QuorvelApp/editors/outline/QXOutlineTableRowView.h"

class QXOpenQuicklyRowView {
public:
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isEmphasized() const { return isSelected(); }

    // The state a row of the results draws with.
    QXOutlineTableRowView::State drawingState(const QRectF& bounds, const QPalette& palette) const
    {
        QXOutlineTableRowView::State state;
        state.bounds = bounds;
        state.selected = m_selected;
        state.emphasized = isEmphasized();
        state.palette = palette;
        return state;
    }

private:
    bool m_selected { false };
};
