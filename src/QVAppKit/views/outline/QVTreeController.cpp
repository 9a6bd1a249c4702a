/*
 * Shows a tree of nodes, each wrapping an observed object, in an outline view and carries out the
 * edits made there: adding, removing, renaming, dragging, selecting and hiding columns. The row
 * model m_rows is bound to the children of the root node and feeds the view, which in turn sends
 * its keys, drags and selection changes back here. Changes to the tree go through pairs of insert
 * and remove methods that register each other as undo before touching the nodes and reload the
 * view afterwards. The view and the undo manager may both be absent, so the methods check for them
 * on each use.
 */
#include "QVAppKit/views/outline/QVTreeController.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/layout/LayoutManager.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "platform/ui/menu/MenuItem.h"

#include <QApplication>
#include <QHeaderView>

#include <algorithm>

namespace {

// The controller the drag in progress started in: the only place its nodes can be found.
qv::WeakPtr<QVTreeController>& currentDragSource()
{
    // One variable serves all controllers, which lets a drop in one of them find nodes dragged out
    // of another. Being weak, it gives null once the source controller is gone.
    static qv::WeakPtr<QVTreeController> source;
    return source;
}

// Gives null for a null object as well as for one of another class, so callers test the result.
QVTreeNode* nodeOf(qv::Object* object)
{
    return dynamic_cast<QVTreeNode*>(object);
}

} // namespace

// A factory rather than a finished node: setRootObject and nodeWithClassName call it each time
// they need a new wrapper, passing the controller the node belongs to.
QVTreeController::TreeNodeClass QVTreeController::defaultTreeNodeClass()
{
    return [](QVTreeController& controller) { return QVTreeNode::create(&controller); };
}

qv::LayoutManager& QVTreeController::sharedLayoutManager()
{
    // Made on the first call and then shared by every caller.
    static qv::Ref<qv::LayoutManager> manager = qv::make<qv::LayoutManager>();
    return manager;
}

QVTreeController::QVTreeController()
    : m_rootNode(QVTreeNode::create(this))
    , m_rows(qv::make<qv::TreeController>())
{
    m_rows->setChildrenKeyPath(QVTreeNode::Key::children);
    m_rows->setLeafKeyPath(QVTreeNode::Key::isLeaf);
    // The content is the list of the root's children, not the root itself.
    m_rows->bindContent(*m_rootNode, QVTreeNode::Key::children);
    // These names are the strings validateMenuItem compares. A name changed only here would fall
    // through to the true at its end, and its menu item would stay enabled.
    addActionHandler(QStringLiteral("addNode"), [this](QObject* sender) { addNode(sender); });
    addActionHandler(QStringLiteral("addLeaf"), [this](QObject* sender) { addLeaf(sender); });
    addActionHandler(QStringLiteral("remove"), [this](QObject* sender) { remove(sender); });
    addActionHandler(QStringLiteral("rename"), [this](QObject* sender) { rename(sender); });
}

QVTreeController::~QVTreeController()
{
    if (QVOutlineView* view = m_outlineView) {
        view->setDelegate(nullptr, nullptr);
        view->setDragDelegate(nullptr);
    }
}

// The row model is bound to one particular node, so replacing the root without binding again would
// leave the old tree on show. Key paths are not set here; setRootObject sets them before it calls.
void QVTreeController::setRootNode(const qv::Ref<QVTreeNode>& node)
{
    m_rootNode = node;
    m_rows->bindContent(*m_rootNode, QVTreeNode::Key::children);
}

void QVTreeController::setRootObject(const qv::RefPtr<qv::Object>& object)
{
    qv::Ref<QVTreeNode> node = m_treeNodeClass(*this);
    node->setKeyPaths(keyPaths());
    node->setObservedObject(object);
    // A leaf has no children to serve as rows, so it is placed under an extra root and becomes the
    // single row. An object with children is the root itself, and its children are the rows.
    if (node->isLeaf()) {
        qv::Ref<QVTreeNode> root = m_treeNodeClass(*this);
        root->setKeyPaths(keyPaths());
        root->insertChild(node, 0);
        node = root;
    }
    setRootNode(node);
}

// The controller's own manager wins over the delegate's. With neither the result is null, and
// edits still happen but register no undo.
qv::UndoManager* QVTreeController::undoManager() const
{
    if (m_undoManager)
        return m_undoManager.get();
    QVTreeControllerDelegate* delegate = m_delegate.get();
    return delegate ? delegate->undoManager() : nullptr;
}

void QVTreeController::setOutlineView(QVOutlineView* view)
{
    if (QVOutlineView* old = m_outlineView; old && old != view) {
        old->setDelegate(nullptr, nullptr);
        old->setDragDelegate(nullptr);
    }
    m_outlineView = view;
    if (!view)
        return;
    bindOutlineView();
    m_rootNode->setKeyPaths(keyPaths());
}

// Runs for a new view and again for a new set of columns. Columns set before there is a view wait
// in m_availableColumns until setOutlineView calls this.
void QVTreeController::bindOutlineView()
{
    QVOutlineView* view = m_outlineView;
    if (!view)
        return;
    QList<qv::TableColumn> columns;
    for (qv::TableColumn column : std::as_const(m_availableColumns)) {
        // Rows are nodes, but a column identifier names a property of the wrapped object, so the
        // path has to pass through the node first: the identifier size becomes the observed object
        // key followed by .size. The loop variable is a copy, which keeps the stored column free
        // of the prefix.
        column.keyPath = QVTreeNode::Key::observedObject + QLatin1Char('.') + column.identifier;
        columns.append(column);
    }
    view->bind(m_rows, columns);
    // Hidden columns are bound too and only their header sections are hidden. Section i therefore
    // stays the column at index i of m_availableColumns, which setColumnWithIdentifierVisible
    // relies on.
    for (int i = 0; i < m_availableColumns.size(); ++i)
        view->header()->setSectionHidden(i, m_hiddenColumns.contains(m_availableColumns[i].identifier));
    view->itemModel()->setCellData([this](qv::Object* object, int column, int role) { return cellData(object, column, role); });
    view->setDelegate(this);
    view->setDragDelegate(this);
    view->setTextElideMode(Qt::ElideRight);
    view->setWordWrap(false);
    view->setNextResponder(this);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] { outlineViewSelectionDidChange(); });
}

QVariant QVTreeController::cellData(qv::Object* object, int column, int role) const
{
    // Answers only for the first column, and only where a default title or image has been set; in
    // all other cases the variant is invalid.
    QVTreeNode* node = nodeOf(object);
    if (!node || column != 0)
        return {};
    const bool isRoot = node == m_rootNode.ptr();
    if (role == Qt::DisplayRole && isRoot && !m_defaultRootTitle.isEmpty())
        return m_defaultRootTitle;
    if (role == Qt::DecorationRole) {
        if (isRoot && !m_defaultRootImage.isNull())
            return m_defaultRootImage;
        // A leaf without a leaf image goes on to the node image, and so does a root that has
        // neither an image of its own nor a leaf's.
        if (node->isLeaf() && !m_defaultLeafImage.isNull())
            return m_defaultLeafImage;
        if (!m_defaultNodeImage.isNull())
            return m_defaultNodeImage;
    }
    return {};
}

// Columns.

void QVTreeController::setAvailableColumns(const QList<qv::TableColumn>& columns, const QStringList& visible)
{
    m_availableColumns = columns;
    m_hiddenColumns.clear();
    // An empty list means that all columns are visible, not none. With columns a, b and c, the
    // list a, c hides b, while an empty list hides nothing.
    if (!visible.isEmpty()) {
        for (const qv::TableColumn& column : columns) {
            if (!visible.contains(column.identifier))
                m_hiddenColumns.append(column.identifier);
        }
    }
    bindOutlineView();
    m_rootNode->setKeyPaths(keyPaths());
}

std::optional<qv::TableColumn> QVTreeController::availableColumnWithIdentifier(const QString& identifier) const
{
    for (const qv::TableColumn& column : m_availableColumns) {
        if (column.identifier == identifier)
            return column;
    }
    return std::nullopt;
}

bool QVTreeController::isColumnWithIdentifierVisible(const QString& identifier) const
{
    // The first test matters for unknown identifiers: they are not in the hidden list either and
    // would otherwise count as visible.
    return availableColumnWithIdentifier(identifier) && !m_hiddenColumns.contains(identifier);
}

// The identifier must belong to an available column; an unknown one raises an internal
// inconsistency before anything is changed.
void QVTreeController::setColumnWithIdentifierVisible(const QString& identifier, bool visible)
{
    if (!availableColumnWithIdentifier(identifier))
        qv::raiseInternalInconsistency(QStringLiteral("nil column!"));
    // Has to be worked out before the hidden list is edited below, since the current visibility is
    // read from that list.
    const bool changed = visible != isColumnWithIdentifierVisible(identifier);
    if (visible)
        m_hiddenColumns.removeAll(identifier);
    else if (!m_hiddenColumns.contains(identifier))
        m_hiddenColumns.append(identifier);
    if (QVOutlineView* view = m_outlineView) {
        for (int i = 0; i < m_availableColumns.size(); ++i) {
            if (m_availableColumns[i].identifier == identifier) {
                view->header()->setSectionHidden(i, !visible);
                if (visible)
                    view->resizeColumnToContents(i);
            }
        }
        view->viewport()->update();
    }
    // The nodes get new key paths only when the set of visible columns really changed, whereas the
    // header section above is set in either case.
    if (changed)
        m_rootNode->setKeyPaths(keyPaths());
}

// The menu item carries the column identifier as its represented object, and its state tells
// whether the column is shown now: choosing an item that is On hides the column, any other state
// shows it.
void QVTreeController::columnAction(QObject* sender)
{
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    if (!item)
        return;
    setColumnWithIdentifierVisible(item->representedObject().toString(), item->state() != qv::ControlState::On);
}

// Identifiers of the visible columns in the order of m_availableColumns. This list has to be
// handed to the root again after each change of columns, and to every new node.
QStringList QVTreeController::keyPaths() const
{
    QStringList identifiers;
    for (const qv::TableColumn& column : m_availableColumns) {
        if (!m_hiddenColumns.contains(column.identifier))
            identifiers.append(column.identifier);
    }
    return identifiers;
}

// State for buttons and menus.

QVTreeNode* QVTreeController::selectedNode() const
{
    const QList<QVTreeNode*> nodes = selectedNodes();
    return nodes.isEmpty() ? nullptr : nodes.first();
}

QList<QVTreeNode*> QVTreeController::selectedNodes() const
{
    QList<QVTreeNode*> nodes;
    if (QVOutlineView* view = m_outlineView) {
        for (qv::Object* item : view->selectedItems()) {
            if (QVTreeNode* node = nodeOf(item))
                nodes.append(node);
        }
    }
    return nodes;
}

bool QVTreeController::canAddNode() const
{
    QVTreeNode* node = selectedNode();
    return node && node != m_rootNode.ptr();
}

bool QVTreeController::canAddLeaf() const
{
    // No selection is needed, because insertNewNode falls back to the root; it is enough that the
    // root can take children.
    return !m_rootNode->isLeaf();
}

// A selection that contains the root is refused as a whole: root and A selected together gives
// false, although A alone could go.
bool QVTreeController::canRemove() const
{
    const QList<QVTreeNode*> nodes = selectedNodes();
    return !nodes.isEmpty() && !nodes.contains(m_rootNode.ptr());
}

bool QVTreeController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (action == u"addNode")
        return canAddNode();
    if (action == u"addLeaf")
        return canAddLeaf();
    if (action == u"remove")
        return canRemove();
    if (action == u"rename")
        return selectedNode() != nullptr;
    return true;
}

// Reports of the nodes.

void QVTreeController::treeNodeDidChange(QVTreeNode& node, bool updateChildren)
{
    QVOutlineView* view = m_outlineView;
    if (!view)
        return;
    // A change of the root reloads everything whatever updateChildren says; for other nodes it
    // decides whether the rows below are reloaded as well.
    if (&node == m_rootNode.ptr())
        view->reloadData();
    else
        view->reloadItem(&node, updateChildren);
}

// Making and moving nodes.

qv::RefPtr<QVTreeNode> QVTreeController::nodeWithClassName(const QString& className)
{
    qv::RefPtr<qv::Object> object = qv::ClassRegistry::shared().create(className);
    if (!object)
        return nullptr;
    // The class name is that of the wrapped object; the node around it comes from the factory.
    qv::Ref<QVTreeNode> node = m_treeNodeClass(*this);
    node->setKeyPaths(keyPaths());
    node->setObservedObject(object);
    return node;
}

// Undo is registered as the opposite call with the same index: an insertion at 2 is undone by a
// removal at 2. That call registers its own opposite in turn, which gives redo. The closure holds
// the parent strongly, so it outlives its removal from the tree, but the controller only weakly.
// Unlike makeParentInsertChild, this one tells the delegate.
void QVTreeController::notifyMakeParentInsertChild(QVTreeNode& parent, const qv::Ref<QVTreeNode>& child, qsizetype index)
{
    if (qv::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [weakSelf = qv::WeakPtr<QVTreeController>(this), parent = qv::Ref(parent), index] {
            if (QVTreeController* self = weakSelf.get())
                self->notifyMakeParentRemoveChildAtIndex(parent, index);
        });
    }
    parent.insertChild(child, index);
    if (QVTreeControllerDelegate* delegate = m_delegate.get())
        delegate->treeControllerDidAddChild(*this, child);
    if (QVOutlineView* view = m_outlineView)
        view->reloadData();
}

// Counterpart of notifyMakeParentInsertChild. The index must be that of an existing child, since
// it is used without a check.
void QVTreeController::notifyMakeParentRemoveChildAtIndex(QVTreeNode& parent, qsizetype index)
{
    if (QVOutlineView* view = m_outlineView) {
        if (view->isEditing())
            view->setFocus(); // ends editing; the view commits what was typed
    }
    // The strong reference keeps the child alive after its parent lets go of it; the undo closure
    // and the delegate call below still need it.
    const qv::Ref<QVTreeNode> child = parent.children().at(index);
    if (qv::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [weakSelf = qv::WeakPtr<QVTreeController>(this), parent = qv::Ref(parent), child, index] {
            if (QVTreeController* self = weakSelf.get())
                self->notifyMakeParentInsertChild(parent, child, index);
        });
    }
    parent.removeChildAtIndex(index);
    if (QVOutlineView* view = m_outlineView)
        view->reloadData();
    if (QVTreeControllerDelegate* delegate = m_delegate.get())
        delegate->treeControllerDidRemoveChild(*this, child);
}

// The silent variant used by acceptDrop: in a move the node leaves one place and joins another, so
// the delegate is told of neither an added nor a removed child. Undo works as in the notifying
// pair, and undoing a move is silent too.
void QVTreeController::makeParentInsertChild(QVTreeNode& parent, const qv::Ref<QVTreeNode>& child, qsizetype index)
{
    if (qv::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [weakSelf = qv::WeakPtr<QVTreeController>(this), parent = qv::Ref(parent), index] {
            if (QVTreeController* self = weakSelf.get())
                self->makeParentRemoveChildAtIndex(parent, index);
        });
    }
    parent.insertChild(child, index);
    if (QVOutlineView* view = m_outlineView)
        view->reloadData();
}

void QVTreeController::makeParentRemoveChildAtIndex(QVTreeNode& parent, qsizetype index)
{
    // Held for the undo closure, which puts this same node back rather than a new one.
    const qv::Ref<QVTreeNode> child = parent.children().at(index);
    if (qv::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [weakSelf = qv::WeakPtr<QVTreeController>(this), parent = qv::Ref(parent), child, index] {
            if (QVTreeController* self = weakSelf.get())
                self->makeParentInsertChild(parent, child, index);
        });
    }
    parent.removeChildAtIndex(index);
    if (QVOutlineView* view = m_outlineView)
        view->reloadData();
}

void QVTreeController::expandItemAndParents(QVTreeNode& node)
{
    QVOutlineView* view = m_outlineView;
    if (!view)
        return;
    QList<QVTreeNode*> ancestors;
    // Walks upwards but prepends, so that the parents are expanded from the top down. For a node
    // under B, under A, under the root, the list is A, B; the root is left out.
    for (QVTreeNode* up = node.parent(); up && up != m_rootNode.ptr(); up = up->parent())
        ancestors.prepend(up);
    for (QVTreeNode* ancestor : std::as_const(ancestors))
        view->expandObject(ancestor);
    view->expandObject(&node);
}

void QVTreeController::expandSelectAndEditItem(QVTreeNode& node)
{
    expandItemAndParents(node);
    QVOutlineView* view = m_outlineView;
    // The row is looked up only after the expansion, because an item inside a collapsed parent has
    // none. The new row is selected even if the first column is not editable and no editing
    // starts.
    const int row = view ? view->rowForItem(&node) : -1;
    if (row < 0)
        return;
    view->selectRowIndexes({ row }, false);
    if (!m_availableColumns.isEmpty() && m_availableColumns.first().editable)
        view->editObject(&node, 0);
}

// Actions.

// Rows mean something only with the rows above them expanded as they were: the expanded items are
// restored with the selected rows, so undo puts back the selection the user saw.
void QVTreeController::registerSelectionRestore()
{
    qv::UndoManager* undo = undoManager();
    QVOutlineView* view = m_outlineView;
    if (!undo || !view)
        return;
    // Weak references, so that an undo step does not keep removed items alive; restoreSelection
    // skips those that are gone.
    QList<qv::WeakPtr<qv::Object>> expanded;
    for (qv::Object* item : view->expandedObjects())
        expanded.append(qv::WeakPtr<qv::Object>(item));
    // The rows are captured now, which is why callers register this before they change the tree.
    // Undo steps run in reverse order, so the step registered first runs last, when the nodes are
    // back in place.
    undo->registerUndo(this, [weakSelf = qv::WeakPtr<QVTreeController>(this), rows = view->selectedRowIndexes(), expanded] {
        if (QVTreeController* self = weakSelf.get())
            self->restoreSelection(rows, expanded);
    });
}

void QVTreeController::restoreSelection(const QList<int>& rows, const QList<qv::WeakPtr<qv::Object>>& expanded)
{
    QVOutlineView* view = m_outlineView;
    if (!view)
        return;
    // Registers the present state before changing it, so that undoing this step can itself be
    // reversed.
    registerSelectionRestore();
    for (const qv::WeakPtr<qv::Object>& item : expanded) {
        if (qv::Object* live = item.get())
            view->expandObject(live);
    }
    // Must follow the expansion, because row numbers count visible rows: row 3 inside an expanded
    // group is another item, or none, while the group is collapsed.
    view->selectRowIndexes(rows, false);
}

// Makes an object of the named class and chooses its place from the selection; an unknown class
// only logs a warning and inserts nothing.
void QVTreeController::insertNewNode(const QString& className, bool intoSelectedGroup)
{
    registerSelectionRestore();
    const qv::RefPtr<QVTreeNode> node = nodeWithClassName(className);
    if (!node) {
        qWarning("WARNING: no class \"%s\" to make a new row of", qPrintable(className));
        return;
    }
    QVTreeNode* selected = selectedNode();
    // A selected node that is not below the root, such as the root itself, counts as no selection.
    // The last branch below can therefore rely on the selected node having a parent.
    if (selected && !selected->isDescendantOfNode(*m_rootNode))
        selected = nullptr;
    // Without a selection the node goes to the end of the root. A selected group takes it at its
    // own end if the caller asked for that. Otherwise it becomes the next sibling: with the
    // selected node at index 1 of its parent, the new one gets index 2.
    if (!selected)
        notifyMakeParentInsertChild(*m_rootNode, *node, m_rootNode->children().size());
    else if (intoSelectedGroup && !selected->isLeaf())
        notifyMakeParentInsertChild(*selected, *node, selected->children().size());
    else
        notifyMakeParentInsertChild(*selected->parent(), *node, selected->parent()->indexOfChild(*selected) + 1);
    expandSelectAndEditItem(*node);
}

void QVTreeController::addNode(QObject*)
{
    // Passing false makes the new node a sibling even when a group is selected, whereas addLeaf
    // puts its node inside that group.
    insertNewNode(m_nodeClassName, false);
}

void QVTreeController::addLeaf(QObject*)
{
    // Tested again here because validateMenuItem covers menu items only, and the action can have
    // other senders.
    if (!canAddLeaf()) {
        beep();
        return;
    }
    insertNewNode(m_leafClassName, true);
}

void QVTreeController::remove(QObject*)
{
    registerSelectionRestore();
    const QList<QVTreeNode*> selected = selectedNodes();
    // Holds only the topmost selected nodes: if A and its child A1 are both selected, removing A
    // takes A1 along, and undo brings both back together. The strong references keep the nodes
    // alive while their parents drop them.
    QList<qv::Ref<QVTreeNode>> removable;
    for (QVTreeNode* node : selected) {
        if (node != m_rootNode.ptr() && node->parent() && !node->isDescendantOfNodeInArray(selected))
            removable.append(*node);
    }
    for (const qv::Ref<QVTreeNode>& node : std::as_const(removable)) {
        // The index is asked for anew each time because earlier removals shift the siblings: of
        // nodes at 1 and 2, the second is at 1 once the first is gone.
        if (QVTreeNode* parent = node->parent())
            notifyMakeParentRemoveChildAtIndex(*parent, parent->indexOfChild(node));
    }
    if (QVOutlineView* view = m_outlineView) {
        view->reloadData();
        view->clearSelection();
    }
}

void QVTreeController::rename(QObject*)
{
    QVOutlineView* view = m_outlineView;
    QVTreeNode* node = selectedNode();
    // Editing takes place in column 0, so nothing can be renamed while that column is hidden.
    if (!view || !node || m_availableColumns.isEmpty() || !isColumnWithIdentifierVisible(m_availableColumns.first().identifier))
        return;
    if (outlineViewShouldEditTableColumn(0, node))
        view->editObject(node, 0);
}

void QVTreeController::beep()
{
    QApplication::beep();
}

void QVTreeController::revealObservedObject(const qv::Object* object)
{
    // Takes the wrapped object, not a node. A null object, one without a node below the root, or a
    // missing view ends in a beep.
    QVTreeNode* node = object ? m_rootNode->descendantNodeWithObservedObject(object) : nullptr;
    QVOutlineView* view = m_outlineView;
    if (!node || !view) {
        beep();
        return;
    }
    // Needed before the row is asked for, since a node in a collapsed group has no row. The node
    // itself gets expanded as well.
    expandItemAndParents(*node);
    const int row = view->rowForItem(node);
    if (row < 0)
        return;
    view->scrollTo(view->itemModel()->indexForObject(node));
    view->selectRowIndexes({ row }, false);
}

// Selection.

void QVTreeController::outlineViewSelectionDidChange()
{
    // The counter is above zero while selectItems runs, so a selection made through that method is
    // not reported to the delegate.
    if (m_selectionNesting > 0)
        return;
    if (QVTreeControllerDelegate* delegate = m_delegate.get())
        delegate->outlineViewSelectionDidChange(*this);
}

// Unlike selectItems, this registers undo and lets the delegate hear of the change.
void QVTreeController::selectRowIndexes(const QList<int>& rows, bool extend)
{
    QVOutlineView* view = m_outlineView;
    if (!view)
        return;
    if (qv::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [weakSelf = qv::WeakPtr<QVTreeController>(this), previous = view->selectedRowIndexes(), extend] {
            if (QVTreeController* self = weakSelf.get())
                self->selectRowIndexes(previous, extend);
        });
    }
    view->selectRowIndexes(rows, extend);
}

void QVTreeController::selectItems(const QList<qv::Object*>& objects, bool extend)
{
    QVOutlineView* view = m_outlineView;
    if (!view)
        return;
    QList<qv::Object*> nodes;
    for (const qv::Object* object : objects) {
        // The caller passes wrapped objects, while the view's items are nodes; objects without a
        // node below the root are dropped.
        if (QVTreeNode* node = m_rootNode->descendantNodeWithObservedObject(object))
            nodes.append(node);
    }
    // Works because the selection signal is delivered while the call below is still running. A
    // counter instead of a flag lets such calls nest.
    ++m_selectionNesting;
    QVAppKitExtensions::selectItems(*view, nodes, extend);
    --m_selectionNesting;
}

bool QVTreeController::isEditing() const
{
    QVOutlineView* view = m_outlineView;
    return view && view->isEditing();
}

// Keys.

bool QVTreeController::qvOutlineViewDoEnter(QVOutlineView& view)
{
    QVTreeNode* node = selectedNode();
    if (node && !m_availableColumns.isEmpty() && m_availableColumns.first().editable)
        view.editObject(node, 0);
    // True even if nothing could be edited, so the view never handles Return or Enter itself.
    return true;
}

bool QVTreeController::qvOutlineViewDoDelete(QVOutlineView&)
{
    // A false answer leaves the key to the view, as happens with an empty selection or one that
    // contains the root.
    if (!canRemove())
        return false;
    remove(nullptr);
    return true;
}

// Drags.

QList<QVTreeNode*> QVTreeController::draggedNodes() const
{
    // Nodes that have died since the drag began are left out, so the list can be shorter than what
    // was picked up.
    QList<QVTreeNode*> nodes;
    for (const qv::WeakPtr<QVTreeNode>& node : m_draggedNodes) {
        if (QVTreeNode* live = node.get())
            nodes.append(live);
    }
    return nodes;
}

// Can be asked of any controller, as the nodes come from the one the drag started in. The list is
// empty if that controller is gone.
QList<QVTreeNode*> QVTreeController::nodesOfCurrentDrag()
{
    QVTreeController* source = currentDragSource().get();
    return source ? source->draggedNodes() : QList<QVTreeNode*>();
}

bool QVTreeController::writeItems(const QList<qv::Object*>& items, qv::Pasteboard& pasteboard)
{
    m_draggedNodes.clear();
    for (qv::Object* item : items) {
        if (QVTreeNode* node = nodeOf(item))
            m_draggedNodes.append(qv::WeakPtr<QVTreeNode>(node));
    }
    // The nodes do not travel on the pasteboard: a drop reaches them through this variable and the
    // source's m_draggedNodes.
    currentDragSource() = qv::WeakPtr<QVTreeController>(this);
    return pasteboard.setData(QByteArray(), m_pboardType);
}

bool QVTreeController::validateDrop(const qv::Pasteboard&, qv::Object* parent, qsizetype childIndex)
{
    // A null parent stands for the root. A negative index, meaning no position among the children,
    // is refused below.
    QVTreeNode* target = parent ? nodeOf(parent) : m_rootNode.ptr();
    const QList<QVTreeNode*> dragged = nodesOfCurrentDrag();
    if (childIndex < 0 || !target || dragged.isEmpty() || target->isLeaf())
        return false;
    // A node cannot move into itself or into anything below it, since that would cut the branch
    // off from the root and close it into a loop.
    if (dragged.contains(target) || target->isDescendantOfNodeInArray(dragged))
        return false;
    // One dragged node from this tree is enough; a drag made up entirely of nodes from elsewhere
    // is refused.
    return std::any_of(dragged.begin(), dragged.end(), [this](QVTreeNode* node) { return node->isDescendantOfNode(*m_rootNode); });
}

bool QVTreeController::acceptDrop(const qv::Pasteboard& pasteboard, qv::Object* parent, qsizetype childIndex)
{
    if (!validateDrop(pasteboard, parent, childIndex))
        return false;
    // The source holds its nodes only weakly, so strong references are taken before any node
    // leaves its parent.
    QList<qv::Ref<QVTreeNode>> dragged;
    for (QVTreeNode* node : nodesOfCurrentDrag())
        dragged.append(*node);
    QList<QVTreeNode*> draggedPointers;
    for (const qv::Ref<QVTreeNode>& node : std::as_const(dragged))
        draggedPointers.append(node.ptr());
    registerSelectionRestore();
    beginEditing();
    qv::Ref<QVTreeNode> target = parent ? qv::Ref<QVTreeNode>(*nodeOf(parent)) : m_rootNode;
    // The selection is kept as items because the move changes row numbers. heldSelection keeps
    // those items alive while they are outside the tree.
    const QList<qv::Object*> selection = m_outlineView ? m_outlineView->selectedItems() : QList<qv::Object*>();
    QList<qv::Ref<qv::Object>> heldSelection;
    for (qv::Object* item : selection)
        heldSelection.append(*item);
    QList<qv::Ref<QVTreeNode>> moving;
    for (const qv::Ref<QVTreeNode>& node : std::as_const(dragged)) {
        // A node whose ancestor is dragged too moves along with it; moving it separately would
        // flatten the branch.
        if (!node->isDescendantOfNodeInArray(draggedPointers) && node->parent())
            moving.append(node);
    }
    for (const qv::Ref<QVTreeNode>& node : std::as_const(moving)) {
        QVTreeNode* from = node->parent();
        const qsizetype index = from->indexOfChild(node);
        // The drop index was counted before any removal, so each node taken from in front of it in
        // the same parent lowers it by one. With children a, b, c, d and a, b dropped at 3, the
        // index falls to 2 and then to 1, leaving c, d; a goes in at 1 and b at 2, which gives c,
        // a, b, d.
        if (from == target.ptr() && index < childIndex)
            --childIndex;
        makeParentRemoveChildAtIndex(*from, index);
    }
    // Starts only after all removals, when the index is final; stepping it keeps the nodes in the
    // order they were dragged.
    for (const qv::Ref<QVTreeNode>& node : std::as_const(moving))
        makeParentInsertChild(*target, node, childIndex++);
    endEditing();
    if (QVOutlineView* view = m_outlineView) {
        view->reloadData();
        // Calls the free function, which takes nodes as they are, not the method of the same name,
        // which expects wrapped objects and silences the delegate. Nodes that ended up in a
        // collapsed group have no row and are not selected.
        QVAppKitExtensions::selectItems(*view, selection, false);
    }
    return true;
}
