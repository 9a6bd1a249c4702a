#pragma once

// The wrapper of a libxml2 element: creation with or without a namespace, attributes by plain and by
// namespaced name, the namespace records an element makes for itself, its content as text or XML,
// splitting and merging, and the attribute-modified event.

#include "QVXML/QVXMLNode.h"

#include <optional>

// Exception names of the document model (each value is its own name). Only QVXMLNamespaceException is
// raised by the library.
inline const QString QVXMLIndexSizeException = QStringLiteral("QVXMLIndexSizeException");
inline const QString QVXMLDOMStringSizeException = QStringLiteral("QVXMLDOMStringSizeException");
inline const QString QVXMLHierarchyRequestException = QStringLiteral("QVXMLHierarchyRequestException");
inline const QString QVXMLWrongDocumentException = QStringLiteral("QVXMLWrongDocumentException");
inline const QString QVXMLInvalidCharacterException = QStringLiteral("QVXMLInvalidCharacterException");
inline const QString QVXMLNoDataAllowedException = QStringLiteral("QVXMLNoDataAllowedException");
inline const QString QVXMLNoModificationAllowedException = QStringLiteral("QVXMLNoModificationAllowedException");
inline const QString QVXMLNotFoundException = QStringLiteral("QVXMLNotFoundException");
inline const QString QVXMLNotSupportedException = QStringLiteral("QVXMLNotSupportedException");
inline const QString QVXMLInUseAttributeException = QStringLiteral("QVXMLInUseAttributeException");
inline const QString QVXMLInvalidStateException = QStringLiteral("QVXMLInvalidStateException");
inline const QString QVXMLSyntaxException = QStringLiteral("QVXMLSyntaxException");
inline const QString QVXMLInvalidModificationException = QStringLiteral("QVXMLInvalidModificationException");
inline const QString QVXMLNamespaceException = QStringLiteral("QVXMLNamespaceException");
inline const QString QVXMLInvalidAccessException = QStringLiteral("QVXMLInvalidAccessException");

class QVXMLAttr;

class QVXMLElement : public QVXMLNode {
public:
    // Wraps an existing node (used by the registration hook and the element-class map).
    explicit QVXMLElement(xmlNodePtr node);
    // A new element without namespace or document, bound to this wrapper (initWithName).
    explicit QVXMLElement(const QString& name);
    // A new element in namespace `uri` (none: as the constructor above), owning its namespace record until
    // it joins a tree (initWithQualifiedName).
    QVXMLElement(const QString& qualifiedName, const QString& uri);
    ~QVXMLElement() override;
    QString className() const override { return QStringLiteral("QVXMLElement"); }

    template<typename T = QVXMLElement>
    static qv::Ref<T> elementWithName(const QString& name)
    {
        return qv::make<T>(name);
    }
    template<typename T = QVXMLElement>
    static qv::Ref<T> elementWithQualifiedName(const QString& qualifiedName, const QString& uri)
    {
        return qv::make<T>(qualifiedName, uri);
    }

    qv::Ref<QVXMLNode> copy() const override;
    void encodeWithWriter(QVXMLWriter& writer) override;

    QString tagName() const { return nodeName(); }
    bool hasChildNodes() const override;
    bool hasAttributes() const override;
    std::vector<qv::Ref<QVXMLNode>> attributes() const override;

    QString getAttribute(const QString& name) const;
    virtual void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    QString getAttribute(const QString& localName, const QString& uri) const;
    virtual void setAttribute(const QString& qualifiedName, const QString& uri, const QString& value);
    void removeAttribute(const QString& localName, const QString& uri);
    bool hasAttribute(const QString& name) const;
    bool hasAttribute(const QString& localName, const QString& uri) const;
    qv::RefPtr<QVXMLAttr> firstAttribute() const;

    // Complete the DOM interface only: each is the programming error "This function is unimplemented".
    void getElementsByTagName(const QString& name) const;
    void getElementsByTagName(const QString& localName, const QString& uri) const;
    void getAttributeNode(const QString& name) const;
    void getAttributeNode(const QString& localName, const QString& uri) const;
    void setAttributeNode(QVXMLAttr& attribute);
    void setAttributeNodeNS(QVXMLAttr& attribute);
    void removeAttributeNode(QVXMLAttr& attribute);

    virtual QString innerText() const;
    QString innerXML();
    virtual void setInnerXML(const QString& xml);
    QString outerXMLWithFormat(bool format);
    QString outerXML() { return outerXMLWithFormat(true); }
    qv::RefPtr<QVXMLElement> childElementWithLocalName(const QString& localName, const QString& uri) const;

    qv::RefPtr<QVXMLNode> splitAtIndex(quint64 index, QVXMLNode* into) override;
    qv::RefPtr<QVXMLNode> splitAtIndex(quint64 index) override;
    void mergeWithNode(QVXMLNode& other) override;

    // For the library's own use: dispatches the attribute-modified event at this element.
    void notifyAttrChanged(const QString& name, const QString& newValue, const QString& prevValue, QVXMLNode* relatedNode);

private:
    // Declares the namespaces the element's own records stand for on the element, where no ancestor
    // declares them, so that it serialises with its namespaces.
    void reconcileOwnedNamespaces();

    std::vector<xmlNsPtr> m_ownedNamespaces;
};
