/*
 * Implements a tree node that holds its children strongly and its parent weakly, so the two links
 * form no ownership cycle. setChildren makes both links and, when asked to, the observations
 * through which a change in a child's resource reaches the delegate. The key table opens the node
 * to key-value coding, and keys it does not know end up in m_properties.
 */
#include "QuorvelApp/model/goals/QXExportItem.h"

#include "platform/foundation/KeyValueCoding.h"

QXExportItem::QXExportItem(RDFResource& resource)
    : m_resource(resource)
{
}

// The observations end with the item; its children's weak parent turns null by itself. The descendants go
// one after another, never each inside its parent's destructor: a chain of folders may be as deep as its
// file is long. An item someone else still holds keeps its children.
QXExportItem::~QXExportItem()
{
    QList<qv::Ref<QXExportItem>> released = std::move(m_children);
    while (!released.isEmpty()) {
        const qv::Ref<QXExportItem> item = released.takeLast();
        // A count of one means that `item` is the last reference. Its children move to `released`
        // first, so its own destructor finds an empty list: for A > B > C, destroying A frees B
        // and then C without nesting.
        if (item->refCount() == 1) {
            item->m_childObservations.clear();
            released.append(std::move(item->m_children));
            item->m_children.clear();
        }
    }
}

QString QXExportItem::summary() const
{
    return m_resource->valueForKey(QStringLiteral("summary")).toString();
}

QString QXExportItem::parentPath() const
{
    // For an item in "Part One" in "Novel" this holds Part One, Novel; the reverse walk below puts
    // the outermost first. The item's own title is not included.
    QList<const QXExportItem*> ancestors; // the nearest first
    for (const QXExportItem* parent = m_parent.get(); parent; parent = parent->m_parent.get())
        ancestors.append(parent);
    QString path;
    for (auto it = ancestors.crbegin(); it != ancestors.crend(); ++it)
        path = path.isEmpty() ? (*it)->title() : path + QLatin1Char('/') + (*it)->title();
    return path;
}

void QXExportItem::setValueForUndefinedKey(const qv::Value& value, const QString& key)
{
    // Setting null removes the key, so m_properties holds no null values.
    if (value.isNull())
        m_properties.remove(key);
    else
        m_properties.insert(key, value);
}

void QXExportItem::setChildren(const QList<qv::Ref<QXExportItem>>& children)
{
    m_childObservations.clear();
    // The old children are detached before the new ones are linked, so a child found in both lists
    // gets its parent back in the loop below.
    for (const qv::Ref<QXExportItem>& old : m_children)
        old->m_parent = nullptr;
    changeValueForKey(Key::children, [&] { m_children = children; });
    for (const qv::Ref<QXExportItem>& child : children) {
        child->m_parent = qv::WeakPtr<QXExportItem>(this);
        // Read at this moment only: setShouldObserveChildren has to come before setChildren, as a
        // later change does not touch the existing links.
        if (!m_shouldObserveChildren)
            continue;
        // Weak, so the callback does not keep the item alive. The delegate is looked up when the
        // change arrives, so it may be set after the children.
        qv::WeakPtr<QXExportItem> weakSelf(this);
        m_childObservations.push_back(child->resource().observe(QStringLiteral("items"), 0, [weakSelf](qv::Object&, const qv::KeyValueChange&) {
            QXExportItem* self = weakSelf.get();
            if (self && self->m_delegate)
                self->m_delegate->exportItemChildrenDidChange(*self);
        }));
    }
}

const qv::KeyTable& QXExportItem::keyTable() const
{
    static const qv::KeyTable table = qv::KeyTableBuilder<QXExportItem>(Object::keyTable())
                                          .readOnly(Key::children, [](const QXExportItem& item) {
                                              qv::ValueArray children;
                                              for (const qv::Ref<QXExportItem>& child : item.m_children)
                                                  children.append(qv::Value(qv::RefPtr<qv::Object>(child.ptr())));
                                              return qv::Value(children);
                                          })
                                          .readOnly(Key::isLeaf, &QXExportItem::isLeaf)
                                          .readOnly(Key::title, &QXExportItem::title)
                                          .readOnly(Key::selectionState, &QXExportItem::selectionState)
                                          .build();
    return table;
}
