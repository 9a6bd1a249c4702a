/*
 * Keeps one object per URI in m_resources: creation resolves the URI, picks the C++ class from the
 * type and registers the object, and later lookups find that same object. An entry can stay in the
 * map while it is not live; lookups then treat it as absent and creation revives it. The hash has
 * no useful order, so listings sort by m_sequence, which is handed out on registration and again
 * on revival. Moving renames an object in place, while converting takes the statements out and
 * puts them back around a new object.
 */
#include "QVRDF/RDFModel.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFNote.h"
#include "QVRDF/RDFQuorvelObject.h"
#include "QVRDF/RDFVocabulary.h"

#include "platform/foundation/Exception.h"

RDFModel::RDFModel(const QUrl& baseURL, qv::RefPtr<RDFVocabulary> vocabulary)
    : m_baseURL(baseURL)
    , m_vocabulary(vocabulary ? vocabulary.releaseNonNull() : RDFVocabulary::defaultVocabulary())
{
}

RDFModel::~RDFModel()
{
    // Resources refer to each other; empty them so that the cycles break, and detach the ones callers keep.
    // They go in the order they came (the order they were allocated, when read from a file): walking
    // memory in order is several times faster than the hash table's order for a large model.
    std::vector<qv::Ref<RDFResource>> resources;
    resources.reserve(size_t(m_resources.size()));
    for (auto& resource : m_resources)
        resources.push_back(resource);
    std::sort(resources.begin(), resources.end(), [](const auto& a, const auto& b) { return a->m_sequence < b->m_sequence; });
    // The local list holds a reference to each resource, so clearing the map frees none of them
    // before its links are cut.
    m_resources.clear();
    for (auto& resource : resources) {
        resource->m_properties.clear();
        resource->m_items.clear();
        resource->m_model = nullptr;
    }
}

void RDFModel::setVocabulary(RDFVocabulary& vocabulary)
{
    m_vocabulary = vocabulary;
}

QString RDFModel::resolveURI(const QString& uri) const
{
    // Blank nodes ("_:") have no place relative to a base, and without a valid base a relative URI
    // stays as it is. Otherwise a base ending in /a/b turns "c" into a URI ending in /a/c.
    if (uri.isEmpty() || !m_baseURL.isValid() || uri.startsWith(QStringLiteral("_:")))
        return uri;
    const QUrl url(uri);
    if (!url.isRelative())
        return uri;
    return m_baseURL.resolved(url).toString(QUrl::FullyEncoded);
}

// The kind of object a resource of a type is made as.
qv::Ref<RDFResource> RDFModel::makeResource(const QString& uri, const QString& type)
{
    if (type == RDFSeqClass)
        return qv::make<RDFContainer>(uri, this);
    if (type == QVNoteClass)
        return qv::make<RDFNote>(uri, this);
    if (type == QVSectionSheetClass || type == QVSectionClass)
        return qv::make<RDFSection>(uri, this);
    // Manuscripts and vocabularies are in the namespace but fall through to the plain resource, as
    // do foreign types and an empty type.
    if (!type.isEmpty() && type.startsWith(QuorvelNamespace) && type != QVManuscriptClass && type != QVVocabularyClass)
        return qv::make<RDFQuorvelObject>(uri, this);
    return qv::make<RDFResource>(uri, this);
}

void RDFModel::registerResource(RDFResource& resource)
{
    resource.m_sequence = m_nextSequence++;
    resource.m_live = true;
    m_resources.insert(resource.m_uri, resource);
}

void RDFModel::revive(RDFResource& resource)
{
    // A revived resource takes a new number and so moves to the end of the sorted listings; one
    // that is already live keeps its place.
    if (!resource.m_live) {
        resource.m_live = true;
        resource.m_sequence = m_nextSequence++;
    }
}

RDFItem& RDFModel::adopt(RDFItem& item)
{
    // A literal fails the cast and comes back as it is. The reference returned for a foreign
    // resource stays valid after the call because m_resources holds the object.
    auto* resource = dynamic_cast<RDFResource*>(&item);
    if (!resource || resource->m_model == this)
        return item;
    // A resource of another model stands for its URI here.
    return *createResource(resource->m_uri);
}

qv::RefPtr<RDFResource> RDFModel::findResource(const QString& uri) const
{
    if (uri.isEmpty())
        return nullptr;
    // The name as given goes first, because transient containers are registered under their
    // unresolved relative name, which the resolved form would miss.
    auto it = m_resources.constFind(uri);
    if (it == m_resources.cend())
        it = m_resources.constFind(resolveURI(uri));
    return it != m_resources.cend() && it.value()->m_live ? qv::RefPtr<RDFResource>(it.value()) : nullptr;
}

qv::Ref<RDFResource> RDFModel::createResource(const QString& uri)
{
    return createResource(uri, QString());
}

qv::Ref<RDFResource> RDFModel::createResource(const QString& uri, const QString& type)
{
    const QString resolved = uri.isEmpty() ? RDFResource::uniqueIDForType(type) : resolveURI(uri);
    auto it = m_resources.constFind(resolved);
    if (it != m_resources.cend()) {
        qv::Ref<RDFResource> existing = it.value();
        // The entry of a deleted resource is reused, so references still held to it remain the
        // object of this URI. The type is added only if the resource lacks it; for a live resource
        // the type argument has no effect.
        if (!existing->m_live) {
            revive(*existing);
            if (!type.isEmpty() && !existing->hasResourceType(type))
                existing->setResourceType(type);
        }
        return existing;
    }
    auto resource = makeResource(resolved, type);
    // Registration comes before the type statement: a resource typed by its own URI then finds
    // itself below instead of making a second object. The type's resource is made without a type,
    // so the recursion ends after one level.
    registerResource(*resource);
    if (!type.isEmpty())
        addValue(*resource, RDFTypeProperty, *createResource(type));
    return resource;
}

qv::Ref<RDFResource> RDFModel::createResource(const QString& uri, const RDFResource& source)
{
    auto copy = createResource(uri, source.resourceType());
    for (const auto& property : source.m_properties) {
        for (const auto& value : property.values) {
            // The call above has already given a new copy its type; without this test that
            // statement would be added twice. Further types of the source still go through.
            if (property.predicate == RDFTypeProperty && copy->hasResourceType(value->stringValue()))
                continue;
            addValue(*copy, property.predicate, adopt(*value));
        }
    }
    return copy;
}

qv::Ref<RDFLiteral> RDFModel::createLiteral(const QString& value) const
{
    return qv::make<RDFLiteral>(value);
}

qv::Ref<RDFLiteral> RDFModel::createLiteral(const QString& value, const QString& language, const QString& type) const
{
    // The language is dropped here: an XML literal is built from its markup alone.
    if (type == RDFXMLLiteralType)
        return qv::make<RDFXMLLiteral>(value);
    return qv::make<RDFLiteral>(value, language, type);
}

RDFResourceList RDFModel::resourcesOfType(const QString& type) const
{
    RDFResourceList list;
    for (auto* resource : m_resourcesByType.value(type))
        list.append(*resource);
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->m_sequence < b->m_sequence; });
    return list;
}

RDFResourceList RDFModel::resourcesOfType(const QString& type, const QString& title) const
{
    RDFResourceList list = resourcesOfType(type);
    list.removeIf([&](const auto& resource) { return resource->title() != title; });
    return list;
}

RDFResourceList RDFModel::subjects() const
{
    RDFResourceList list;
    for (const auto& resource : m_resources) {
        if (resource->m_live && (!resource->m_properties.isEmpty() || !resource->m_items.isEmpty())) {
            // A property entry with an empty value list is no statement, so the lists themselves
            // are checked.
            const bool hasStatements = !resource->m_items.isEmpty()
                || std::any_of(resource->m_properties.begin(), resource->m_properties.end(), [](const auto& p) { return !p.values.isEmpty(); });
            if (hasStatements)
                list.append(resource);
        }
    }
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->m_sequence < b->m_sequence; });
    return list;
}

qv::RefPtr<RDFResource> RDFModel::moveResourceWithURI(const QString& from, const QString& to)
{
    auto resource = findResource(from);
    if (!resource)
        return nullptr;
    const QString target = to.isEmpty() ? RDFResource::uniqueIDForType(resource->resourceType()) : resolveURI(to);
    if (target == resource->m_uri)
        return resource;
    if (auto found = m_resources.constFind(target); found != m_resources.cend()) {
        qv::Ref<RDFResource> occupant = found.value();
        // Being named by others is enough to block the move, even when the occupant has no
        // statements of its own. A deleted or wholly unused occupant gives up the URI and is
        // detached.
        if (occupant->m_live && (!occupant->m_properties.isEmpty() || !occupant->m_items.isEmpty() || m_referrers.contains(occupant.ptr())))
            return nullptr;
        m_resources.remove(target);
        occupant->m_model = nullptr;
    }
    // The object keeps its statements, items and observers; only its name in the identity map changes.
    m_resources.remove(resource->m_uri);
    // The old entry had to go while m_uri still held its key. The local pointer keeps the object
    // alive while the map does not.
    resource->m_uri = target;
    m_resources.insert(target, resource.releaseNonNull());
    return resource;
}

qv::Ref<RDFResource> RDFModel::convertResource(RDFResource& resource, const QString& type)
{
    QV_ASSERT_PARAMETER(resource.m_model == this);
    // The insert below drops the map's reference to the old object, so this one keeps it alive
    // until the statements are rewritten.
    qv::Ref<RDFResource> old(resource);
    auto replacement = makeResource(old->m_uri, type);

    // Take every statement out (memberships with their positions), swap the object, put them back.
    ++m_quiet;
    const RDFStatementList statements = deleteResource(*old);
    // The fields are set by hand because registerResource would give a new number and move the
    // resource to the end of the listings.
    replacement->m_sequence = old->m_sequence;
    replacement->m_live = true;
    replacement->m_observers = std::move(old->m_observers);
    replacement->m_undefinedValues = std::move(old->m_undefinedValues);
    replacement->m_countOfDescendents = old->m_countOfDescendents;
    m_resources.insert(replacement->m_uri, replacement);
    old->m_model = nullptr;
    old->m_live = false;

    RDFStatementList moved;
    bool typed = false;
    for (const auto& statement : statements) {
        RDFStatement copy = statement;
        // Both ends are checked, since a statement of the resource about itself names the old
        // object twice.
        if (copy.subject.ptr() == old.ptr())
            copy.subject = replacement;
        if (copy.object.ptr() == old.ptr())
            copy.object = replacement;
        if (copy.subject.ptr() == replacement.ptr() && copy.predicate == RDFTypeProperty) {
            // The first type statement takes the new type and later ones are dropped: a resource
            // typed A and B that is converted to C ends with the single type C.
            if (typed)
                continue;
            copy.object = createResource(type);
            typed = true;
        }
        moved.append(copy);
    }
    if (!typed && !type.isEmpty())
        moved.prepend(RDFStatement { replacement, RDFTypeProperty, createResource(type) });
    addStatements(moved);
    // A count, not a flag, so an edit nested in another quiet stretch does not switch notification
    // back on early.
    --m_quiet;
    return replacement;
}
