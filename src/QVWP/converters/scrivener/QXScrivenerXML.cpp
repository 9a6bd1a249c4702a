/*
 * Wraps libxml2 for the Scrivener converters: guarded parsing, lookups that tolerate null nodes,
 * and formatted output. Strings that libxml2 allocates are copied into Qt types and freed here, so
 * callers own nothing but the document.
 */
#include "QXScrivenerXML.h"

#include "platform/foundation/XMLSafety.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <limits>

namespace QXScrivenerXML {

// Frees the whole tree, so node pointers taken from the document must not outlive its DocumentPtr.
void DocumentDeleter::operator()(_xmlDoc* document) const
{
    xmlFreeDoc(document);
}

DocumentPtr parse(const QByteArray& data, const char* name)
{
    // xmlReadMemory takes the length as an int, and a larger size would be truncated by the cast
    // below.
    if (data.isEmpty() || data.size() > std::numeric_limits<int>::max())
        return nullptr;
    // The declarations are checked before libxml2 sees the data; a rejected prolog looks to
    // callers like a failed parse.
    if (qv::XMLSafety::checkDeclarations(data).verdict != qv::XMLSafety::PrologVerdict::Accepted)
        return nullptr;
    qv::XMLSafety::ForeignParseScope scope;
    const int options = qv::XMLSafety::parserOptions() | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    return DocumentPtr(xmlReadMemory(data.constData(), int(data.size()), name, nullptr, options));
}

_xmlNode* rootElement(_xmlDoc* document)
{
    return document ? xmlDocGetRootElement(document) : nullptr;
}

QString stringValueForNode(const _xmlNode* node)
{
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    QString value = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return value;
}

QString localNameForNode(const _xmlNode* node)
{
    return node && node->name ? QString::fromUtf8(reinterpret_cast<const char*>(node->name)) : QString();
}

QString attributeForName(const char* name, const _xmlNode* node)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return {};
    // xmlGetProp returns an allocated copy that must be freed. A missing attribute and an empty
    // one both come out as an empty string.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return {};
    QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

bool isElementNamed(const _xmlNode* node, const char* name)
{
    // The type is tested first because text and other nodes also have names; the comparison is
    // case-sensitive and ignores namespaces.
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

_xmlNode* childOfElement(const _xmlNode* element, const char* name)
{
    if (!element)
        return nullptr;
    for (xmlNode* child = element->children; child; child = child->next) {
        if (isElementNamed(child, name))
            return child;
    }
    return nullptr;
}

QByteArray formattedData(_xmlDoc* document, const char* indent)
{
    if (!document)
        return {};
    // These output settings are libxml2 globals, so they are saved here and restored right after
    // the dump, before the early return, or later output elsewhere would inherit them.
    const int previousIndent = xmlIndentTreeOutput;
    const char* previousIndentString = xmlTreeIndentString;
    const int previousNoEmpty = xmlSaveNoEmptyTags;
    const int previousKeepBlanks = xmlKeepBlanksDefault(0);
    xmlIndentTreeOutput = 1;
    xmlTreeIndentString = indent;
    // Empty elements are written as "<a></a>" instead of "<a/>".
    xmlSaveNoEmptyTags = 1;

    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(document, &buffer, &size, "utf-8", 1);

    xmlIndentTreeOutput = previousIndent;
    xmlTreeIndentString = previousIndentString;
    xmlSaveNoEmptyTags = previousNoEmpty;
    xmlKeepBlanksDefault(previousKeepBlanks);
    // A failed dump leaves the buffer null and gives empty data.
    if (!buffer)
        return {};
    QByteArray data(reinterpret_cast<const char*>(buffer), size);
    xmlFree(buffer);
    return data;
}

void setAttribute(xmlNode* element, const char* name, const QString& value)
{
    // The temporary UTF-8 array lives until the call ends, which suffices because xmlSetProp
    // copies the value. An existing attribute of that name is replaced.
    xmlSetProp(element, X(name), X(value.toUtf8().constData()));
}

} // namespace QXScrivenerXML
