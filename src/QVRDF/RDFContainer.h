#pragma once

// An ordered container (rdf:Seq): a folder of the project, an outline of headings. Its items are written
// as rdf:_1 ... rdf:_n. The item operations live on RDFResource (text files hold headings the same way);
// a container is never a leaf.

#include "QVRDF/RDFResource.h"

class RDFContainer : public RDFResource {
public:
    using RDFResource::RDFResource;

    // The container with that URI in the model, made (typed rdf:Seq) when missing. A URI that is not
    // absolute makes a transient container: it lives in the model's identity map but never in a file
    // (an outline view's invisible root, for example).
    static qv::Ref<RDFResource> create(const QString& uri, RDFModel& model);

    bool isContainer() const override { return true; }
    bool isLeaf() const override { return false; }
    bool isLeafForProjectView() const override { return false; }
    QString className() const override { return QStringLiteral("RDFContainer"); }
};
