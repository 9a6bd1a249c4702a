/*
 * Arranges model objects as a tree of nodes, built one level at a time, and keeps it in step
 * through observations. load() reads a level through childObjects(), which filters and sorts, then
 * observes the key path it came from; changes return through childrenDidChange(), which edits the
 * level by index or resets it. A new order or filter goes through rearrangeAll(), which keeps the
 * nodes of objects that stay. Observation callbacks hold raw node pointers, so they must not
 * outlive their nodes.
 */
#include "platform/ui/itemviews/TreeController.h"

#include "platform/foundation/KeyValueCoding.h"

#include <QCollator>

#include <algorithm>
#include <unordered_map>

namespace qv {

int compareBySortDescriptors(const Object& a, const Object& b, const QList<SortDescriptor>& descriptors)
{
    // Built once and shared by later calls. Numeric mode puts "item 2" before "item 10"; "a" and
    // "A" tie, so the next descriptor decides.
    static const QCollator collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    for (const SortDescriptor& descriptor : descriptors) {
        const Value left = a.valueForKeyPath(descriptor.keyPath);
        const Value right = b.valueForKeyPath(descriptor.keyPath);
        int order = 0;
        if (left.isNumber() && right.isNumber())
            order = left.toDouble() < right.toDouble() ? -1 : left.toDouble() > right.toDouble() ? 1
                                                                                                 : 0;
        else
            order = collator.compare(left.toString(), right.toString());
        if (order != 0)
            return descriptor.ascending ? order : -order;
    }
    return 0;
}

// Searches the siblings by address, so the cost grows with their number. The root answers 0, a
// node its parent does not list -1.
qsizetype TreeNode::index() const
{
    if (!m_parent)
        return 0;
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return qsizetype(i);
    }
    return -1;
}

TreeController::TreeController() = default;

TreeController::~TreeController()
{
    // Observations go before the nodes they point into.
    unload(&m_root);
}

void TreeController::setSortDescriptors(const QList<SortDescriptor>& descriptors)
{
    m_sortDescriptors = descriptors;
    rearrangeAll();
}

void TreeController::setFilterPredicate(Predicate predicate)
{
    m_filterPredicate = std::move(predicate);
    rearrangeAll();
}

// Listeners and the arrangement hooks hear of one change, at the root, even though deeper loaded
// levels are arranged again too.
void TreeController::rearrangeAll()
{
    willChangeArrangement(&m_root);
    for (TreeControllerListener* listener : m_listeners)
        listener->childrenWillReset(&m_root);
    if (m_root.m_loaded)
        rearrange(&m_root);
    else
        load(&m_root);
    for (TreeControllerListener* listener : m_listeners)
        listener->childrenReset(&m_root);
    didChangeArrangement(&m_root);
}

void TreeController::rearrange(TreeNode* node)
{
    // The nodes of objects that stay keep their loaded children and observations: a new order or filter
    // costs the arranged objects, not a new tree with a new observation for every node.
    std::unordered_map<const Object*, std::vector<std::unique_ptr<TreeNode>>> previous;
    for (auto& child : node->m_children) {
        const Object* object = child->m_object.get();
        // An object can stand in the array several times, so each key holds a list of nodes. If A
        // had two nodes and now appears once, the first is reused and the second unloaded.
        previous[object].push_back(std::move(child));
    }
    node->m_children.clear();
    for (const Value& object : childObjects(node)) {
        auto reused = previous.find(object.objectPointer());
        if (reused != previous.end() && !reused->second.empty()) {
            node->m_children.push_back(std::move(reused->second.front()));
            reused->second.erase(reused->second.begin());
        } else {
            node->m_children.push_back(makeNode(object, node));
        }
    }
    // Nodes left here belong to objects removed or filtered out. They are unloaded while they
    // still exist and die with the map on return.
    for (auto& [object, nodes] : previous) {
        for (auto& gone : nodes)
            unload(gone.get());
    }
    for (auto& child : node->m_children) {
        if (child->m_loaded)
            rearrange(child.get());
    }
}

void TreeController::reloadChildrenOfObject(const Object* object)
{
    if (TreeNode* node = object ? nodeForObject(object) : &m_root)
        resetChildren(node);
}

void TreeController::setContent(const QList<Ref<Object>>& roots)
{
    m_contentObject = nullptr;
    m_contentKeyPath.clear();
    m_content.clear();
    for (const Ref<Object>& root : roots)
        m_content.append(Value(root));
    // Comes last because load() reads the content fields set above; without a bound object it
    // takes m_content and observes nothing.
    resetChildren(&m_root);
}

void TreeController::bindContent(Object& object, const QString& keyPath)
{
    m_contentObject = object;
    m_contentKeyPath = keyPath;
    m_content.clear();
    resetChildren(&m_root);
}

ValueArray TreeController::contentObjects() const
{
    return m_contentObject ? m_contentObject->valueForKeyPath(m_contentKeyPath).toArray() : m_content;
}

void TreeController::replaceContentObjects(const ValueArray& objects)
{
    if (m_contentObject) {
        // No reset on this path: the tree follows the bound key path through the root's
        // observation made in load().
        m_contentObject->setValueForKeyPath(Value(objects), m_contentKeyPath);
        return;
    }
    m_content = objects;
    resetChildren(&m_root);
}

// The root has no object and takes the content. Elsewhere a null object, an empty children key
// path or a true leaf value gives an empty array.
ValueArray TreeController::childObjects(const TreeNode* node) const
{
    ValueArray objects;
    if (node == &m_root)
        objects = contentObjects();
    else if (node->m_object && !m_childrenKeyPath.isEmpty() && !isLeaf(const_cast<TreeNode*>(node)))
        objects = node->m_object->valueForKeyPath(m_childrenKeyPath).toArray();
    return sorted(std::move(objects));
}

// Works on its own copy, so the model's order is untouched. A filter also drops values without an
// object; objects that compare equal stay in model order.
ValueArray TreeController::sorted(ValueArray objects) const
{
    if (m_filterPredicate) {
        objects.removeIf([this](const Value& value) {
            const Object* object = value.objectPointer();
            return !object || !m_filterPredicate(*object);
        });
    }
    if (m_sortDescriptors.isEmpty())
        return objects;
    std::stable_sort(objects.begin(), objects.end(), [this](const Value& a, const Value& b) {
        const Object* left = a.objectPointer();
        const Object* right = b.objectPointer();
        return left && right && compareBySortDescriptors(*left, *right, m_sortDescriptors) < 0;
    });
    return objects;
}

std::unique_ptr<TreeNode> TreeController::makeNode(const Value& object, TreeNode* parent)
{
    auto node = std::make_unique<TreeNode>();
    node->m_object = object.toObject();
    node->m_parent = parent;
    // Nodes made after addObservedValueKeyPath() are observed here. The callbacks keep the node's
    // address, which survives moving the unique_ptr between vectors.
    for (const QString& keyPath : std::as_const(m_observedValueKeyPaths))
        observeValue(*node, keyPath);
    return node;
}

void TreeController::addObservedValueKeyPath(const QString& keyPath)
{
    // A second observation of the same path would report each change twice.
    if (keyPath.isEmpty() || m_observedValueKeyPaths.contains(keyPath))
        return;
    m_observedValueKeyPaths.append(keyPath);
    for (auto& child : m_root.m_children)
        observeValueInLoadedNodes(*child, keyPath);
}

void TreeController::observeValueInLoadedNodes(TreeNode& node, const QString& keyPath)
{
    observeValue(node, keyPath);
    for (auto& child : node.m_children)
        observeValueInLoadedNodes(*child, keyPath);
}

void TreeController::observeValue(TreeNode& node, const QString& keyPath)
{
    if (!node.m_object)
        return;
    node.m_valueObservations.push_back(node.m_object->observe(keyPath, KeyValueObservingOption::New, [this, &node, keyPath](Object&, const KeyValueChange&) {
        for (TreeControllerListener* listener : m_listeners)
            listener->valueChanged(&node, keyPath);
    }));
}

// The flag is set before the children are read, so a nested call for this node returns at once.
// The new children stay unloaded.
void TreeController::load(TreeNode* node)
{
    if (node->m_loaded)
        return;
    node->m_loaded = true;
    for (const Value& object : childObjects(node))
        node->m_children.push_back(makeNode(object, node));
    // The root watches the bound object's content path, other nodes their own object's children
    // path. Content from setContent() leaves the root without an observation.
    Object* observed = node == &m_root ? m_contentObject.get() : node->m_object.get();
    const QString keyPath = node == &m_root ? m_contentKeyPath : m_childrenKeyPath;
    if (observed && !keyPath.isEmpty()) {
        node->m_observation = observed->observe(keyPath, KeyValueObservingOption::New | KeyValueObservingOption::Old,
            [this, node](Object&, const KeyValueChange& change) { childrenDidChange(node, change); });
    }
}

// Destroys everything below the node but leaves the node ready to load again. Its own value
// observations stay, since they concern its object, not its children.
void TreeController::unload(TreeNode* node)
{
    node->m_observation.invalidate();
    for (auto& child : node->m_children)
        unload(child.get());
    node->m_children.clear();
    node->m_loaded = false;
}

qsizetype TreeController::childCount(TreeNode* node)
{
    load(node);
    return qsizetype(node->m_children.size());
}

TreeNode* TreeController::child(TreeNode* node, qsizetype index)
{
    load(node);
    return index >= 0 && index < qsizetype(node->m_children.size()) ? node->m_children[size_t(index)].get() : nullptr;
}

bool TreeController::isLeaf(TreeNode* node) const
{
    if (node == &m_root)
        return false;
    if (!m_leafKeyPath.isEmpty() && node->m_object)
        return node->m_object->valueForKeyPath(m_leafKeyPath).toBool();
    return false;
}

TreeNode* TreeController::find(TreeNode* node, const Object* object)
{
    if (node->m_object.get() == object)
        return node;
    for (auto& child : node->m_children) {
        if (TreeNode* found = find(child.get(), object))
            return found;
    }
    return nullptr;
}

TreeNode* TreeController::nodeForObject(const Object* object)
{
    // The root's own object is null, so without this check a null argument would find the root.
    return object ? find(&m_root, object) : nullptr;
}

void TreeController::childrenDidChange(TreeNode* node, const KeyValueChange& change)
{
    if (!node->m_loaded || change.isPrior)
        return;
    // The notice counts positions in the model's array, which match m_children only without
    // sorting or filtering: if a filter hides model item 0, model index 2 is arranged index 1.
    if (!m_sortDescriptors.isEmpty() || m_filterPredicate || !change.indexes) {
        resetChildren(node);
        return;
    }
    if (change.kind == KeyValueChangeKind::Insertion)
        insertChildren(node, change.indexes->indexes(), change.newValue ? change.newValue->toArray() : ValueArray());
    else if (change.kind == KeyValueChangeKind::Removal)
        removeChildren(node, change.indexes->indexes());
    else
        resetChildren(node);
}

void TreeController::insertChildren(TreeNode* node, const std::vector<qint64>& indexes, const ValueArray& objects)
{
    // The inserted objects are read again from the new array when the notice did not carry them.
    const ValueArray current = objects.size() == qsizetype(indexes.size()) ? ValueArray() : childObjects(node);
    willChangeArrangement(node);
    for (size_t i = 0; i < indexes.size(); ++i) {
        // Ascending indexes land where the new array has them, as each insertion shifts the rest:
        // x at 1 and y at 3 into a, b, c give a, x, b, y, c.
        const qint64 at = std::clamp<qint64>(indexes[i], 0, qint64(node->m_children.size()));
        const Value object = current.isEmpty() ? objects[qsizetype(i)] : current.value(qsizetype(indexes[i]));
        for (TreeControllerListener* listener : m_listeners)
            listener->childrenWillInsert(node, at, at);
        node->m_children.insert(node->m_children.begin() + at, makeNode(object, node));
        for (TreeControllerListener* listener : m_listeners)
            listener->childrenInserted(node);
    }
    didChangeArrangement(node);
}

void TreeController::removeChildren(TreeNode* node, const std::vector<qint64>& indexes)
{
    willChangeArrangement(node);
    // Runs from the last index back so that a removal does not shift those still to come: 1 and 3
    // out of a, b, c, d take d, then b.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        const qint64 at = *it;
        if (at < 0 || at >= qint64(node->m_children.size()))
            continue;
        for (TreeControllerListener* listener : m_listeners)
            listener->childrenWillRemove(node, at, at);
        unload(node->m_children[size_t(at)].get());
        node->m_children.erase(node->m_children.begin() + at);
        for (TreeControllerListener* listener : m_listeners)
            listener->childrenRemoved(node);
    }
    didChangeArrangement(node);
}

void TreeController::resetChildren(TreeNode* node)
{
    willChangeArrangement(node);
    for (TreeControllerListener* listener : m_listeners)
        listener->childrenWillReset(node);
    // Pointers to nodes below this one are invalid from here on, so childrenWillReset is a
    // listener's last chance to use them.
    unload(node);
    load(node);
    for (TreeControllerListener* listener : m_listeners)
        listener->childrenReset(node);
    didChangeArrangement(node);
}

} // namespace qv
