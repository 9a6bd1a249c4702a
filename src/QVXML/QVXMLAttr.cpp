/*
 * Reads, replaces and serializes an attribute's value, which libxml2 keeps as a list of child
 * nodes under the attribute.
 */
#include "QVXML/QVXMLAttr.h"

#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLElement.h"
#include "QVXML/QVXMLWriter.h"

#include "platform/foundation/Exception.h"

QString QVXMLAttr::value() const
{
    xmlNodePtr node = xmlNode();
    if (!node || !node->parent)
        return {};
    // Looked up through the parent by name and namespace, so a detached attribute gives a null
    // string.
    return QVXMLAdoptString(xmlGetNsProp(node->parent, node->name, node->ns ? node->ns->href : nullptr));
}

void QVXMLAttr::setValue(const QString& value)
{
    xmlNodePtr node = requireNode("setValue");
    if (node->children) {
        xmlFreeNodeList(node->children);
        // Reset before the null return below, which would otherwise leave pointers to freed nodes.
        node->children = nullptr;
        node->last = nullptr;
    }
    if (value.isNull())
        return;
    // xmlStringGetNodeList parses entity references, so a&b is passed as a&amp;b to read back
    // unchanged.
    xmlChar* encoded = xmlEncodeEntitiesReentrant(node->doc, QVXMLUTF8(value));
    node->children = xmlStringGetNodeList(node->doc, encoded);
    xmlFree(encoded);
    node->last = nullptr;
    // Links each new child to the attribute; last ends on the final one.
    for (xmlNodePtr child = node->children; child; child = child->next) {
        child->parent = node;
        child->doc = node->doc;
        node->last = child;
    }
}

qv::RefPtr<QVXMLElement> QVXMLAttr::ownerElement() const
{
    xmlNodePtr node = xmlNode();
    return node ? qv::RefPtr<QVXMLElement>(dynamic_cast<QVXMLElement*>(QVXMLWrapperOf(node->parent))) : nullptr;
}

void QVXMLAttr::encodeWithWriter(QVXMLWriter& writer)
{
    if (writer.writeAttribute(localName(), prefix(), namespaceURI(), value()) == -1)
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("Could not encode text node"));
}
