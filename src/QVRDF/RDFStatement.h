#pragma once

// One statement of a model: subject, predicate URI and object. Container membership is a statement too:
// its predicate is rdf:_n, n the 1-based position of the object in the subject's items at the time the
// statement was taken, so that putting it back restores the item at its place.

#include "QVRDF/RDFItem.h"

#include "platform/foundation/Object.h"

#include <QList>
#include <QString>

class RDFResource;

struct RDFStatement {
    qv::Ref<RDFResource> subject;
    QString predicate;
    qv::Ref<RDFItem> object;

    bool isMembership() const;
    bool operator==(const RDFStatement& other) const;
};

using RDFStatementList = QList<RDFStatement>;

// Told of every change of the values of one property of one resource. Observers are not owned: an
// observer removes itself (RDFResource::removeObserver) before it goes away.
class RDFStatementObserver {
public:
    virtual ~RDFStatementObserver() = default;
    // A value was added (no old statement), removed (no new statement) or replaced.
    virtual void observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement) = 0;
    // The resource is about to lose all its statements (RDFModel::deleteResource).
    virtual void willDeleteResource(RDFResource& resource) { }
};
