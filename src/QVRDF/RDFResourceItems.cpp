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

// Depth first below this resource; `visiting` guards against a file whose containers hold each other.
bool RDFResource::findPath(const RDFResource& item, RDFIndexPath& path, RDFResourceList* parents, QSet<const RDFResource*>& visiting) const
{
    if (visiting.contains(this))
        return false;
    visiting.insert(this);
    if (parents)
        parents->append(const_cast<RDFResource&>(*this));
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        path.append(i);
        if (m_items[i].ptr() == &item || m_items[i]->findPath(item, path, parents, visiting))
            return true;
        path.removeLast();
    }
    if (parents)
        parents->removeLast();
    return false;
}

RDFIndexPath RDFResource::indexPathToItem(const RDFResource& item) const
{
    RDFIndexPath path;
    QSet<const RDFResource*> visiting;
    return findPath(item, path, nullptr, visiting) ? path : RDFIndexPath();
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
    QSet<const RDFResource*> visiting;
    return findPath(item, path, &parents, visiting) ? parents : RDFResourceList();
}

qint64 RDFResource::recount(QSet<const RDFResource*>& visiting)
{
    if (visiting.contains(this))
        return 0;
    visiting.insert(this);
    qint64 count = 0;
    for (const auto& child : children())
        count += 1 + child->recount(visiting);
    if (count != m_countOfDescendents && m_model) {
        m_model->willChangeKey(*this, QStringLiteral("countOfDescendents"));
        m_countOfDescendents = count;
        m_model->didChangeKey(*this, QStringLiteral("countOfDescendents"));
    } else {
        m_countOfDescendents = count;
    }
    return count;
}

void RDFResource::updateCountOfDescendents()
{
    QSet<const RDFResource*> visiting;
    recount(visiting);
}
