/*
 * Mirrors a graph of model objects as a tree of nodes and keeps the two in step in both
 * directions. A change in the model arrives through the observers a node sets on its object; the
 * node then rebuilds its child list, reusing the nodes it can, and reports to the controller. An
 * edit made on the tree goes the other way: insertChild and removeChildAtIndex write the model's
 * relation themselves and mute the node's own observers meanwhile. Child lists change between
 * will-change and did-change notices, so observers of the nodes can follow. Lookups, index paths
 * and printing only read the finished tree.
 */
#include "QVAppKit/views/outline/QVTreeNode.h"

#include "QVAppKit/views/outline/QVTreeController.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QDebug>

#include <algorithm>

qv::Ref<QVTreeNode> QVTreeNode::create(QVTreeController* theController)
{
    QV_ASSERT_PARAMETER(theController);
    return qv::make<QVTreeNode>(*theController);
}

QVTreeNode::QVTreeNode(QVTreeController& controller)
    : m_leafKeyPath(controller.leafKeyPath())
    , m_childrenKeyPath(controller.childrenKeyPath())
    , m_controller(&controller)
{
}

// The descendants go one after another, never each inside its parent's destructor: a chain of folders
// may be as deep as its file is long. A node someone else still holds keeps its children.
QVTreeNode::~QVTreeNode()
{
    // Observers go first, since their callbacks capture this node and would otherwise reach it
    // while it is being taken apart.
    removeObservers();
    QList<qv::Ref<QVTreeNode>> released = std::move(m_children);
    while (!released.isEmpty()) {
        const qv::Ref<QVTreeNode> node = released.takeLast();
        // A count of 1 means the local reference is the last one, so the node dies at the end of
        // this pass. Its children move to the list first, which leaves its destructor nothing to
        // descend into: for a chain A, B, C, destroying A frees B and then C from this same loop.
        if (node->refCount() == 1) {
            node->removeObservers();
            released.append(std::move(node->m_children));
            node->m_children.clear();
        }
    }
}

// These keys make a node readable through key-value coding. Sort descriptors are applied to nodes,
// not to model objects, so a sort key reaches the model by way of observedObject.
const qv::KeyTable& QVTreeNode::keyTable() const
{
    static const qv::KeyTable table = qv::KeyTableBuilder<QVTreeNode>(Object::keyTable())
                                          .readOnly(Key::children, [](const QVTreeNode& node) {
                                              qv::ValueArray children;
                                              for (const qv::Ref<QVTreeNode>& child : node.m_children)
                                                  children.append(qv::Value(qv::RefPtr<qv::Object>(child.ptr())));
                                              return qv::Value(children);
                                          })
                                          .readOnly(Key::isLeaf, &QVTreeNode::isLeaf)
                                          .readOnly(Key::observedObject, [](const QVTreeNode& node) { return qv::Value(node.m_observedObject); })
                                          .build();
    return table;
}

// gatherChildren calls this for each model object that has no node yet.
qv::Ref<QVTreeNode> QVTreeNode::makeNodeOfSameClass(QVTreeController& controller) const
{
    return qv::make<QVTreeNode>(controller);
}

// Asks the model afresh on each call. A node without an object, or without a leaf key path, is not
// a leaf and so accepts children.
bool QVTreeNode::isLeaf() const
{
    return m_observedObject && !m_leafKeyPath.isEmpty() && m_observedObject->valueForKey(m_leafKeyPath).toBool();
}

void QVTreeNode::setObservedObject(const qv::RefPtr<qv::Object>& object)
{
    // The object has to be in place first, because updateChildren reads the relation from it.
    observe(object);
    updateChildren();
}

// Swaps the object without touching the children. gatherChildren relies on this: building the
// children here would recurse once per level of the model.
void QVTreeNode::observe(const qv::RefPtr<qv::Object>& object)
{
    removeObservers();
    m_observedObject = object;
    addObservers();
}

// The walks over a node's subtree below keep their own stacks: a chain of folders may be as deep as its
// file is long.
void QVTreeNode::setKeyPaths(const QStringList& keyPaths)
{
    QList<QVTreeNode*> pending { this };
    while (!pending.isEmpty()) {
        QVTreeNode* node = pending.takeLast();
        // A node that already has this list is passed over together with its subtree;
        // gatherChildren hands each new node the list of its parent.
        if (keyPaths == node->m_keyPaths)
            continue;
        node->removeObservers();
        node->m_keyPaths = keyPaths;
        node->addObservers();
        for (const qv::Ref<QVTreeNode>& child : node->m_children)
            pending.append(child.ptr());
    }
}

// No descriptors and an empty list are different: the first leaves children unsorted, the second
// still runs the sort and its notices. Just the key path and the direction are compared.
static bool sameSortDescriptors(const std::optional<QList<qv::SortDescriptor>>& a, const std::optional<QList<qv::SortDescriptor>>& b)
{
    return a.has_value() == b.has_value() && (!a || (a->size() == b->size() && std::equal(a->begin(), a->end(), b->begin(), [](const qv::SortDescriptor& x, const qv::SortDescriptor& y) { return x.keyPath == y.keyPath && x.ascending == y.ascending; })));
}

// Every node whose descriptors change sorts its children after all of its descendants have sorted theirs.
void QVTreeNode::setSortDescriptors(const std::optional<QList<qv::SortDescriptor>>& descriptors)
{
    QList<QVTreeNode*> changing; // each node before its descendants
    QList<QVTreeNode*> pending { this };
    while (!pending.isEmpty()) {
        QVTreeNode* node = pending.takeLast();
        if (sameSortDescriptors(descriptors, node->m_sortDescriptors))
            continue;
        changing.append(node);
        for (const qv::Ref<QVTreeNode>& child : node->m_children)
            pending.append(child.ptr());
    }
    // Walking the list backwards puts descendants first. For a root with children A and B, where A
    // holds x, the list is root, B, A, x and the sorting runs x, A, B, root.
    for (auto it = changing.rbegin(); it != changing.rend(); ++it) {
        QVTreeNode& node = **it;
        node.m_sortDescriptors = descriptors;
        // Clearing the descriptors keeps the present order and sends no notice.
        if (!descriptors)
            continue;
        node.changeChildren([&] {
            // Only the nodes are reordered, the model's relation keeps its order. The stable sort
            // leaves nodes that compare equal as they were.
            std::stable_sort(node.m_children.begin(), node.m_children.end(), [&](const qv::Ref<QVTreeNode>& a, const qv::Ref<QVTreeNode>& b) {
                return qv::compareBySortDescriptors(*a, *b, *descriptors) < 0;
            });
        });
        if (QVTreeController* controller = node.m_controller.get())
            controller->treeNodeDidChange(node, true);
    }
}

qv::ValueArray QVTreeNode::observedChildren() const
{
    return m_observedObject ? m_observedObject->valueForKey(m_childrenKeyPath).toArray() : qv::ValueArray();
}

// Through key-value coding, so the model's own observers hear of it.
void QVTreeNode::setObservedChildren(const qv::ValueArray& children)
{
    if (m_observedObject)
        m_observedObject->setValueForKey(qv::Value(children), m_childrenKeyPath);
}

// Leafness is tested when the observers are set, so a leaf's children key is not observed. The
// callbacks capture this, so the observations must not outlive the node.
void QVTreeNode::addObservers()
{
    if (!m_observedObject)
        return;
    const unsigned options = qv::KeyValueObservingOption::New | qv::KeyValueObservingOption::Old;
    if (!isLeaf() && !m_childrenKeyPath.isEmpty()) {
        m_observations.push_back(m_observedObject->observe(m_childrenKeyPath, options, [this](qv::Object&, const qv::KeyValueChange& change) {
            // A prior notice comes before the value has changed, so acting on it would read the
            // old children.
            if (!change.isPrior)
                observedValueDidChange(true);
        }));
    }
    // A change of a shown value reports the node alone; the false keeps its children from being
    // rebuilt.
    for (const QString& keyPath : std::as_const(m_keyPaths)) {
        m_observations.push_back(m_observedObject->observe(keyPath, options, [this](qv::Object&, const qv::KeyValueChange& change) {
            if (!change.isPrior)
                observedValueDidChange(false);
        }));
    }
}

// Also gives addObservers an empty list to fill, so swapping the object or the key paths does not
// leave a second observation of the same key.
void QVTreeNode::removeObservers()
{
    m_observations.clear();
}

void QVTreeNode::observedValueDidChange(bool childrenChanged)
{
    // Set while the node itself writes the relation, whose change would otherwise come back here.
    if (m_ignoreObservedChanges)
        return;
    // The children are rebuilt before the report, so the controller finds the new nodes in place.
    if (childrenChanged)
        updateChildren();
    if (QVTreeController* controller = m_controller.get())
        controller->treeNodeDidChange(*this, childrenChanged);
}

// Announces the child list as replaced as a whole, for rebuilding and sorting. Single insertions
// and removals send indexed notices instead.
void QVTreeNode::changeChildren(const std::function<void()>& change)
{
    willChangeValueForKey(Key::children);
    change();
    didChangeValueForKey(Key::children);
}

// Each node takes its new children once their own subtrees are built, the deepest first, as the
// controller expects.
void QVTreeNode::updateChildren()
{
    // One level under construction. The fresh list owns the new nodes until they are handed over,
    // which keeps the plain pointers in made valid.
    struct Frame {
        QVTreeNode* node;
        QList<qv::Ref<QVTreeNode>> fresh;
        QList<QVTreeNode*> made; // the new ones among them, whose subtrees are built next
        qsizetype next;
    };
    QList<Frame> stack;
    const auto begin = [&stack](QVTreeNode& node) {
        if (node.isLeaf())
            return;
        Frame frame { &node, {}, {}, 0 };
        node.gatherChildren(frame.fresh, frame.made);
        stack.append(std::move(frame));
    };
    begin(*this);
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next < frame.made.size()) {
            // This may append to the stack and move the frames, so frame is not used afterwards.
            // Reused nodes are not visited; they follow their own objects through their own
            // observers.
            begin(*frame.made[frame.next++]);
            continue;
        }
        Frame done = stack.takeLast();
        // If a folder F holding one file is added below the root, F receives its file node first,
        // and only then does the root announce a list that contains the complete F.
        done.node->changeChildren([&] { done.node->m_children = std::move(done.fresh); });
    }
}

void QVTreeNode::gatherChildren(QList<qv::Ref<QVTreeNode>>& fresh, QList<QVTreeNode*>& made)
{
    QVTreeController* controller = m_controller.get();
    // A working copy from which each matched node is struck, so one node is not used twice. If the
    // relation goes from [a] to [a, a], the first a keeps its node and the second gets a new one.
    QList<qv::Ref<QVTreeNode>> old = m_children;
    for (const qv::Value& element : observedChildren()) {
        const qv::Object* object = element.objectPointer();
        auto reused = std::find_if(old.begin(), old.end(), [&](const qv::Ref<QVTreeNode>& child) { return child->observedObject() == object; });
        if (reused != old.end()) {
            fresh.append(*reused);
            old.erase(reused);
            continue;
        }
        // Without a controller no node can be made, so new objects are left out while known ones
        // keep their nodes.
        if (!controller || !object)
            continue;
        qv::Ref<QVTreeNode> node = makeNodeOfSameClass(*controller);
        node->m_parent = this;
        // Key paths come before the object: with no object yet, this registers nothing, and
        // observe then subscribes once with the final list.
        node->setKeyPaths(m_keyPaths);
        node->observe(element.toObject());
        made.append(node.ptr());
        fresh.append(node);
    }
    if (m_sortDescriptors) {
        std::stable_sort(fresh.begin(), fresh.end(), [&](const qv::Ref<QVTreeNode>& a, const qv::Ref<QVTreeNode>& b) {
            return qv::compareBySortDescriptors(*a, *b, *m_sortDescriptors) < 0;
        });
    }
}

void QVTreeNode::insertChild(const qv::Ref<QVTreeNode>& child, qsizetype index)
{
    if (isLeaf())
        qv::raiseInternalInconsistency(QStringLiteral("Attempting to insert child into leaf node."));
    // Out-of-range positions are pulled in rather than refused: among 3 children, 9 becomes 3 and
    // -2 becomes 0.
    index = std::clamp<qsizetype>(index, 0, m_children.size());
    // Without this, writing the relation would make updateChildren build a node for the new
    // object, and the insertion below would then add a second one.
    m_ignoreObservedChanges = true;
    qv::ValueArray relation = observedChildren();
    // Limited again by the relation's own length, which need not equal the number of nodes.
    relation.insert(std::min(index, relation.size()), qv::Value(child->m_observedObject));
    setObservedChildren(relation);
    child->m_parent = this;
    willChange(qv::KeyValueChangeKind::Insertion, qv::IndexSet(index), Key::children);
    m_children.insert(index, child);
    didChange(qv::KeyValueChangeKind::Insertion, qv::IndexSet(index), Key::children);
    m_ignoreObservedChanges = false;
}

void QVTreeNode::removeChildAtIndex(qsizetype index)
{
    if (isLeaf())
        qv::raiseInternalInconsistency(QStringLiteral("Attempting to remove child from leaf node."));
    // Unlike insertion, a bad index raises here, before the model or the tree has been touched.
    if (index < 0 || index >= m_children.size())
        qv::raiseRange(QStringLiteral("index %1 beyond the %2 children").arg(index).arg(m_children.size()));
    m_ignoreObservedChanges = true;
    qv::ValueArray relation = observedChildren();
    if (index < relation.size())
        relation.removeAt(index);
    setObservedChildren(relation);
    // This reference keeps the node alive after it leaves the list, until the removal has been
    // announced.
    const qv::Ref<QVTreeNode> child = m_children[index];
    child->m_parent = nullptr;
    willChange(qv::KeyValueChangeKind::Removal, qv::IndexSet(index), Key::children);
    m_children.removeAt(index);
    didChange(qv::KeyValueChangeKind::Removal, qv::IndexSet(index), Key::children);
    m_ignoreObservedChanges = false;
}

// Does nothing when no direct child shows the object; with duplicates only the first goes.
void QVTreeNode::removeChildWithObservedObject(const qv::Object* object)
{
    if (QVTreeNode* child = childNodeWithObservedObject(object))
        removeChildAtIndex(indexOfChild(*child));
}

// Looks at direct children only and compares addresses, so an equal but distinct model object does
// not match.
QVTreeNode* QVTreeNode::childNodeWithObservedObject(const qv::Object* object) const
{
    for (const qv::Ref<QVTreeNode>& child : m_children) {
        if (child->observedObject() == object)
            return child.ptr();
    }
    return nullptr;
}

qsizetype QVTreeNode::indexOfChild(const QVTreeNode& child) const
{
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (m_children[i].ptr() == &child)
            return i;
    }
    return -1;
}

// Climbs from the parent, so a node is not its own descendant, and the cost is the depth rather
// than the size of the subtree.
bool QVTreeNode::isDescendantOfNode(const QVTreeNode& node) const
{
    for (QVTreeNode* ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (ancestor == &node)
            return true;
    }
    return false;
}

// Null entries are skipped, and an empty list gives false.
bool QVTreeNode::isDescendantOfNodeInArray(const QList<QVTreeNode*>& nodes) const
{
    return std::any_of(nodes.begin(), nodes.end(), [this](const QVTreeNode* node) { return node && isDescendantOfNode(*node); });
}

// Depth first in child order, not counting this node itself. The stack holds one frame per level,
// each remembering its next child.
QVTreeNode* QVTreeNode::descendantNodeWithObservedObject(const qv::Object* object) const
{
    struct Frame {
        const QVTreeNode* node;
        qsizetype next;
    };
    QList<Frame> stack { { this, 0 } };
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next == frame.node->m_children.size()) {
            stack.removeLast();
            continue;
        }
        QVTreeNode* child = frame.node->m_children[frame.next++].ptr();
        if (child->observedObject() == object)
            return child;
        stack.append({ child, 0 });
    }
    return nullptr;
}

// The node that comes last when the subtree is listed depth first; a node without children returns
// itself.
QVTreeNode& QVTreeNode::lastDescendantOrSelf()
{
    QVTreeNode* node = this;
    while (!node->m_children.isEmpty())
        node = node->m_children.last().ptr();
    return *node;
}

std::optional<qv::IndexPath> QVTreeNode::indexPath() const
{
    QList<qint64> indexes;
    // Indexes are found from the bottom up, hence prepend: the second child of the root's first
    // child yields 1, then 0, and so the path [0, 1].
    for (const QVTreeNode* node = this; const QVTreeNode* up = node->parent(); node = up)
        indexes.prepend(up->indexOfChild(*node));
    if (indexes.isEmpty())
        return std::nullopt;
    return qv::IndexPath(std::move(indexes));
}

// The inverse of indexPath when called on the root: no path, which is what the root has, gives
// this node back. An index out of range at some level gives null.
QVTreeNode* QVTreeNode::nodeForIndexPath(const std::optional<qv::IndexPath>& path)
{
    QVTreeNode* node = this;
    if (!path)
        return node;
    for (qint64 index : path->indexes()) {
        if (index < 0 || index >= node->m_children.size())
            return nullptr;
        node = node->m_children[index].ptr();
    }
    return node;
}

// Counts the node itself, so a root has depth 1 and its children 2; printLines indents by this
// number.
qsizetype QVTreeNode::depth() const
{
    qsizetype depth = 1;
    for (const QVTreeNode* up = parent(); up; up = up->parent())
        ++depth;
    return depth;
}

QStringList QVTreeNode::printLines() const
{
    QStringList lines;
    QList<const QVTreeNode*> pending { this };
    while (!pending.isEmpty()) {
        const QVTreeNode* node = pending.takeLast();
        // The description is filled in last, so a percent sign followed by a digit in it is not
        // taken for a placeholder.
        lines << QStringLiteral("%1%2 %3").arg(QString(node->depth(), QLatin1Char(' '))).arg(QString::asprintf("%p", static_cast<const void*>(node))).arg(node->m_observedObject ? node->m_observedObject->description() : QStringLiteral("(null)"));
        // Pushed in reverse so that the first child is taken next and the lines come out in child
        // order.
        for (auto child = node->m_children.crbegin(); child != node->m_children.crend(); ++child)
            pending.append(child->ptr());
    }
    return lines;
}

void QVTreeNode::print() const
{
    for (const QString& line : printLines())
        qInfo().noquote() << line;
}

// Can be null, so the methods above test the pointer before they use it.
QVTreeController* QVTreeNode::controller() const
{
    return m_controller.get();
}
