/*
 * Looks up the wrapper class of an element in a two-level map, by namespace and then by local
 * name. setClass fills the map, and both classFor overloads turn their arguments into UTF-8 keys
 * for find. The returned pointer leads into the map, so a later setClass for the same names
 * changes what it points at.
 */
#include "QVXML/QVXMLElementClassMap.h"

namespace {

const std::string& defaultNamespaceKey()
{
    static const std::string key = DefaultNamespaceKey.toStdString();
    return key;
}

} // namespace

void QVXMLElementClassMap::setClass(const QString& namespaceKey, const QString& localName, const QVXMLElementClass& elementClass)
{
    m_classes[namespaceKey.toStdString()].insert_or_assign(localName.toStdString(), elementClass);
}

const QVXMLElementClass* QVXMLElementClassMap::classFor(const QString& namespaceURI, const QString& localName) const
{
    return find(namespaceURI.isNull() ? defaultNamespaceKey() : namespaceURI.toStdString(), localName.toStdString());
}

const QVXMLElementClass* QVXMLElementClassMap::classFor(const char* namespaceURI, const char* localName) const
{
    // Only a null namespace selects the default key; an empty string is looked up as it stands.
    return find(namespaceURI ? std::string_view(namespaceURI) : std::string_view(defaultNamespaceKey()),
        localName ? std::string_view(localName) : std::string_view());
}

const QVXMLElementClass* QVXMLElementClassMap::find(std::string_view namespaceKey, std::string_view localName) const
{
    static const std::string defaultElement = DefaultElementKey.toStdString();
    auto names = m_classes.find(namespaceKey);
    if (names == m_classes.end())
        return nullptr;
    if (auto found = names->second.find(localName); found != names->second.end())
        return &found->second;
    // Reached only when the name itself has no entry: with "p" and DefaultElement set, "p" gets
    // its own class and "div" gets this one.
    if (auto fallback = names->second.find(std::string_view(defaultElement)); fallback != names->second.end())
        return &fallback->second;
    return nullptr;
}
