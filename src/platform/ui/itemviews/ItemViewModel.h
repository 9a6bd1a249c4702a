#pragma once

// The Qt item model over a tree controller that outline views show: one row per arranged node, one
// column per table column, the cell's value read from the node's object at the column's key path and
// written back there when edited in place (through the key's validation; a refused value changes
// nothing). Insertions and removals the controller reports become row insertions and removals, so the
// view keeps its selection and expansion; a reset level becomes a model reset, after which the view
// restores both by object.
//
// Drags write the dragged objects to a pasteboard through the drag delegate, and drops ask it; the
// delegate's types travel as "application/x-" MIME types, files from the file manager as URLs.

#include "platform/ui/itemviews/TreeController.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <functional>

namespace qv {

class Pasteboard;

struct TableColumn {
    QString identifier;
    QString title;
    QString keyPath;
    bool editable { false };
};

// Where a drop would land: on `parent` (null: the top level) at `childIndex` (-1: onto the parent item).
class ItemViewDragDelegate {
public:
    virtual ~ItemViewDragDelegate() = default;
    // The pasteboard types the delegate writes and accepts.
    virtual QStringList draggedTypes() const = 0;
    virtual bool writeItems(const QList<Object*>& items, Pasteboard& pasteboard) = 0;
    virtual bool validateDrop(const Pasteboard&, Object* /*parent*/, qsizetype /*childIndex*/) { return true; }
    virtual bool acceptDrop(const Pasteboard& pasteboard, Object* parent, qsizetype childIndex) = 0;
};

class ItemViewModel : public QAbstractItemModel, public TreeControllerListener {
public:
    ItemViewModel(const Ref<TreeController>& controller, QList<TableColumn> columns, QObject* parent = nullptr);
    ~ItemViewModel() override;

    TreeController& controller() const { return *m_controller; }
    const QList<TableColumn>& columns() const { return m_columns; }
    void setDragDelegate(ItemViewDragDelegate* delegate) { m_dragDelegate = delegate; } // unowned
    // Asked first for every cell's data of any role (the row's object, the column); an invalid answer
    // leaves the cell to the column's key path. Images, tool tips and titles a column does not hold come
    // this way.
    using CellData = std::function<QVariant(Object* object, int column, int role)>;
    void setCellData(CellData cellData) { m_cellData = std::move(cellData); }

    TreeNode* nodeForIndex(const QModelIndex& index) const;
    QModelIndex indexForNode(TreeNode* node, int column = 0) const;
    Object* objectForIndex(const QModelIndex& index) const;
    QModelIndex indexForObject(const Object* object, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

private:
    void childrenWillInsert(TreeNode* parent, qsizetype first, qsizetype last) override;
    void childrenInserted(TreeNode* parent) override;
    void childrenWillRemove(TreeNode* parent, qsizetype first, qsizetype last) override;
    void childrenRemoved(TreeNode* parent) override;
    void childrenWillReset(TreeNode* parent) override;
    void childrenReset(TreeNode* parent) override;
    void valueChanged(TreeNode* node, const QString& keyPath) override;

    Ref<TreeController> m_controller;
    QList<TableColumn> m_columns;
    ItemViewDragDelegate* m_dragDelegate { nullptr };
    CellData m_cellData;
};

// Qt's values and ours, as cells show and edit them.
QVariant variantFromValue(const Value& value);
Value valueFromVariant(const QVariant& variant);

} // namespace qv
