#pragma once

// The arrange step's table of an edition export: one row per arranged item (its icon and title, and its
// role when the controller offers roles, picked from a menu). Rows are dragged within the table only,
// under the private drag type with empty data; Delete, Backspace and Forward Delete remove the selected
// rows, and Undo and Redo (their usual keys) go to the controller's own undo manager.
//
// Main thread only.

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

class QMimeData;
class QXDigitalEditionExportController;

class QXArrangeItemsModel final : public QAbstractTableModel {
public:
    enum Column { TitleColumn,
        RoleColumn };

    QXArrangeItemsModel(QXDigitalEditionExportController& controller, QObject* parent);

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

private:
    QXDigitalEditionExportController& m_controller;
    // The data of the drag this table started; drops of anything else are refused.
    mutable QPointer<QMimeData> m_drag;
};

class QXArrangeItemsTableView final : public QTableView {
public:
    QXArrangeItemsTableView(QXDigitalEditionExportController& controller, QXArrangeItemsModel& model, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The drop moves the rows; the dragged rows are never removed afterwards as a move out would be.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QXDigitalEditionExportController& m_controller;
};
