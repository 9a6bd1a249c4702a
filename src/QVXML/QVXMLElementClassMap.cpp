#include "QVXML/QVXMLElementClassMap.h"

void QVXMLElementClassMap::setClass(const QString& namespaceKey, const QString& localName, const QVXMLElementClass& elementClass)
{
    m_classes[namespaceKey].insert(localName, elementClass);
}

const QVXMLElementClass* QVXMLElementClassMap::classFor(const QString& namespaceURI, const QString& localName) const
{
    auto names = m_classes.constFind(namespaceURI.isNull() ? DefaultNamespaceKey : namespaceURI);
    if (names == m_classes.constEnd())
        return nullptr;
    if (auto found = names->constFind(localName); found != names->constEnd())
        return &found.value();
    if (auto fallback = names->constFind(DefaultElementKey); fallback != names->constEnd())
        return &fallback.value();
    return nullptr;
}
