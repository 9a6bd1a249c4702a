#pragma once

// Computed attributes: every attribute whose whole value is "{path}" (the braces enclosing at least one
// character) is bound to its own key-path controller and set to the path's last value as text (empty when
// there is none). Processing binds the attributes, then has the delegate process the element's children
// with the same context.

#include "QVAppKit/editors/sheets/QVTemplate.h"

#include "QVAppKit/editors/sheets/QVKeyPathController.h"

struct QVAttributeBinding {
    QString name;
    QString namespaceURI;
    QString selectPath;
    qv::RefPtr<QVKeyPathController> controller;
};

class QVAttributeTemplate : public QVTemplate {
public:
    QVAttributeTemplate(QVXMLElement& element, QVTemplateDelegate* delegate, std::vector<QVAttributeBinding> attributes);
    ~QVAttributeTemplate() override;
    QString className() const override { return QStringLiteral("QVAttributeTemplate"); }

    // The path of an attribute node's "{path}" value, or none.
    static std::optional<QString> selectPathForAttribute(const QVXMLNode& attribute);
    // The element's computed attributes in order (bindings without controllers); empty when none.
    static std::vector<QVAttributeBinding> templatedAttributesForElement(const QVXMLElement& element);

    const std::vector<QVAttributeBinding>& attributes() const { return m_attributes; }
    void setAttributes(std::vector<QVAttributeBinding> attributes);

    void processUsingContext(const QVPathContext& context) override;
    // Nothing to rewrite as a whole: each binding sets its attribute when its values change.
    void updateTargetElement() override { }

    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

private:
    void stopObservingAttributes();

    std::vector<QVAttributeBinding> m_attributes;
};
