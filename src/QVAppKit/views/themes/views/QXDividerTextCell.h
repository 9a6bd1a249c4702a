#pragma once

// A list cell that draws the text "---" as a 1-point grey line across the middle of its row, so a list
// can separate groups of rows; any other text ("--", "----" included) is drawn as text.

#include <QStyledItemDelegate>

class QXDividerTextCell : public QStyledItemDelegate {
public:
    explicit QXDividerTextCell(QObject* parent = nullptr);

    static bool isDivider(const QModelIndex& index);
    // The line of a divider row drawn in `rect`.
    static QRect lineRect(const QRect& rect) { return { rect.x(), rect.y() + rect.height() / 2, rect.width(), 1 }; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
