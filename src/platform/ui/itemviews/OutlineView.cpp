#include "platform/ui/itemviews/OutlineView.h"

#include "platform/ui/itemviews/ArrayController.h"

#include <QHeaderView>
#include <QSet>

#include <functional>

namespace qv {

OutlineView::OutlineView(QWidget* parent)
    : QTreeView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    header()->setStretchLastSection(true);
}

OutlineView::~OutlineView()
{
    // The model listens to the controller, which may outlive the view.
    setModel(nullptr);
    delete m_model;
}

void OutlineView::bind(const Ref<TreeController>& controller, const QList<TableColumn>& columns)
{
    ItemViewModel* previous = m_model;
    m_model = new ItemViewModel(controller, columns, this);
    setModel(m_model);
    delete previous;
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_modelChanging = true;
        rememberState();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        restoreState();
        m_modelChanging = false;
    });
    bindSelection(dynamic_cast<ArrayController*>(controller.ptr()));
    header()->setVisible(columns.size() > 1 || (!columns.isEmpty() && !columns.first().title.isEmpty()));
    // The first column (the titles) takes the room; the others are as wide as what they show.
    header()->setStretchLastSection(false);
    for (int column = 0; column < columns.size(); ++column)
        header()->setSectionResizeMode(column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

void OutlineView::bindSelection(ArrayController* controller)
{
    m_selectionObservation.invalidate();
    if (!controller)
        return;
    // While rows come and go the view's own selection changes are the model's doing, not the user's;
    // the controller settles its selection afterwards and the view follows that.
    for (auto [about, done] : { std::pair(&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsInserted),
             std::pair(&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsRemoved) }) {
        connect(m_model, about, this, [this] { m_modelChanging = true; });
        connect(m_model, done, this, [this] { m_modelChanging = false; });
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, controller] {
        if (m_modelChanging || m_followingController)
            return;
        controller->setSelectedObjects(selectedObjects());
    });
    m_selectionObservation = controller->observe(QStringLiteral("selectedObjects"), KeyValueObservingOption::Initial, [this, controller](Object&, const KeyValueChange&) {
        m_followingController = true;
        selectObjects(controller->selectedObjects());
        m_followingController = false;
    });
}

TreeController* OutlineView::treeController() const
{
    return m_model ? &m_model->controller() : nullptr;
}

void OutlineView::setDragDelegate(ItemViewDragDelegate* delegate)
{
    if (m_model)
        m_model->setDragDelegate(delegate);
    setDragEnabled(delegate != nullptr);
    setAcceptDrops(delegate != nullptr);
    setDropIndicatorShown(delegate != nullptr);
    setDragDropMode(delegate ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

QList<Object*> OutlineView::selectedObjects() const
{
    QList<Object*> objects;
    if (!m_model || !selectionModel())
        return objects;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (Object* object = m_model->objectForIndex(index))
            objects.append(object);
    }
    return objects;
}

void OutlineView::selectObjects(const QList<Object*>& objects)
{
    if (!m_model)
        return;
    QItemSelection selection;
    for (Object* object : objects) {
        const QModelIndex index = m_model->indexForObject(object);
        if (index.isValid())
            selection.select(index, index.siblingAtColumn(m_model->columnCount() - 1));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<Object*> OutlineView::expandedObjects() const
{
    QList<Object*> objects;
    if (!m_model)
        return objects;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            if (isExpanded(index)) {
                objects.append(m_model->objectForIndex(index));
                // Rows whose children were never loaded have no rows of their own to be expanded; asking
                // for them would load (and observe) every leaf only to drop it again.
                if (m_model->nodeForIndex(index)->childrenLoaded())
                    walk(index);
            }
        }
    };
    walk({});
    return objects;
}

void OutlineView::expandObject(Object* object)
{
    if (m_model)
        expand(m_model->indexForObject(object));
}

void OutlineView::collapseObject(Object* object)
{
    if (m_model)
        collapse(m_model->indexForObject(object));
}

bool OutlineView::isObjectExpanded(Object* object) const
{
    return m_model && isExpanded(m_model->indexForObject(object));
}

void OutlineView::editObject(Object* object, int column)
{
    if (!m_model)
        return;
    const QModelIndex index = m_model->indexForObject(object, column);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    edit(index);
}

Object* OutlineView::objectAtPoint(const QPoint& point) const
{
    return m_model ? m_model->objectForIndex(indexAt(point)) : nullptr;
}

void OutlineView::rememberState()
{
    m_savedSelection.clear();
    m_savedExpansion.clear();
    for (Object* object : selectedObjects())
        m_savedSelection.append(WeakPtr<Object>(object));
    for (Object* object : expandedObjects())
        m_savedExpansion.append(WeakPtr<Object>(object));
}

void OutlineView::restoreState()
{
    // One walk down the rows that were expanded, parents first, so their children exist when they are
    // expanded (the view loads the children of an expanded row only when it lays out, so they are asked
    // for here); a search of the tree for each object would cost the whole tree per row.
    QSet<const Object*> expanded;
    for (const WeakPtr<Object>& object : std::as_const(m_savedExpansion)) {
        if (Object* live = object.get())
            expanded.insert(live);
    }
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = m_model->rowCount(parent);
        for (int row = 0; row < rows && !expanded.isEmpty(); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            if (expanded.remove(m_model->objectForIndex(index))) {
                expand(index);
                walk(index);
            }
        }
    };
    walk({});
    QList<Object*> selection;
    for (const WeakPtr<Object>& object : std::as_const(m_savedSelection)) {
        if (Object* live = object.get())
            selection.append(live);
    }
    selectObjects(selection);
    m_savedSelection.clear();
    m_savedExpansion.clear();
}

TableView::TableView(QWidget* parent)
    : OutlineView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setAlternatingRowColors(true);
}

} // namespace qv
