/*
 * Presents a tree controller's arranged nodes to Qt's item views as rows, with one column per key
 * path. Each model index carries its TreeNode pointer, and the invalid index stands for the
 * arranged root, so nodeForIndex and indexForNode translate in both directions. Cells read and
 * write the represented object through key-value coding. The controller reports changes through
 * the listener methods at the end, which become the begin and end calls views rely on. Drag and
 * drop is passed to the delegate, with a Pasteboard wrapped around Qt's MIME data.
 */
#include "platform/ui/itemviews/ItemViewModel.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QMimeData>

namespace qv {

QVariant variantFromValue(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Bool: return value.toBool();
    case Value::Kind::Integer: return value.toInteger();
    case Value::Kind::Double: return value.toDouble();
    case Value::Kind::Date: return value.toDate();
    case Value::Kind::Url: return value.toUrl();
    // Strings land here, as does each kind without a case of its own, shown as its text.
    default: return value.toString();
    }
}

Value valueFromVariant(const QVariant& variant)
{
    switch (variant.typeId()) {
    case QMetaType::Bool: return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return Value(variant.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Value(variant.toDouble());
    case QMetaType::QDateTime: return Value(variant.toDateTime());
    case QMetaType::QUrl: return Value(variant.toUrl());
    // An invalid variant becomes the null Value, matching the Null case of variantFromValue. Types
    // not listed above are stored as their text.
    default: return variant.isNull() ? Value() : Value(variant.toString());
    }
}

ItemViewModel::ItemViewModel(const Ref<TreeController>& controller, QList<TableColumn> columns, QObject* parent)
    : QAbstractItemModel(parent), m_controller(controller), m_columns(std::move(columns))
{
    m_controller->addListener(this);
    for (const TableColumn& column : std::as_const(m_columns))
        m_controller->addObservedValueKeyPath(column.keyPath);
}

ItemViewModel::~ItemViewModel()
{
    // The controller is shared and may outlive the model, so it must not keep this pointer.
    m_controller->removeListener(this);
}

TreeNode* ItemViewModel::nodeForIndex(const QModelIndex& index) const
{
    // The pointer in an index does not keep its node alive. Structural changes must therefore be
    // announced to Qt, so that views drop or move their indexes in time.
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : m_controller->arrangedRoot();
}

QModelIndex ItemViewModel::indexForNode(TreeNode* node, int column) const
{
    if (!node || node == m_controller->arrangedRoot())
        return {};
    return createIndex(int(node->index()), column, node);
}

Object* ItemViewModel::objectForIndex(const QModelIndex& index) const
{
    // Top level answers null rather than the root's object; the drop methods pass that null on to
    // the delegate.
    return index.isValid() ? nodeForIndex(index)->representedObject() : nullptr;
}

QModelIndex ItemViewModel::indexForObject(const Object* object, int column) const
{
    return indexForNode(m_controller->nodeForObject(object), column);
}

QModelIndex ItemViewModel::index(int row, int column, const QModelIndex& parent) const
{
    // Checked here because the controller knows only rows. A row without a child node gives an
    // invalid index below.
    if (column < 0 || column >= m_columns.size())
        return {};
    TreeNode* child = m_controller->child(nodeForIndex(parent), row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ItemViewModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexForNode(nodeForIndex(child)->parentNode());
}

int ItemViewModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children. The invalid index has column -1, so it passes
    // and counts the top-level rows.
    if (parent.column() > 0)
        return 0;
    return int(m_controller->childCount(nodeForIndex(parent)));
}

int ItemViewModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

bool ItemViewModel::hasChildren(const QModelIndex& parent) const
{
    TreeNode* node = nodeForIndex(parent);
    // A node known to be a leaf is answered without counting its children.
    return !m_controller->isLeaf(node) && m_controller->childCount(node) > 0;
}

QVariant ItemViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    Object* object = objectForIndex(index);
    if (m_cellData) {
        // The hook sees each role first and may get a null object. An invalid answer means it has
        // no opinion, and the column's key path then supplies display and edit text; other roles
        // stay empty.
        if (QVariant answer = m_cellData(object, index.column(), role); answer.isValid())
            return answer;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QString& keyPath = m_columns[index.column()].keyPath;
    return object && !keyPath.isEmpty() ? variantFromValue(object->valueForKeyPath(keyPath)) : QVariant();
}

bool ItemViewModel::setData(const QModelIndex& index, const QVariant& variant, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_columns[index.column()].editable)
        return false;
    Object* object = objectForIndex(index);
    const QString& keyPath = m_columns[index.column()].keyPath;
    Value value = valueFromVariant(variant);
    // Validation runs before the write, so a refused value returns false and leaves the object
    // untouched.
    if (!object || !object->validateValueForKeyPath(value, keyPath))
        return false;
    object->setValueForKeyPath(value, keyPath);
    // Qt expects this signal from a successful setData; views repaint the cell on it.
    emit dataChanged(index, index);
    return true;
}

QVariant ItemViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    return localizedString(m_columns[section].title);
}

Qt::ItemFlags ItemViewModel::flags(const QModelIndex& index) const
{
    // The invalid index gets the drop flag too, which lets a view accept drops on the empty area
    // outside its rows. The remaining flags need a real cell.
    Qt::ItemFlags flags = m_dragDelegate ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    if (!index.isValid())
        return flags;
    flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_columns[index.column()].editable)
        flags |= Qt::ItemIsEditable;
    if (m_dragDelegate)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList ItemViewModel::mimeTypes() const
{
    QStringList types;
    if (m_dragDelegate) {
        for (const QString& type : m_dragDelegate->draggedTypes())
            types.append(Pasteboard::mimeTypeForType(type));
    }
    // Files dragged in arrive as a URI list. canDropMimeData likewise adds file URLs to the
    // delegate's own types.
    types.append(QStringLiteral("text/uri-list"));
    return types;
}

QMimeData* ItemViewModel::mimeData(const QModelIndexList& indexes) const
{
    if (!m_dragDelegate)
        return nullptr;
    QList<Object*> items;
    for (const QModelIndex& index : indexes) {
        Object* object = objectForIndex(index);
        // Views pass one index per selected cell, so a selected row of three columns comes as
        // three indexes. Counting only column 0 takes its object once, and the contains check
        // covers an object shown in several rows.
        if (index.column() == 0 && object && !items.contains(object))
            items.append(object);
    }
    Pasteboard pasteboard;
    // A null result means there is nothing to drag, either because no object was found or because
    // the delegate declined.
    if (items.isEmpty() || !m_dragDelegate->writeItems(items, pasteboard))
        return nullptr;
    return pasteboard.takeMimeData();
}

bool ItemViewModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const
{
    if (!m_dragDelegate || !data)
        return false;
    // Pasteboard takes a non-const pointer; the const wrapper is only read from here.
    const Pasteboard pasteboard(const_cast<QMimeData*>(data));
    if (!pasteboard.availableTypeFromArray(m_dragDelegate->draggedTypes() + QStringList { PasteboardTypeFileURL }))
        return false;
    // Qt passes row -1 for a drop onto the parent item itself, and otherwise the row to insert
    // before: between rows 1 and 2 it is 2. The delegate has to handle both.
    return m_dragDelegate->validateDrop(pasteboard, objectForIndex(parent.siblingAtColumn(0)), row);
}

bool ItemViewModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    // Checked again so that a direct call cannot bypass the delegate's validation.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const Pasteboard pasteboard(const_cast<QMimeData*>(data));
    return m_dragDelegate->acceptDrop(pasteboard, objectForIndex(parent.siblingAtColumn(0)), row);
}

void ItemViewModel::childrenWillInsert(TreeNode* parent, qsizetype first, qsizetype last)
{
    // Must run while the old children are still in place. Qt counts both ends, so three nodes
    // inserted at row 2 are 2 to 4.
    beginInsertRows(indexForNode(parent), int(first), int(last));
}

void ItemViewModel::childrenInserted(TreeNode*)
{
    endInsertRows();
}

void ItemViewModel::childrenWillRemove(TreeNode* parent, qsizetype first, qsizetype last)
{
    // The rows must still exist at this point, because views look at them before letting go. The
    // range includes its last row.
    beginRemoveRows(indexForNode(parent), int(first), int(last));
}

void ItemViewModel::childrenRemoved(TreeNode*)
{
    endRemoveRows();
}

void ItemViewModel::childrenWillReset(TreeNode*)
{
    // Resets the whole model whichever node changed, so views discard their indexes, including
    // those of untouched branches.
    beginResetModel();
}

void ItemViewModel::childrenReset(TreeNode*)
{
    endResetModel();
}

void ItemViewModel::valueChanged(TreeNode* node, const QString& keyPath)
{
    for (int column = 0; column < m_columns.size(); ++column) {
        // The loop goes on after a match because several columns may show the same key path, and
        // each needs its own repaint.
        if (m_columns[column].keyPath == keyPath) {
            const QModelIndex cell = indexForNode(node, column);
            // The arranged root has no cell and yields an invalid index, which must not be sent to
            // views.
            if (cell.isValid())
                Q_EMIT dataChanged(cell, cell);
        }
    }
}

} // namespace qv
