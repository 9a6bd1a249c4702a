#pragma once

// Project items other than folders and text files: sheets, images, comments, outline entries. They carry
// an order number (the position of a body-text entry in its text).

#include "QVRDF/RDFResource.h"

class RDFQuorvelObject : public RDFResource {
public:
    using RDFResource::RDFResource;

    // -1 when none is set.
    qint64 order() const;
    void setOrder(qint64 order);
    // Whether the stored order is exactly what setOrder(order) stores, so that setting it would change nothing.
    bool storesOrder(qint64 order) const;

    QString className() const override { return QStringLiteral("RDFQuorvelObject"); }
};

// A section sheet: bound to the outline entry of its section (RDFResource::boundResource).
class RDFSection : public RDFQuorvelObject {
public:
    using RDFQuorvelObject::RDFQuorvelObject;
    QString className() const override { return QStringLiteral("RDFSection"); }
};
