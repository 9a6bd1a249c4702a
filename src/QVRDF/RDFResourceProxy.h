#pragma once

// What the pasteboard carries for project items. A proxy names one resource by its URI (`identifier`)
// so that a drop can find the item again in the model it came from; the identifiers type carries a
// property list (XML) array of URI strings, in row order.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QByteArray>

class RDFModel;

class RDFResourceProxy : public qv::Object {
public:
    static qv::Ref<RDFResourceProxy> proxyWithResource(const RDFResource& resource);
    explicit RDFResourceProxy(QString identifier)
        : m_identifier(std::move(identifier)) { }

    const QString& identifier() const { return m_identifier; }
    // The resource in the model, or null when the model has none of that URI.
    qv::RefPtr<RDFResource> resourceInModel(const RDFModel& model) const;

    bool isEqual(const qv::Object& other) const override;
    size_t hash() const override;
    QString className() const override { return QStringLiteral("RDFResourceProxy"); }

private:
    QString m_identifier;
};

namespace RDFPasteboard {

// Data of QXResourceIdentifiersPboardType for resources, and the resources such data names in a model
// (URIs the model does not hold are skipped). Data that is not a property list array of strings is an error.
qv::Result<QByteArray> resourceIdentifiersData(const RDFResourceList& resources);
qv::Result<RDFResourceList> resourcesFromIdentifiersData(const QByteArray& data, const RDFModel& model);

} // namespace RDFPasteboard
