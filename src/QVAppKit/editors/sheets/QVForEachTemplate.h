#pragma once

// template="for-each": the element's authored content once per value of its path, each copy processed by
// the delegate with the value as "current"; with no values, one copy of the default-content element (or
// nothing). Every change rebuilds all copies; the previous copies' templates are removed first. In a shown
// sheet the rebuild is one change to the text: the copies are flowed together once they are all bound.

#include "QVAppKit/editors/sheets/QVTemplate.h"

class QVForEachTemplate : public QVTemplate {
public:
    using QVTemplate::QVTemplate;
    QString className() const override { return QStringLiteral("QVForEachTemplate"); }

    void updateTargetElement() override;

private:
    void rebuildCopies(QVXMLElement& target);
};
