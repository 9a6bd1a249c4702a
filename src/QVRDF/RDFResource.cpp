/*
 * Turns reads of a resource into lookups in its own lists of values and items, and hands the
 * stored edits to its model. The mutators change neither list directly; without a model they do
 * nothing, apart from key-value writes, which then stay on the object. Key-value access sits on
 * top: a key is tried as a derived key, then as an inverse key, then through the vocabulary, and
 * last in the object's private dictionary. Backlinks aren't stored here but looked up in the
 * model's referrer table. Observers are only registered and dropped here; nothing in this code
 * calls them.
 */
#include "QVRDF/RDFResource.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFInverseKeys.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFValueCoding.h"
#include "QVRDF/RDFVocabulary.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QUuid>

RDFResource::RDFResource(QString uri, RDFModel* model)
    : m_uri(std::move(uri))
    , m_model(model)
{
}

RDFResource::~RDFResource() = default;

QString RDFResource::URIForPath(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString RDFResource::uniqueIDForType(const QString& type)
{
    // A type whose local name is "Text" gives "urn:quorvel:text:" and an upper-case UUID without
    // braces; an empty type puts "resource" in that place.
    const QString kind = type.isEmpty() ? QStringLiteral("resource") : QVRDF::localName(type).toLower();
    return QStringLiteral("urn:quorvel:%1:%2").arg(kind, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

// Scans linearly and returns a pointer into m_properties, which an append to that list may
// invalidate. A result that isn't null can still have no values, so callers check for that too.
const RDFResource::PropertyValues* RDFResource::findProperty(const QString& predicate) const
{
    for (const auto& property : m_properties) {
        if (property.predicate == predicate)
            return &property;
    }
    return nullptr;
}

// Appends an entry without values when the predicate is new. The reference holds only until the
// list next grows.
RDFResource::PropertyValues& RDFResource::ensureProperty(const QString& predicate)
{
    for (auto& property : m_properties) {
        if (property.predicate == predicate)
            return property;
    }
    m_properties.append(PropertyValues { predicate, {} });
    return m_properties.last();
}

// The list is a copy that holds its own references, so callers can remove values from the model
// while they loop over it.
QList<qv::Ref<RDFItem>> RDFResource::valuesForProperty(const QString& property) const
{
    const auto* values = findProperty(property);
    QList<qv::Ref<RDFItem>> list;
    if (values) {
        list.reserve(values->values.size());
        for (const auto& value : values->values)
            list.append(*value);
    }
    return list;
}

qv::RefPtr<RDFItem> RDFResource::valueForProperty(const QString& property) const
{
    const auto* values = findProperty(property);
    return values && !values->values.isEmpty() ? qv::RefPtr<RDFItem>(values->values.last()) : nullptr;
}

void RDFResource::addValue(RDFItem& value, const QString& property)
{
    if (m_model)
        m_model->addValue(*this, property, value);
}

void RDFResource::removeValue(const RDFItem& value, const QString& property)
{
    if (m_model)
        m_model->removeValue(*this, property, value);
}

void RDFResource::replaceValue(const RDFItem* oldValue, const QString& property, RDFItem* newValue)
{
    if (m_model)
        m_model->replaceValue(*this, property, oldValue, newValue);
}

RDFStatementList RDFResource::statements() const
{
    RDFStatementList statements;
    // Statements hold a non-const reference to their subject, hence the cast; the resource itself
    // isn't changed.
    auto self = qv::Ref<RDFResource>(const_cast<RDFResource&>(*this));
    for (const auto& property : m_properties) {
        for (const auto& value : property.values)
            statements.append(RDFStatement { self, property.predicate, *value });
    }
    // Items count from 0 but membership properties from 1, so m_items[0] is paired with
    // membershipProperty(1).
    for (qsizetype i = 0; i < m_items.size(); ++i)
        statements.append(RDFStatement { self, QVRDF::membershipProperty(i + 1), m_items[i] });
    return statements;
}

QStringList RDFResource::allPropertyURIs() const
{
    QStringList uris;
    for (const auto& property : m_properties) {
        // An entry may exist without values, and such a predicate isn't in use.
        if (!property.values.isEmpty())
            uris.append(property.predicate);
    }
    return uris;
}

QString RDFResource::resourceType() const
{
    const auto* types = findProperty(RDFTypeProperty);
    // The first value counts here, unlike valueForProperty, which takes the last.
    return types && !types->values.isEmpty() ? types->values.first()->stringValue() : QString();
}

void RDFResource::setResourceType(const QString& type)
{
    if (!m_model)
        return;
    // An empty type removes every type. Any other replaces only the first one, so with types A and
    // B, setting C removes A and leaves B.
    const auto types = valuesForProperty(RDFTypeProperty);
    if (type.isEmpty()) {
        for (const auto& old : types)
            m_model->removeValue(*this, RDFTypeProperty, *old);
        return;
    }
    auto typeResource = m_model->createResource(type);
    if (types.isEmpty())
        m_model->addValue(*this, RDFTypeProperty, *typeResource);
    else
        m_model->replaceValue(*this, RDFTypeProperty, types.first().ptr(), typeResource.ptr());
}

bool RDFResource::hasResourceType(const QString& type) const
{
    for (const auto& value : valuesForProperty(RDFTypeProperty)) {
        if (value->stringValue() == type)
            return true;
    }
    return false;
}

bool RDFResource::hasBacklinks() const
{
    // Tests only that an entry exists, so the answer is right as long as the model drops an entry
    // along with its last referrer.
    return m_model && m_model->m_referrers.contains(this);
}

RDFResourceList RDFResource::backlinks() const
{
    RDFResourceList list;
    if (!m_model)
        return list;
    auto it = m_model->m_referrers.constFind(this);
    if (it == m_model->m_referrers.cend())
        return list;
    for (auto* referrer : it.value().referrers())
        list.append(*referrer);
    // The referrers come partly from a hash, whose order is arbitrary; sorting by sequence number
    // makes the result repeatable.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->m_sequence < b->m_sequence; });
    return list;
}

qv::RefPtr<RDFResource> RDFResource::boundResource() const
{
    // The cast gives null when the stored value is a literal, just as when there is none.
    return qv::RefPtr<RDFResource>(dynamic_cast<RDFResource*>(valueForProperty(QVBoundResourceProperty).get()));
}

void RDFResource::setBoundResource(RDFResource* resource)
{
    replaceValue(valueForProperty(QVBoundResourceProperty).get(), QVBoundResourceProperty, resource);
}

QString RDFResource::title() const
{
    auto value = valueForProperty(QVTitleProperty);
    return value ? value->stringValue() : QString();
}

void RDFResource::setTitle(const QString& title)
{
    // A null string becomes a null value, which removes the title, while an empty string that
    // isn't null is passed on as a title.
    setValueForKey(title.isNull() ? qv::Value() : qv::Value(title), QStringLiteral("title"));
}

qv::RefPtr<RDFClassDescription> RDFResource::rdfClassDescription() const
{
    return m_model ? m_model->vocabulary().classForName(resourceType()) : nullptr;
}

qv::RefPtr<RDFPropertyDescription> RDFResource::rdfPropertyDescription(const QString& key) const
{
    return m_model ? m_model->vocabulary().propertyForKey(key) : nullptr;
}

void RDFResource::addObserver(RDFStatementObserver* observer, const QString& property)
{
    QV_ASSERT_PARAMETER(observer);
    auto& observers = m_observers[property];
    // An observer is listed once per property, so one removal undoes repeated additions. The list
    // holds plain pointers: an observer must be removed before it is destroyed.
    if (!observers.contains(observer))
        observers.append(observer);
}

void RDFResource::removeObserver(RDFStatementObserver* observer, const QString& property)
{
    auto it = m_observers.find(property);
    if (it == m_observers.end())
        return;
    it->removeAll(observer);
    if (it->isEmpty())
        m_observers.erase(it);
}

QStringList RDFResource::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == u"children")
        return { QStringLiteral("items"), QStringLiteral("showOutline") };
    if (key == u"isLeaf")
        return { QStringLiteral("showOutline") };
    return qv::Object::keyPathsForValuesAffectingValueForKey(key);
}

const qv::KeyTable& RDFResource::keyTable() const
{
    static const qv::KeyTable table = qv::KeyTableBuilder<RDFResource>(RDFItem::keyTable()).openEnded().build();
    return table;
}

qv::Value RDFResource::valueForKey(const QString& key) const
{
    if (key == u"items")
        return qv::Value(qv::ValueArray(m_items.begin(), m_items.end()));
    if (key == u"children") {
        const auto children = this->children();
        return qv::Value(qv::ValueArray(children.begin(), children.end()));
    }
    if (key == u"countOfDescendents")
        return qv::Value(m_countOfDescendents);
    if (key == u"isLeaf")
        return qv::Value(isLeaf());
    if (key == u"isLeafForProjectView")
        return qv::Value(isLeafForProjectView());
    if (key == u"resourceType" || key == u"type")
        return resourceType().isEmpty() ? qv::Value() : qv::Value(resourceType());
    if (key == u"stringValue")
        return qv::Value(m_uri);
    if (key == u"URL")
        return qv::Value(URL());
    // An engaged optional ends the lookup even if the value in it is null; only a disengaged one
    // lets the vocabulary be asked.
    if (std::optional<qv::Value> inverse = RDFInverseKeys::valueForKey(*this, key))
        return *inverse;

    auto property = rdfPropertyDescription(key);
    // Without a model there is no description either, so every key not answered above is read from
    // here, and an absent one gives a null value.
    if (!property)
        return m_undefinedValues.value(key);
    if (property->isToMany()) {
        qv::ValueArray values;
        for (const auto& item : valuesForProperty(property->name()))
            values.append(RDFValueCoding::valueForItem(*item, property->rdfsRange()));
        return qv::Value(values);
    }
    auto item = valueForProperty(property->name());
    return item ? RDFValueCoding::valueForItem(*item, property->rdfsRange()) : qv::Value();
}

void RDFResource::setValueForKey(const qv::Value& value, const QString& key)
{
    if (key == u"items") {
        RDFResourceList items;
        for (const auto& element : value.toArray()) {
            // Elements that aren't resources are skipped, so the new list can be shorter than the
            // array given.
            if (auto* resource = element.object<RDFResource>())
                items.append(*resource);
        }
        setItems(items);
        return;
    }
    if (key == u"resourceType" || key == u"type") {
        setResourceType(value.toString());
        return;
    }
    auto property = rdfPropertyDescription(key);
    if (!property || !m_model) {
        if (value.isNull())
            m_undefinedValues.remove(key);
        else
            m_undefinedValues.insert(key, value);
        return;
    }
    const QString& predicate = property->name();
    if (property->isToMany()) {
        // Setting a to-many key replaces every value, keeping the ones that stay in place.
        QList<qv::Ref<RDFItem>> wanted;
        for (const auto& element : value.toArray()) {
            if (auto item = RDFValueCoding::itemForValue(element, *m_model))
                wanted.append(item.releaseNonNull());
        }
        // With A, B, C stored and C, D, A wanted, B is removed and D added, while A and C aren't
        // touched; the order asked for is therefore not imposed. Values are matched by isEqual,
        // not by pointer.
        for (const auto& old : valuesForProperty(predicate)) {
            if (std::none_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w->isEqual(*old); }))
                m_model->removeValue(*this, predicate, *old);
        }
        const auto present = valuesForProperty(predicate);
        for (const auto& item : wanted) {
            if (std::none_of(present.begin(), present.end(), [&](const auto& p) { return p->isEqual(*item); }))
                m_model->addValue(*this, predicate, *item);
        }
        return;
    }
    auto newItem = RDFValueCoding::itemForValue(value, *m_model);
    // Only the last value is replaced or removed, the same one that valueForKey reads; earlier
    // values of the property stay.
    auto oldItem = valueForProperty(predicate);
    if (!newItem && !value.isNull())
        return; // a value with no stored form: keep what is there rather than lose it
    m_model->replaceValue(*this, predicate, oldItem.get(), newItem.get());
}
