/*
 * Makes containers by URI and gives notes and project items typed access to properties that are
 * stored as ordinary values of the resource.
 */
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVRDF/RDFQuorvelObject.h"

qv::Ref<RDFResource> RDFContainer::create(const QString& uri, RDFModel& model)
{
    if (auto existing = model.findResource(uri))
        return existing.releaseNonNull();
    // A relative name such as outline-root becomes a transient container under that exact name,
    // not resolved against the base URL. An empty, absolute or "_:" URI goes on to createResource.
    if (!uri.isEmpty() && QUrl(uri).isRelative() && !uri.startsWith(QStringLiteral("_:"))) {
        auto container = qv::make<RDFContainer>(uri, &model);
        container->m_transient = true;
        model.registerResource(*container);
        return container;
    }
    return model.createResource(uri, RDFSeqClass);
}

bool RDFNote::showOutline() const
{
    return valueForKey(QStringLiteral("showOutline")).toBool();
}

void RDFNote::setShowOutline(bool show)
{
    setValueForKey(show, QStringLiteral("showOutline"));
}

qv::RefPtr<RDFResource> RDFNote::outline() const
{
    auto value = valueForProperty(QVOutlineProperty);
    // The cast turns a missing value or a literal into null.
    return qv::RefPtr<RDFResource>(dynamic_cast<RDFResource*>(value.get()));
}

void RDFNote::setOutline(RDFResource* outline)
{
    replaceValue(valueForProperty(QVOutlineProperty).get(), QVOutlineProperty, outline);
}

qint64 RDFQuorvelObject::order() const
{
    auto value = valueForProperty(QVOrderProperty);
    bool ok = false;
    // A missing value and text that is no integer both leave ok false, so both read as -1.
    const qint64 order = value ? value->stringValue().toLongLong(&ok) : -1;
    return ok ? order : -1;
}

void RDFQuorvelObject::setOrder(qint64 order)
{
    setValueForKey(order, QStringLiteral("order"));
}

bool RDFQuorvelObject::storesOrder(qint64 order) const
{
    // setOrder stores an integer literal (RDFValueCoding::itemForValue); outside a model it keeps the value aside.
    if (!model())
        return false;
    const qv::RefPtr<RDFItem> value = valueForProperty(QVOrderProperty);
    const auto* literal = dynamic_cast<const RDFLiteral*>(value.get());
    // The text is compared, not the number: 07 reads as 7 in order() but differs from the 7 that
    // setOrder writes.
    return literal && literal->language().isEmpty() && literal->datatype() == XSIntegerType && literal->stringValue() == QString::number(order);
}
