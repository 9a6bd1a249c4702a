#pragma once

// A check-box row cell that also draws a small item icon between its check box and its title, as the
// outlines of the goal choosers and of the export panel show their items. Only a click on the check box
// (within 16 points of the cell's left edge) changes the check mark; a click on the icon or the title
// leaves it alone, so the row can be selected by it. Space still toggles the current row.
//
// The check state is the index's Qt::CheckStateRole (the item must be user-checkable), the item image its
// Qt::DecorationRole (meant to be 16 × 16, drawn at its own size), the title its display text.
//
// An owner that keeps the check states itself (a tri-state outline of folders, for instance) gives the cell
// a toggle: a click on the box of an enabled row then hands the row to it and writes nothing, and keys are
// left to the owner. An enabled test greys out and guards the rows it refuses.

#include <QStyledItemDelegate>

#include <functional>

class QXImageAndTextButtonCell : public QStyledItemDelegate {
public:
    // The part of the cell, from its left edge, that belongs to the check box.
    static constexpr int CheckBoxHitWidth = 16;
    // Space between the check box and the item image, and between the image and the title.
    static constexpr int ImageSpacing = 5;

    using RowTest = std::function<bool(const QModelIndex& index)>;
    using RowAction = std::function<void(const QModelIndex& index)>;

    using QStyledItemDelegate::QStyledItemDelegate;

    void setEnabledTest(RowTest test) { m_isEnabled = std::move(test); }
    void setToggle(RowAction toggle) { m_toggle = std::move(toggle); }

    // The check box: its indicator size at the cell's left edge, centred vertically.
    QRect checkBoxRect(const QStyleOptionViewItem& option) const;
    // The item image of the given size: as far from the left edge as it is wide, plus the spacing, and
    // centred vertically (rounded down the page).
    static QRect itemImageRect(const QRect& frame, const QSize& imageSize);
    // The title: after the check box, and after the check box's width plus the spacing again when the row
    // has an item image.
    QRect titleRect(const QStyleOptionViewItem& option, bool hasItemImage) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    static QSize indicatorSize(const QStyleOptionViewItem& option);
    static QIcon itemImage(const QModelIndex& index);
    bool isRowEnabled(const QModelIndex& index) const { return !m_isEnabled || m_isEnabled(index); }

    RowTest m_isEnabled;
    RowAction m_toggle;
};
