#include "QuorvelApp/model/goals/QXExportItem.h"

#include "platform/foundation/KeyValueCoding.h"

QXExportItem::QXExportItem(RDFResource& resource)
    : m_resource(resource)
{
}

// The observations end with the item; its children's weak parent turns null by itself.
QXExportItem::~QXExportItem() = default;

QString QXExportItem::summary() const
{
    return m_resource->valueForKey(QStringLiteral("summary")).toString();
}

QString QXExportItem::parentPath() const
{
    const QXExportItem* parent = m_parent.get();
    if (!parent)
        return {};
    const QString above = parent->parentPath();
    return above.isEmpty() ? parent->title() : above + QLatin1Char('/') + parent->title();
}

void QXExportItem::setValueForUndefinedKey(const qv::Value& value, const QString& key)
{
    if (value.isNull())
        m_properties.remove(key);
    else
        m_properties.insert(key, value);
}

void QXExportItem::setChildren(const QList<qv::Ref<QXExportItem>>& children)
{
    m_childObservations.clear();
    for (const qv::Ref<QXExportItem>& old : m_children)
        old->m_parent = nullptr;
    changeValueForKey(Key::children, [&] { m_children = children; });
    for (const qv::Ref<QXExportItem>& child : children) {
        child->m_parent = qv::WeakPtr<QXExportItem>(this);
        if (!m_shouldObserveChildren)
            continue;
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
