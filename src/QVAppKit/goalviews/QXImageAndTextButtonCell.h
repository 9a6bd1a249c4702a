#pragma once

// The row cell of a check-box outline: a tri-state check box (on, off, mixed), the item's 16-point image
// and its title. The row's data gives the state (Qt::CheckStateRole: Checked, Unchecked,
// PartiallyChecked), the image (Qt::DecorationRole) and the title (Qt::DisplayRole); whether the box is
// enabled comes from the owner, row by row. A click on the box of an enabled row hands the row to the
// owner's toggle; nothing is written by the cell itself.

#include <QStyledItemDelegate>

#include <functional>

class QXCheckBoxImageAndTextCell : public QStyledItemDelegate {
public:
    using RowTest = std::function<bool(const QModelIndex& index)>;
    using RowAction = std::function<void(const QModelIndex& index)>;

    explicit QXCheckBoxImageAndTextCell(QObject* parent = nullptr);

    void setEnabledTest(RowTest test) { m_isEnabled = std::move(test); }
    void setToggle(RowAction toggle) { m_toggle = std::move(toggle); }

    // Where the box of a row drawn in `cell` sits.
    static QRect checkBoxRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    RowTest m_isEnabled;
    RowAction m_toggle;
};
