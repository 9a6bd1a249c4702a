#pragma once

// A tri-state node of a chooser tree over project items: it wraps one resource, holds the child nodes
// and a selection state (0 off, 1 on, -1 mixed; stored without side effects). With
// `shouldObserveChildren`, an item follows the "items" of each child's resource and tells its delegate
// when one changes, so the owner can rebuild the tree.
//
// Keys for the outline that shows it: "children", "isLeaf", "title", "selectionState"; any other key is
// kept in the item's free-form `properties`. Main thread only.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <vector>

class QXExportItem;

class QXExportItemDelegate {
public:
    virtual ~QXExportItemDelegate() = default;
    virtual void exportItemChildrenDidChange(QXExportItem& item) = 0;
};

class QXExportItem : public qv::Object {
public:
    struct Key {
        static inline const QString children = QStringLiteral("children");
        static inline const QString isLeaf = QStringLiteral("isLeaf");
        static inline const QString title = QStringLiteral("title");
        static inline const QString selectionState = QStringLiteral("selectionState");
    };
    static constexpr qint64 Off = 0;
    static constexpr qint64 On = 1;
    static constexpr qint64 Mixed = -1;

    explicit QXExportItem(RDFResource& resource);
    ~QXExportItem() override;

    RDFResource& resource() const { return *m_resource; }
    const QList<qv::Ref<QXExportItem>>& children() const { return m_children; }
    // Makes this item the children's parent and, when observing, follows their resources' items.
    void setChildren(const QList<qv::Ref<QXExportItem>>& children);
    QXExportItem* parent() const { return m_parent.get(); }
    qint64 selectionState() const { return m_selectionState; }
    void setSelectionState(qint64 state) { m_selectionState = state; }
    bool isLeaf() const { return !m_resource->isContainer(); }
    QString title() const { return m_resource->title(); }
    QString summary() const;
    // The ancestors' titles joined as path components ("Novel/Part One"); empty without a parent.
    QString parentPath() const;
    // Values of keys the item does not know, read and written by key-value coding.
    const qv::ValueDictionary& properties() const { return m_properties; }
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image) { m_image = image; }
    QXExportItemDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXExportItemDelegate* delegate) { m_delegate = delegate; } // unowned
    bool shouldObserveChildren() const { return m_shouldObserveChildren; }
    void setShouldObserveChildren(bool observe) { m_shouldObserveChildren = observe; }

    const qv::KeyTable& keyTable() const override;
    qv::Value valueForUndefinedKey(const QString& key) const override { return m_properties.value(key); }
    void setValueForUndefinedKey(const qv::Value& value, const QString& key) override;
    QString className() const override { return QStringLiteral("QXExportItem"); }

private:
    qv::Ref<RDFResource> m_resource;
    qv::ValueDictionary m_properties;
    QList<qv::Ref<QXExportItem>> m_children;
    qv::WeakPtr<QXExportItem> m_parent;
    qint64 m_selectionState { Off };
    QIcon m_image;
    QXExportItemDelegate* m_delegate { nullptr };
    bool m_shouldObserveChildren { false };
    std::vector<qv::KeyValueObservation> m_childObservations;
};
