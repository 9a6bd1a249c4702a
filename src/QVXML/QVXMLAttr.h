#pragma once

// The wrapper of libxml2 attribute nodes.

#include "QVXML/QVXMLNode.h"

class QVXMLElement;

class QVXMLAttr : public QVXMLNode {
public:
    explicit QVXMLAttr(xmlNodePtr node)
        : QVXMLNode(node) { }
    QString className() const override { return QStringLiteral("QVXMLAttr"); }

    void encodeWithWriter(QVXMLWriter& writer) override;
    QString name() const { return nodeName(); }
    bool specified() const { return true; }
    QString value() const;
    // Replaces the value so that it reads back as given; none leaves the attribute without value. No event.
    void setValue(const QString& value);
    qv::RefPtr<QVXMLElement> ownerElement() const;
};
