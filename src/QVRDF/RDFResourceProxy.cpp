/*
 * Resources leave a model as URI strings and come back through RDFModel::findResource, so a proxy
 * or a pasteboard list keeps no resource alive. Two proxies are equal when their URIs match,
 * whichever models they were made from. What a URI resolves to depends on the model passed at
 * lookup.
 */
#include "QVRDF/RDFResourceProxy.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/PropertyListSerialization.h"

#include <QHash>

qv::Ref<RDFResourceProxy> RDFResourceProxy::proxyWithResource(const RDFResource& resource)
{
    return qv::make<RDFResourceProxy>(resource.stringValue());
}

qv::RefPtr<RDFResource> RDFResourceProxy::resourceInModel(const RDFModel& model) const
{
    return model.findResource(m_identifier);
}

bool RDFResourceProxy::isEqual(const qv::Object& other) const
{
    const auto* proxy = dynamic_cast<const RDFResourceProxy*>(&other);
    return proxy && proxy->m_identifier == m_identifier;
}

size_t RDFResourceProxy::hash() const
{
    // Uses the same field as isEqual, because equal proxies must hash alike to be found in a
    // hashed collection.
    return qHash(m_identifier);
}

namespace RDFPasteboard {

qv::Result<QByteArray> resourceIdentifiersData(const RDFResourceList& resources)
{
    qv::ValueArray identifiers;
    for (const auto& resource : resources)
        identifiers.append(resource->stringValue());
    return qv::PropertyListSerialization::dataWithPropertyList(identifiers, qv::PropertyListFormat::Xml);
}

qv::Result<RDFResourceList> resourcesFromIdentifiersData(const QByteArray& data, const RDFModel& model)
{
    auto list = qv::PropertyListSerialization::propertyListWithData(data);
    if (!list)
        return qv::failure(list.error());
    if (list->kind() != qv::Value::Kind::Array)
        return qv::failure(qv::Error(RDFErrorDomain, RDFErrorCode::NotRDFXML, QStringLiteral("The dragged items could not be read."),
            QStringLiteral("The resource list is not an array.")));
    RDFResourceList resources;
    // A bad entry is passed over instead of failing the whole list: a known URI, a number and an
    // unknown URI give one resource.
    for (const auto& identifier : list->toArray()) {
        if (identifier.kind() != qv::Value::Kind::String)
            continue;
        if (auto resource = model.findResource(identifier.toString()))
            resources.append(resource.releaseNonNull());
    }
    return resources;
}

} // namespace RDFPasteboard
