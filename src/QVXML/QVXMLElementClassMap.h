#pragma once

// The element-class map of a document: which wrapper class an element gets, by namespace URI and local
// name. Keys: a namespace URI, or "DefaultNamespace" for elements without namespace; inside, a local name,
// or "DefaultElement" for every other name of that namespace. An element whose namespace has no entry
// keeps the default wrapper.

#include "QVXML/QVXMLElement.h"

#include <QHash>

#include <functional>
#include <typeinfo>

inline const QString DefaultNamespaceKey = QStringLiteral("DefaultNamespace");
inline const QString DefaultElementKey = QStringLiteral("DefaultElement");

// A wrapper class: its type (compared exactly, not as a subclass) and how to wrap a node with it.
class QVXMLElementClass {
public:
    using Factory = std::function<QVXMLElement*(xmlNodePtr)>;

    template<typename T>
    static QVXMLElementClass of()
    {
        return QVXMLElementClass(typeid(T), [](xmlNodePtr node) -> QVXMLElement* { return new T(node); });
    }

    const std::type_info& type() const { return *m_type; }
    // A new wrapper for `node`, not yet stored in the node; none when the class cannot make one.
    QVXMLElement* wrap(xmlNodePtr node) const { return m_factory(node); }

private:
    QVXMLElementClass(const std::type_info& type, Factory factory)
        : m_type(&type), m_factory(std::move(factory)) { }
    const std::type_info* m_type;
    Factory m_factory;
};

class QVXMLElementClassMap : public qv::Object {
public:
    QString className() const override { return QStringLiteral("QVXMLElementClassMap"); }

    // `namespaceKey`: a URI or DefaultNamespaceKey; `localName`: a name or DefaultElementKey.
    void setClass(const QString& namespaceKey, const QString& localName, const QVXMLElementClass& elementClass);
    template<typename T>
    void setClass(const QString& namespaceKey, const QString& localName)
    {
        setClass(namespaceKey, localName, QVXMLElementClass::of<T>());
    }

    // The class for an element of that namespace (none: DefaultNamespaceKey) and local name.
    const QVXMLElementClass* classFor(const QString& namespaceURI, const QString& localName) const;

private:
    QHash<QString, QHash<QString, QVXMLElementClass>> m_classes;
};
