// The item operations of resources: the ordered members of containers (and of text files whose outline
// shows under them), index paths and descendant counts.

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/Range.h"

static void checkIndex(qint64 index, qint64 count, const char* operation)
{
    if (index < 0 || index >= count)
        qv::raiseRange(QStringLiteral("%1: index %2 beyond bounds [0 .. %3]").arg(QString::fromUtf8(operation)).arg(index).arg(count - 1));
}

bool RDFResource::setItems(const RDFResourceList& items)
{
    return m_model && m_model->setItems(*this, items);
}

qv::Ref<RDFResource> RDFResource::objectInItemsAtIndex(qint64 index) const
{
    checkIndex(index, m_items.size(), "objectInItemsAtIndex");
    return m_items[index];
}

bool RDFResource::insertObject(RDFResource& item, qint64 index)
{
    if (index < 0 || index > m_items.size())
        checkIndex(index, m_items.size() + 1, "insertObject");
    return m_model && m_model->insertItem(*this, item, index);
}

void RDFResource::removeObjectFromItemsAtIndex(qint64 index)
{
    checkIndex(index, m_items.size(), "removeObjectFromItemsAtIndex");
    if (m_model)
        m_model->removeItemAt(*this, index);
}

bool RDFResource::insertItem(RDFResource& item, qint64 index)
{
    return insertObject(item, index);
}

bool RDFResource::insertItem(RDFResource& item, const RDFIndexPath& indexPath)
{
    QV_ASSERT_PARAMETER(!indexPath.isEmpty());
    RDFResource* parent = this;
    for (qsizetype level = 0; level + 1 < indexPath.size(); ++level) {
        checkIndex(indexPath[level], parent->m_items.size(), "insertItem");
        parent = parent->m_items[indexPath[level]].ptr();
    }
    return parent->insertObject(item, indexPath.last());
}

bool RDFResource::addItem(RDFResource& item)
{
    return m_model && m_model->insertItem(*this, item, m_items.size());
}

void RDFResource::removeItem(RDFResource& item)
{
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (m_items[i].ptr() == &item && m_model)
            m_model->removeItemAt(*this, i);
    }
}

bool RDFResource::containsItem(const RDFResource& item) const
{
    return indexOfItem(item) != qv::NotFound;
}

qint64 RDFResource::indexOfItem(const RDFResource& item) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].ptr() == &item)
            return i;
    }
    return qv::NotFound;
}

bool RDFResource::replaceItemAtIndex(qint64 position, RDFResource& item)
{
    checkIndex(position - 1, m_items.size(), "replaceItemAtIndex");
    return m_model && m_model->replaceItemAt(*this, position - 1, item);
}

bool RDFResource::canHoldItem(const RDFResource& item) const
{
    if (&item == this)
        return false;
    // Down from the item (an explicit stack: a chain of folders may be deep), each resource once.
    QList<const RDFResource*> pending { &item };
    QSet<const RDFResource*> seen { &item };
    while (!pending.isEmpty()) {
        const RDFResource* resource = pending.takeLast();
        for (const auto& child : resource->m_items) {
            if (child.ptr() == this)
                return false;
            if (!seen.contains(child.ptr())) {
                seen.insert(child.ptr());
                pending.append(child.ptr());
            }
        }
    }
    return true;
}

RDFResourceList RDFResource::children() const
{
    return isLeaf() ? RDFResourceList() : m_items;
}

// Depth first below this resource, each resource once (a read file may link its containers to each
// other); an explicit stack, for a chain of folders may be as deep as its file is long.
bool RDFResource::findPath(const RDFResource& item, RDFIndexPath& path, RDFResourceList* parents, QSet<const RDFResource*>& visited) const
{
    struct Frame {
        const RDFResource* resource;
        qsizetype next;
    };
    if (visited.contains(this))
        return false;
    visited.insert(this);
    QList<Frame> stack { { this, 0 } };
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next == frame.resource->m_items.size()) {
            stack.removeLast();
            if (!path.isEmpty())
                path.removeLast();
            continue;
        }
        const qsizetype index = frame.next++;
        const RDFResource* child = frame.resource->m_items[index].ptr();
        if (child == &item) {
            path.append(index);
            if (parents) {
                for (const Frame& above : std::as_const(stack))
                    parents->append(const_cast<RDFResource&>(*above.resource));
            }
            return true;
        }
        if (!visited.contains(child)) {
            visited.insert(child);
            path.append(index);
            stack.append({ child, 0 });
        }
    }
    return false;
}

RDFIndexPath RDFResource::indexPathToItem(const RDFResource& item) const
{
    RDFIndexPath path;
    QSet<const RDFResource*> visited;
    return findPath(item, path, nullptr, visited) ? path : RDFIndexPath();
}

qv::RefPtr<RDFResource> RDFResource::parentOfDescendent(const RDFResource& item) const
{
    const auto parents = parentsOfDescendent(item);
    return parents.isEmpty() ? nullptr : qv::RefPtr<RDFResource>(parents.last());
}

RDFResourceList RDFResource::parentsOfDescendent(const RDFResource& item) const
{
    RDFIndexPath path;
    RDFResourceList parents;
    QSet<const RDFResource*> visited;
    return findPath(item, path, &parents, visited) ? parents : RDFResourceList();
}

// Every resource below gets its count too, the deepest first, and answers the key's observers when it
// changes. A resource met a second time (a read file may share one between containers) counts as one item
// with nothing below it. The walk keeps its own stack: a chain of folders may be as deep as its file is
// long.
qint64 RDFResource::recount(QSet<const RDFResource*>& visited)
{
    struct Frame {
        RDFResource* resource;
        RDFResourceList children;
        qsizetype next;
        qint64 count;
    };
    if (visited.contains(this))
        return 0;
    visited.insert(this);
    QList<Frame> stack { { this, children(), 0, 0 } };
    qint64 total = 0;
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next < frame.children.size()) {
            RDFResource& child = *frame.children[frame.next++];
            ++frame.count;
            if (!visited.contains(&child)) {
                visited.insert(&child);
                stack.append({ &child, child.children(), 0, 0 });
            }
            continue;
        }
        RDFResource& done = *frame.resource;
        const qint64 count = frame.count;
        stack.removeLast();
        if (count != done.m_countOfDescendents && done.m_model) {
            done.m_model->willChangeKey(done, QStringLiteral("countOfDescendents"));
            done.m_countOfDescendents = count;
            done.m_model->didChangeKey(done, QStringLiteral("countOfDescendents"));
        } else {
            done.m_countOfDescendents = count;
        }
        if (stack.isEmpty())
            total = count;
        else
            stack.last().count += count;
    }
    return total;
}

void RDFResource::updateCountOfDescendents()
{
    QSet<const RDFResource*> visited;
    recount(visited);
}
