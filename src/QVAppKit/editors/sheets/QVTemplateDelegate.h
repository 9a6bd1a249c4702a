#pragma once

// What templates ask of the sheet page that made them: process the templates of a new subtree with a
// context, stop those of a subtree about to go, hear of each node a for-each adds, and hear when a
// template has rebuilt its part of the sheet for values that changed.

class QVTemplate;
class QVXMLElement;
class QVXMLNode;
struct QVPathContext;

class QVTemplateDelegate {
public:
    virtual ~QVTemplateDelegate() = default;
    virtual void processTemplates(QVXMLElement& element, const QVPathContext& context) = 0;
    virtual void removeTemplates(QVXMLElement&) { }
    virtual void templateDidAddNode(QVTemplate&, QVXMLNode&) { }
    virtual void templateDidUpdateTarget(QVTemplate&) { }
};
