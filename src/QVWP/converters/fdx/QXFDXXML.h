#pragma once

// Small reading helpers over a parsed libxml2 tree, for the FDX reader.

#include <libxml/tree.h>

#include <QString>

#include <optional>

namespace QXFDXXML {

inline bool isElement(const xmlNode* node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

// The attribute's value, or nothing when the element does not carry it.
inline std::optional<QString> attribute(const xmlNode* element, const char* name)
{
    if (!element)
        return std::nullopt;
    xmlChar* value = xmlGetProp(element, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return std::nullopt;
    QString string = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return string;
}

inline QString stringValue(const xmlNode* node)
{
    if (!node)
        return QString();
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return QString();
    QString string = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return string;
}

// Calls `body` for every element child named `name`, in document order.
template<typename Body>
void forEachChild(const xmlNode* element, const char* name, Body body)
{
    if (!element)
        return;
    for (xmlNode* child = element->children; child; child = child->next) {
        if (isElement(child, name))
            body(child);
    }
}

inline xmlNode* lastChild(const xmlNode* element, const char* name)
{
    xmlNode* found = nullptr;
    forEachChild(element, name, [&](xmlNode* child) { found = child; });
    return found;
}

} // namespace QXFDXXML
