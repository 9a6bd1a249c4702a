#pragma once

// The element-class map of a document: which wrapper class an element gets, by namespace URI and local
// name. Keys: a namespace URI, or "DefaultNamespace" for elements without namespace; inside, a local name,
// or "DefaultElement" for every other name of that namespace. An element whose namespace has no entry
// keeps the default wrapper.

#include "QVXML/QVXMLElement.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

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
    // The same for the UTF-8 names a parsed node holds (`namespaceURI` null: no namespace), without
    // converting them: the parser asks once per element.
    const QVXMLElementClass* classFor(const char* namespaceURI, const char* localName) const;

private:
    const QVXMLElementClass* find(std::string_view namespaceKey, std::string_view localName) const;

    // Keyed by UTF-8, looked up by views of the node's own bytes.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    template<typename Value>
    using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;
    NameMap<NameMap<QVXMLElementClass>> m_classes;
};
