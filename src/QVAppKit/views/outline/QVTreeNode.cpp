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

QVTreeNode::~QVTreeNode()
{
    removeObservers();
}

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

qv::Ref<QVTreeNode> QVTreeNode::makeNodeOfSameClass(QVTreeController& controller) const
{
    return qv::make<QVTreeNode>(controller);
}

bool QVTreeNode::isLeaf() const
{
    return m_observedObject && !m_leafKeyPath.isEmpty() && m_observedObject->valueForKey(m_leafKeyPath).toBool();
}

void QVTreeNode::setObservedObject(const qv::RefPtr<qv::Object>& object)
{
    removeObservers();
    m_observedObject = object;
    addObservers();
    updateChildren();
}

void QVTreeNode::setKeyPaths(const QStringList& keyPaths)
{
    if (keyPaths == m_keyPaths)
        return;
    removeObservers();
    m_keyPaths = keyPaths;
    addObservers();
    for (const qv::Ref<QVTreeNode>& child : m_children)
        child->setKeyPaths(keyPaths);
}

void QVTreeNode::setSortDescriptors(const std::optional<QList<qv::SortDescriptor>>& descriptors)
{
    if (descriptors.has_value() == m_sortDescriptors.has_value() && (!descriptors || descriptors->size() == m_sortDescriptors->size() && std::equal(descriptors->begin(), descriptors->end(), m_sortDescriptors->begin(), [](const qv::SortDescriptor& a, const qv::SortDescriptor& b) { return a.keyPath == b.keyPath && a.ascending == b.ascending; })))
        return;
    m_sortDescriptors = descriptors;
    for (const qv::Ref<QVTreeNode>& child : m_children)
        child->setSortDescriptors(descriptors);
    if (!descriptors)
        return;
    changeChildren([&] {
        std::stable_sort(m_children.begin(), m_children.end(), [&](const qv::Ref<QVTreeNode>& a, const qv::Ref<QVTreeNode>& b) {
            return qv::compareBySortDescriptors(*a, *b, *descriptors) < 0;
        });
    });
    if (QVTreeController* controller = m_controller.get())
        controller->treeNodeDidChange(*this, true);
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

void QVTreeNode::addObservers()
{
    if (!m_observedObject)
        return;
    const unsigned options = qv::KeyValueObservingOption::New | qv::KeyValueObservingOption::Old;
    if (!isLeaf() && !m_childrenKeyPath.isEmpty()) {
        m_observations.push_back(m_observedObject->observe(m_childrenKeyPath, options, [this](qv::Object&, const qv::KeyValueChange& change) {
            if (!change.isPrior)
                observedValueDidChange(true);
        }));
    }
    for (const QString& keyPath : std::as_const(m_keyPaths)) {
        m_observations.push_back(m_observedObject->observe(keyPath, options, [this](qv::Object&, const qv::KeyValueChange& change) {
            if (!change.isPrior)
                observedValueDidChange(false);
        }));
    }
}

void QVTreeNode::removeObservers()
{
    m_observations.clear();
}

void QVTreeNode::observedValueDidChange(bool childrenChanged)
{
    if (m_ignoreObservedChanges)
        return;
    if (childrenChanged)
        updateChildren();
    if (QVTreeController* controller = m_controller.get())
        controller->treeNodeDidChange(*this, childrenChanged);
}

void QVTreeNode::changeChildren(const std::function<void()>& change)
{
    willChangeValueForKey(Key::children);
    change();
    didChangeValueForKey(Key::children);
}

void QVTreeNode::updateChildren()
{
    if (isLeaf())
        return;
    QVTreeController* controller = m_controller.get();
    QList<qv::Ref<QVTreeNode>> old = m_children;
    QList<qv::Ref<QVTreeNode>> fresh;
    for (const qv::Value& element : observedChildren()) {
        const qv::Object* object = element.objectPointer();
        auto reused = std::find_if(old.begin(), old.end(), [&](const qv::Ref<QVTreeNode>& child) { return child->observedObject() == object; });
        if (reused != old.end()) {
            fresh.append(*reused);
            old.erase(reused);
            continue;
        }
        if (!controller || !object)
            continue;
        qv::Ref<QVTreeNode> node = makeNodeOfSameClass(*controller);
        node->m_parent = this;
        node->setKeyPaths(m_keyPaths);
        node->setObservedObject(element.toObject());
        fresh.append(node);
    }
    if (m_sortDescriptors) {
        std::stable_sort(fresh.begin(), fresh.end(), [&](const qv::Ref<QVTreeNode>& a, const qv::Ref<QVTreeNode>& b) {
            return qv::compareBySortDescriptors(*a, *b, *m_sortDescriptors) < 0;
        });
    }
    changeChildren([&] { m_children = std::move(fresh); });
}

void QVTreeNode::insertChild(const qv::Ref<QVTreeNode>& child, qsizetype index)
{
    if (isLeaf())
        qv::raiseInternalInconsistency(QStringLiteral("Attempting to insert child into leaf node."));
    index = std::clamp<qsizetype>(index, 0, m_children.size());
    m_ignoreObservedChanges = true;
    qv::ValueArray relation = observedChildren();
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
    if (index < 0 || index >= m_children.size())
        qv::raiseRange(QStringLiteral("index %1 beyond the %2 children").arg(index).arg(m_children.size()));
    m_ignoreObservedChanges = true;
    qv::ValueArray relation = observedChildren();
    if (index < relation.size())
        relation.removeAt(index);
    setObservedChildren(relation);
    const qv::Ref<QVTreeNode> child = m_children[index];
    child->m_parent = nullptr;
    willChange(qv::KeyValueChangeKind::Removal, qv::IndexSet(index), Key::children);
    m_children.removeAt(index);
    didChange(qv::KeyValueChangeKind::Removal, qv::IndexSet(index), Key::children);
    m_ignoreObservedChanges = false;
}

void QVTreeNode::removeChildWithObservedObject(const qv::Object* object)
{
    if (QVTreeNode* child = childNodeWithObservedObject(object))
        removeChildAtIndex(indexOfChild(*child));
}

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

bool QVTreeNode::isDescendantOfNode(const QVTreeNode& node) const
{
    for (QVTreeNode* ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (ancestor == &node)
            return true;
    }
    return false;
}

bool QVTreeNode::isDescendantOfNodeInArray(const QList<QVTreeNode*>& nodes) const
{
    return std::any_of(nodes.begin(), nodes.end(), [this](const QVTreeNode* node) { return node && isDescendantOfNode(*node); });
}

QVTreeNode* QVTreeNode::descendantNodeWithObservedObject(const qv::Object* object) const
{
    for (const qv::Ref<QVTreeNode>& child : m_children) {
        if (child->observedObject() == object)
            return child.ptr();
        if (QVTreeNode* found = child->descendantNodeWithObservedObject(object))
            return found;
    }
    return nullptr;
}

QVTreeNode& QVTreeNode::lastDescendantOrSelf()
{
    return m_children.isEmpty() ? *this : m_children.last()->lastDescendantOrSelf();
}

std::optional<qv::IndexPath> QVTreeNode::indexPath() const
{
    const QVTreeNode* up = parent();
    if (!up)
        return std::nullopt;
    const qint64 index = up->indexOfChild(*this);
    const std::optional<qv::IndexPath> above = up->indexPath();
    return above ? above->indexPathByAddingIndex(index) : qv::IndexPath { index };
}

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

qsizetype QVTreeNode::depth() const
{
    qsizetype depth = 1;
    for (const QVTreeNode* up = parent(); up; up = up->parent())
        ++depth;
    return depth;
}

QStringList QVTreeNode::printLines() const
{
    QStringList lines { QStringLiteral("%1%2 %3").arg(QString(depth(), QLatin1Char(' '))).arg(QString::asprintf("%p", static_cast<const void*>(this))).arg(m_observedObject ? m_observedObject->description() : QStringLiteral("(null)")) };
    for (const qv::Ref<QVTreeNode>& child : m_children)
        lines += child->printLines();
    return lines;
}

void QVTreeNode::print() const
{
    for (const QString& line : printLines())
        qInfo().noquote() << line;
}

QVTreeController* QVTreeNode::controller() const
{
    return m_controller.get();
}
