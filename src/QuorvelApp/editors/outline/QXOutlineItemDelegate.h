#pragma once

// How a row of an outline over the story model shows and edits its item: the item's icon (none for the
// headings of texts) beside its title, and a title typed in place handed to the outline controller, which
// stores it as one undoable change (the view's own model is not written). The title field opens with the
// whole title selected and its start in sight.

#include <QStyledItemDelegate>

class QXRDFOutlineController;

class QXOutlineItemDelegate final : public QStyledItemDelegate {
public:
    QXOutlineItemDelegate(QXRDFOutlineController& controller, QObject* parent);

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QXRDFOutlineController& m_controller; // owns the view that owns this delegate
};
