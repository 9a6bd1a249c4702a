/*
 * Shows the controller's contents as a table of titles and, where the controller has role labels,
 * an editable role for each item. The model keeps no rows of its own: it reads the controller on
 * each request and passes role edits and drops back to it, as the view does with deletion, undo
 * and redo. A drag starts in the view, has the model hand the dragged row numbers to the
 * controller, and ends in the model's drop check, which accepts just the data object made for that
 * drag.
 */
#include "QuorvelApp/window/export/QXArrangeItemsView.h"

#include "QuorvelApp/window/export/QXDigitalEditionExportController.h"

#include "platform/foundation/LocalizedString.h"

#include <QAction>
#include <QComboBox>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The role column's editor: a menu of the controller's role labels.
class RoleDelegate final : public QStyledItemDelegate {
public:
    RoleDelegate(QXDigitalEditionExportController& controller, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_controller(controller)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* menu = new QComboBox(parent);
        menu->setObjectName(QStringLiteral("roleMenu"));
        // The blank first entry lets the user choose no label, and it moves the controller's
        // labels to start at index 1.
        menu->addItem(QString());
        menu->addItems(m_controller.roleLabels());
        return menu;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* menu = static_cast<QComboBox*>(editor);
        // A label missing from the menu is found at -1 and raised to 0, the blank entry. With the
        // labels A and B, the text B selects index 2.
        menu->setCurrentIndex(std::max(0, menu->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    // Held by reference, so the controller must outlive the delegate.
    QXDigitalEditionExportController& m_controller;
};

} // namespace

QXArrangeItemsModel::QXArrangeItemsModel(QXDigitalEditionExportController& controller, QObject* parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{
}

int QXArrangeItemsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_controller.contents().size());
}

int QXArrangeItemsModel::columnCount(const QModelIndex& parent) const
{
    // Without role labels the role column is left out altogether, so there is nothing to edit.
    return parent.isValid() ? 0 : m_controller.roleLabels().isEmpty() ? 1
                                                                      : 2;
}

QVariant QXArrangeItemsModel::data(const QModelIndex& index, int role) const
{
    // An index can outlast its row when the controller's list shrinks, so the row is checked
    // against the present size.
    if (!index.isValid() || index.row() >= m_controller.contents().size())
        return {};
    const QXExportItem& item = *m_controller.contents().at(index.row());
    if (index.column() == TitleColumn) {
        if (role == Qt::DisplayRole)
            return item.title();
        if (role == Qt::DecorationRole)
            return item.image();
    } else if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The edit role returns the same text as the display role, which is what the delegate
        // looks up in its menu.
        return m_controller.roleLabelOfItem(item);
    }
    return {};
}

bool QXArrangeItemsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != RoleColumn || index.row() >= m_controller.contents().size())
        return false;
    // The label travels as text, so the menu's blank entry arrives as an empty string.
    m_controller.setRoleLabelOfItem(*m_controller.contents().at(index.row()), value.toString());
    emit dataChanged(index, index);
    return true;
}

QVariant QXArrangeItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == TitleColumn ? qv::localizedString(QStringLiteral("Item")) : qv::localizedString(QStringLiteral("Role"));
}

Qt::ItemFlags QXArrangeItemsModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the table itself. Only it accepts drops, so a drop falls
    // between rows and not onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == RoleColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList QXArrangeItemsModel::mimeTypes() const
{
    return { QXDigitalEditionExportController::DragType };
}

QMimeData* QXArrangeItemsModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // A row may be given once for each of its cells. Cells in rows 3, 1 and 1 become 3 and 1
        // here, then 1 and 3 after sorting.
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    m_controller.writeRows(rows);
    auto* data = new QMimeData;
    // The payload is empty because the rows have already gone to the controller; the format merely
    // marks the kind of drag.
    data->setData(QXDigitalEditionExportController::DragType, QByteArray());
    // Remembered so that canDropMimeData can recognise this very object by its address.
    m_drag = data;
    return data;
}

bool QXArrangeItemsModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) const
{
    // Only between rows, and only this table's own drag.
    return action == Qt::MoveAction && data && data == m_drag.data() && !parent.isValid() && row >= 0;
}

bool QXArrangeItemsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Only the target row is passed on, since the controller already holds the dragged rows from
    // mimeData.
    return m_controller.acceptDrop(row);
}

QXArrangeItemsTableView::QXArrangeItemsTableView(QXDigitalEditionExportController& controller, QXArrangeItemsModel& model, QWidget* parent)
    : QTableView(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("arrangeItemsTable"));
    setModel(&model);
    // A view does not take ownership of its delegate, so the delegate is made a child of the view.
    setItemDelegateForColumn(QXArrangeItemsModel::RoleColumn, new RoleDelegate(controller, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // With overwriting off, the indicator and the drop aim at the gaps between rows.
    setDragDropOverwriteMode(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* undo = new QAction(qv::localizedString(QStringLiteral("Undo")), this);
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    // The shortcut works while the table or a child such as the role menu has focus, leaving undo
    // elsewhere in the window alone.
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QAction::triggered, this, [this] { m_controller.undo(); });
    auto* redo = new QAction(qv::localizedString(QStringLiteral("Redo")), this);
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcut(QKeySequence::Redo);
    redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(redo, &QAction::triggered, this, [this] { m_controller.redo(); });
    // The shortcuts take effect only once the actions are added to the widget.
    addActions({ undo, redo });
}

void QXArrangeItemsTableView::keyPressEvent(QKeyEvent* event)
{
    // While a role is being edited, these keys go to the base class and delete no rows.
    if (state() != QAbstractItemView::EditingState && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        m_controller.deleteSelectedRows();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void QXArrangeItemsTableView::startDrag(Qt::DropActions)
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // Replaces the base class's drag, which removes the dragged rows from the model after a move.
    // The result of exec is ignored here, because the controller does the moving in acceptDrop.
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(rows));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}
