/*
 * Keeps a tree of reference-counted nodes: a parent owns its children through m_children, while a
 * child holds only a plain pointer back, so the code that changes the list changes m_parent with
 * it. The sibling steps find a node in its parent's list by address, and next and previous join
 * them with the child and parent links into a preorder walk for which no order is stored. The
 * searches by item and by point recurse through the same lists and do not descend into leaves.
 * Selection flags, frames and views are merely held here for the card list.
 */
#include "QVAppKit/editors/cardlist/QXCardListNode.h"

#include "QVAppKit/editors/cardlist/QXCardListItemView.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Range.h"

#include <algorithm>

QXCardListNode::QXCardListNode(qv::Object* resource)
    : m_resource(resource)
{
}

QXCardListNode::~QXCardListNode()
{
    // A child may outlive this node through another reference, and its back pointer would then
    // lead into freed memory.
    for (const auto& child : m_children)
        child->m_parent = nullptr;
}

QString QXCardListNode::description() const
{
    const QString title = m_resource ? m_resource->valueForKey(QStringLiteral("title")).toString() : QStringLiteral("resource not set");
    return QStringLiteral("%1 (%2)").arg(qv::Object::description(), title);
}

QXCardListItemView* QXCardListNode::view() const
{
    return m_view.data();
}

void QXCardListNode::setView(QXCardListItemView* view)
{
    m_view = view;
}

bool QXCardListNode::isLeaf() const
{
    // The item is asked at each call, as nothing is cached; a null item gives false.
    return m_resource && m_resource->valueForKey(QStringLiteral("isLeaf")).toBool();
}

void QXCardListNode::setChildren(std::vector<qv::Ref<QXCardListNode>> children)
{
    // The old links go before the new ones are set, so a node in both lists ends up attached: from
    // {A, B} to {B, C}, A loses its parent while B is cleared and then set again.
    for (const auto& child : m_children)
        child->m_parent = nullptr;
    m_children = std::move(children);
    for (const auto& child : m_children)
        child->m_parent = this;
}

void QXCardListNode::insertChild(QXCardListNode& child, size_t index)
{
    // An index equal to the number of children appends.
    QV_ASSERT_PARAMETER(index <= m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), qv::Ref<QXCardListNode>(child));
    child.m_parent = this;
}

void QXCardListNode::insertChildBefore(QXCardListNode& child, const QXCardListNode& reference)
{
    const qint64 refIndex = indexOfChild(reference);
    QV_ASSERT_PARAMETER(refIndex != qv::NotFound);
    insertChild(child, static_cast<size_t>(refIndex));
}

void QXCardListNode::removeChild(QXCardListNode& child)
{
    const qint64 index = indexOfChild(child);
    if (index == qv::NotFound)
        return;
    // The parent is cleared first because the erase may drop the last reference and destroy the
    // child.
    child.m_parent = nullptr;
    m_children.erase(m_children.begin() + index);
}

qint64 QXCardListNode::indexOfChild(const QXCardListNode& child) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.ptr() == &child; });
    return found == m_children.end() ? qv::NotFound : found - m_children.begin();
}

QXCardListNode* QXCardListNode::firstChild() const
{
    return m_children.empty() ? nullptr : m_children.front().ptr();
}

QXCardListNode* QXCardListNode::lastChild() const
{
    return m_children.empty() ? nullptr : m_children.back().ptr();
}

QXCardListNode* QXCardListNode::lastDescendant() const
{
    QXCardListNode* node = lastChild();
    while (node && node->lastChild())
        node = node->lastChild();
    return node;
}

QXCardListNode* QXCardListNode::nextSibling() const
{
    if (!m_parent)
        return nullptr;
    const qint64 index = m_parent->indexOfChild(*this);
    if (index == qv::NotFound || index + 1 >= static_cast<qint64>(m_parent->m_children.size()))
        return nullptr;
    return m_parent->m_children[static_cast<size_t>(index + 1)].ptr();
}

QXCardListNode* QXCardListNode::previousSibling() const
{
    if (!m_parent)
        return nullptr;
    const qint64 index = m_parent->indexOfChild(*this);
    return index > 0 ? m_parent->m_children[static_cast<size_t>(index - 1)].ptr() : nullptr;
}

QXCardListNode* QXCardListNode::next() const
{
    if (QXCardListNode* child = firstChild())
        return child;
    // Climbs until a node has a next sibling. With root {A {A1, A2}, B}, A2 has none, so its
    // parent A is tried and gives B; from B the climb passes the root and ends in null.
    for (const QXCardListNode* node = this; node; node = node->m_parent) {
        if (QXCardListNode* sibling = node->nextSibling())
            return sibling;
    }
    return nullptr;
}

QXCardListNode* QXCardListNode::previous() const
{
    // The whole subtree of the previous sibling comes just before this node. With root {A {A1,
    // A2}, B}, B goes back to A2, A1 to A, and A to the root.
    if (QXCardListNode* sibling = previousSibling()) {
        QXCardListNode* deepest = sibling->lastDescendant();
        return deepest ? deepest : sibling;
    }
    return m_parent;
}

bool QXCardListNode::isDescendantOf(const QXCardListNode& node) const
{
    for (const QXCardListNode* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == &node)
            return true;
    }
    return false;
}

QXCardListNode* QXCardListNode::nodeForResource(const qv::Object* resource)
{
    if (m_resource.get() == resource)
        return this;
    for (const auto& child : m_children) {
        // Tested before the leaf check, so a leaf is itself found although nothing below it is
        // searched.
        if (child->m_resource.get() == resource)
            return child.ptr();
        if (child->isLeaf())
            continue;
        if (QXCardListNode* found = child->nodeForResource(resource))
            return found;
    }
    return nullptr;
}

QXCardListNode* QXCardListNode::nodeForPoint(QPointF point)
{
    // Needs the children in layout order. With two leaves in a row from y 0 to 100, at x 0 to 80
    // and 100 to 180, the point (90, 50) passes the first and returns the second; (200, 50) passes
    // both and returns the first child of the next row.
    for (const auto& child : m_children) {
        const QRectF frame = child->m_frame;
        // Above this child's row, or in the gap before it within its row: the point goes before it.
        if (frame.top() > point.y())
            return child.ptr();
        if (frame.bottom() > point.y()) {
            if (frame.right() > point.x())
                return child.ptr();
            if (child->isLeaf())
                continue;
            if (frame.height() < 32)
                return child.ptr();
            if (QXCardListNode* found = child->nodeForPoint(point))
                return found;
            continue;
        }
        // This child ends above the point, but its own children may reach lower.
        if (child->isLeaf())
            continue;
        if (QXCardListNode* found = child->nodeForPoint(point))
            return found;
    }
    return nullptr;
}

std::vector<QXCardListItemView*> QXCardListNode::viewsIncludingChildren() const
{
    std::vector<QXCardListItemView*> views;
    if (m_view)
        views.push_back(m_view.data());
    std::vector<QXCardListNode*> below;
    addDescendants(below);
    for (QXCardListNode* node : below) {
        if (node->view())
            views.push_back(node->view());
    }
    return views;
}

void QXCardListNode::addDescendants(std::vector<QXCardListNode*>& nodes, const std::vector<QXCardListNode*>& exceptions) const
{
    for (const auto& child : m_children) {
        // Checked before the node is added, so an exception is left out along with its subtree.
        // Results are appended to what the vector already holds.
        if (std::find(exceptions.begin(), exceptions.end(), child.ptr()) != exceptions.end())
            continue;
        nodes.push_back(child.ptr());
        child->addDescendants(nodes, exceptions);
    }
}
