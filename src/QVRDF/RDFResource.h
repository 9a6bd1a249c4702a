#pragma once

// A URI node of a model. A model holds exactly one RDFResource object per URI (callers compare resources
// by identity); its class follows the resource's type when the object is made: RDFContainer for rdf:Seq,
// RDFNote for text files, RDFSection for section sheets, RDFQuorvelObject for other project items,
// RDFResource otherwise (RDFModel::convertResource makes a replacing object of another class).
//
// A resource keeps its property values in model order (callers take the last one as "the" value) and an
// ordered list of items (its rdf:_1 ... rdf:_n members). Every change goes through the model, which keeps
// its indexes and tells observers: statement observers per property, and key-value observers by the
// vocabulary's key ("title", "items", ...).

#include "QVRDF/RDFItem.h"
#include "QVRDF/RDFStatement.h"

#include "platform/foundation/Value.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVarLengthArray>
#include <QString>
#include <QUrl>

class RDFModel;
class RDFClassDescription;
class RDFPropertyDescription;

using RDFIndexPath = QList<qint64>;
using RDFResourceList = QList<qv::Ref<RDFResource>>;

class RDFResource : public RDFItem {
public:
    RDFResource(QString uri, RDFModel* model);
    ~RDFResource() override;

    // A file URL string for a path; a fresh URI for a new resource of a type.
    static QString URIForPath(const QString& path);
    static QString uniqueIDForType(const QString& type);

    bool isResource() const override { return true; }
    QString stringValue() const override { return m_uri; }
    QUrl URL() const { return QUrl(m_uri); }
    // The model, or null once the model is gone or the object was replaced by convertResource.
    RDFModel* model() const { return m_model; }
    // Not an absolute URI and not a blank node: never written to a file.
    bool isTransient() const { return m_transient; }
    bool isBlank() const { return m_uri.startsWith(QStringLiteral("_:")); }

    // Values.
    QList<qv::Ref<RDFItem>> valuesForProperty(const QString& property) const;
    qv::RefPtr<RDFItem> valueForProperty(const QString& property) const; // the last value, or null
    void addValue(RDFItem& value, const QString& property);
    void removeValue(const RDFItem& value, const QString& property);
    // A null old value adds the new one; a null new value removes the old one.
    void replaceValue(const RDFItem* oldValue, const QString& property, RDFItem* newValue);
    RDFStatementList statements() const;
    QStringList allPropertyURIs() const;

    // The type: the first rdf:type value.
    QString resourceType() const;
    QString type() const { return resourceType(); }
    void setResourceType(const QString& type);
    bool hasResourceType(const QString& type) const;

    virtual bool isContainer() const { return false; }
    virtual bool isLeaf() const { return true; }
    virtual bool isLeafForProjectView() const { return true; }
    bool hasBacklinks() const;
    RDFResourceList backlinks() const;

    qv::RefPtr<RDFResource> boundResource() const;
    void setBoundResource(RDFResource* resource);

    // Convenience for the title, the most used property.
    QString title() const;
    void setTitle(const QString& title);

    // The vocabulary's description of the resource's class, and of one of its properties by key.
    qv::RefPtr<RDFClassDescription> rdfClassDescription() const;
    qv::RefPtr<RDFPropertyDescription> rdfPropertyDescription(const QString& key) const;

    // Statement observers of one property. Key-value observers of "title", "items", "countOfDescendents"
    // and every other key hear each change too; "items" and to-many keys report insertions, removals and
    // replacements with their indexes.
    void addObserver(RDFStatementObserver* observer, const QString& property);
    void removeObserver(RDFStatementObserver* observer, const QString& property);

    // Items: the ordered members. Containers are the resources that show them (RDFContainer); a text file
    // (RDFNote) holds its top-level headings this way when its outline shows under it. Indexes are from 0
    // except where said; an index out of range raises NSRangeException.
    // No resource ever holds itself, at any depth: an edit that would make it (the item is this resource
    // or holds it) changes nothing, warns and answers false; a read model has its cycles broken
    // (RDFModel::membershipsLeftOut).
    const RDFResourceList& items() const { return m_items; }
    bool setItems(const RDFResourceList& items);
    qint64 itemCount() const { return m_items.size(); }
    qint64 countOfItems() const { return itemCount(); }
    qv::Ref<RDFResource> objectInItemsAtIndex(qint64 index) const;
    bool insertObject(RDFResource& item, qint64 index); // insertObject:inItemsAtIndex:
    void removeObjectFromItemsAtIndex(qint64 index);
    bool insertItem(RDFResource& item, qint64 index);
    bool insertItem(RDFResource& item, const RDFIndexPath& indexPath); // path from this resource
    bool addItem(RDFResource& item);
    void removeItem(RDFResource& item); // every membership of the item
    bool containsItem(const RDFResource& item) const;
    qint64 indexOfItem(const RDFResource& item) const; // qv::NotFound when absent
    bool replaceItemAtIndex(qint64 position, RDFResource& item); // position counts from 1
    // False when the item is this resource or holds it at any depth: holding it would close a cycle.
    bool canHoldItem(const RDFResource& item) const;
    // Children as outlines show them: the items, or nothing for a leaf.
    virtual RDFResourceList children() const;
    RDFIndexPath indexPathToItem(const RDFResource& item) const; // empty when not below this resource
    qv::RefPtr<RDFResource> parentOfDescendent(const RDFResource& item) const;
    // The containers from this one down to the item's direct parent (empty when not below).
    RDFResourceList parentsOfDescendent(const RDFResource& item) const;
    qint64 countOfDescendents() const { return m_countOfDescendents; }
    void updateCountOfDescendents();

    // Key-value coding by the vocabulary's keys. To-one keys read the last value: a plain literal as a
    // string (as a number or bool when the property's range says so), a typed literal by its datatype, a
    // resource as the object. To-many keys ("relatedResources") read every value as an array. Setting null
    // removes the value. Keys the vocabulary does not know keep their value on the object only (never
    // written to a file). Derived keys: "items", "children", "countOfDescendents", "isLeaf",
    // "isLeafForProjectView", "resourceType", "type", "stringValue", "URL".
    qv::Value valueForKey(const QString& key) const override;
    void setValueForKey(const qv::Value& value, const QString& key) override;
    // "children" follows "items" and "showOutline"; "isLeaf" follows "showOutline".
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // Open-ended: any vocabulary key, and any other key an object keeps for itself.
    const qv::KeyTable& keyTable() const override;
    // Key-value observers (the platform's) beside the statement observers above.
    using qv::Object::addObserver;
    using qv::Object::removeObserver;

    QString className() const override { return QStringLiteral("RDFResource"); }

protected:
    // Nearly every property of a resource holds one value: it is kept inline. Never null.
    struct PropertyValues {
        QString predicate;
        QVarLengthArray<qv::RefPtr<RDFItem>, 1> values;
    };

private:
    friend class RDFModel;
    friend class RDFContainer;
    friend class RDFModelLoader;
    const PropertyValues* findProperty(const QString& predicate) const;
    PropertyValues& ensureProperty(const QString& predicate);
    qint64 recount(QSet<const RDFResource*>& visiting);
    bool findPath(const RDFResource& item, RDFIndexPath& path, RDFResourceList* parents, QSet<const RDFResource*>& visiting) const;

    QString m_uri;
    RDFModel* m_model;
    quint64 m_sequence { 0 };
    bool m_transient { false };
    bool m_live { false };
    qint64 m_countOfDescendents { 0 };
    QList<PropertyValues> m_properties;
    RDFResourceList m_items;
    QHash<QString, QList<RDFStatementObserver*>> m_observers;
    qv::ValueDictionary m_undefinedValues;
};
