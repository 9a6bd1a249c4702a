#pragma once

// A text file of the project. Its headings show under it as its items when `showOutline` is on;
// otherwise they live in its outline container (QVOutlineProperty) and the file is a leaf.

#include "QVRDF/RDFResource.h"

class RDFNote : public RDFResource {
public:
    using RDFResource::RDFResource;

    bool showOutline() const;
    void setShowOutline(bool show);
    qv::RefPtr<RDFResource> outline() const;
    void setOutline(RDFResource* outline);

    bool isLeaf() const override { return !showOutline(); }
    bool isLeafForProjectView() const override { return true; }
    QString className() const override { return QStringLiteral("RDFNote"); }
};
