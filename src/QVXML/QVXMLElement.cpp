/*
 * Backs an element object with a libxml2 node, either one that already exists or one it makes and
 * binds to itself. Queries read the node's property and child lists directly and give an empty
 * answer when no node is bound. Namespace records made here start outside the node's own
 * declarations and belong to the wrapper, so innerXML and outerXMLWithFormat first call
 * reconcileOwnedNamespaces. copy() takes names, namespaces and attributes but no children, which
 * is what lets splitAtIndex use it for the second half. Of the attribute changes, only
 * setAttribute by plain name dispatches an event.
 */
#include "QVXML/QVXMLElement.h"

#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLWriter.h"

#include "platform/foundation/Exception.h"

#include <libxml/parser.h>

using qv::Ref;
using qv::RefPtr;

namespace {

// Creates an element node for a self-binding wrapper, with wrapper creation suspended. `ns` receives the
// namespace record made for a namespaced element.
xmlNodePtr newElementNode(const QString& qualifiedName, const QString& uri, xmlNsPtr* ns)
{
    // The calling constructor binds the node itself, so the registration hook must not give it
    // another wrapper first.
    QVXMLRegistrationSuspender suspended;
    if (uri.isNull()) {
        if (qualifiedName.isNull())
            qv::raiseInternalInconsistency(QStringLiteral("nil parameter in initWithName"));
        return xmlNewNode(nullptr, QVXMLUTF8(qualifiedName));
    }
    // With a namespace, "a:b" is split into prefix "a" and local name "b"; without one, the branch
    // above stores the name whole.
    const QString local = QVXMLNode::localNameForQName(qualifiedName);
    if (local.isEmpty())
        qv::raiseInternalInconsistency(QStringLiteral("Error initializing QVXMLElement"));
    *ns = xmlNewNs(nullptr, QVXMLUTF8(uri), QVXMLUTF8(QVXMLNode::prefixForQName(qualifiedName)));
    xmlNodePtr node = *ns ? xmlNewNode(*ns, QVXMLUTF8(local)) : nullptr;
    if (!node) {
        // The record hangs on no node, so nothing else would free it; the exchange also clears the
        // caller's pointer before the exception leaves.
        if (*ns)
            xmlFreeNs(std::exchange(*ns, nullptr));
        qv::raiseInternalInconsistency(QStringLiteral("Error initializing QVXMLElement"));
    }
    return node;
}

// Returns a null string when the buffer can't be made or the dump fails, so callers get no partial
// output.
QString dumpNode(xmlDocPtr document, xmlNodePtr node, bool format)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    QString result;
    if (buffer && xmlNodeDump(buffer, document, node, 0, format ? 1 : 0) >= 0)
        result = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    if (buffer)
        xmlBufferFree(buffer);
    return result;
}

} // namespace

QVXMLElement::QVXMLElement(xmlNodePtr node)
    : QVXMLNode(node)
{
}

QVXMLElement::QVXMLElement(const QString& name)
    : QVXMLElement(name, QString())
{
}

QVXMLElement::QVXMLElement(const QString& qualifiedName, const QString& uri)
    : QVXMLNode(nullptr)
{
    // Stays null for an element without a namespace, so setOwnedNs then receives no record.
    xmlNsPtr ns = nullptr;
    xmlNodePtr node = newElementNode(qualifiedName, uri, &ns);
    setXMLNode(node);
    node->_private = this;
    setOwnedNs(ns);
}

QVXMLElement::~QVXMLElement()
{
    // Attributes can point at the records freed below, so the node is dropped first; the base
    // destructor would be too late, as it runs after this body.
    freeOwnedNode();
    for (xmlNsPtr ns : m_ownedNamespaces)
        xmlFreeNs(ns);
}

Ref<QVXMLNode> QVXMLElement::copy() const
{
    xmlNodePtr node = requireNode("copy");
    // A copy made inside a document gets the wrapper class the document's element-class map names, so that
    // it behaves like the original once inserted.
    RefPtr<QVXMLElement> made;
    if (RefPtr<QVXMLDocument> document = ownerDocument())
        made = namespaceURI().isEmpty() ? document->createElement(nodeName()) : document->createElement(nodeName(), namespaceURI());
    // Falls back to a plain QVXMLElement when there is no owner document or it made no element.
    Ref<QVXMLElement> result = made ? Ref<QVXMLElement>(*made) : qv::make<QVXMLElement>(nodeName(), namespaceURI());
    xmlNodePtr copyNode = result->xmlNode();
    copyNode->doc = node->doc;
    if (node->nsDef) {
        QVXMLRegistrationSuspender suspended;
        // Duplicates the declarations, since each node frees its own nsDef list and sharing one
        // would free it twice.
        copyNode->nsDef = xmlCopyNamespaceList(node->nsDef);
    }
    // Rebuilds the qualified name, for example "xlink" and "href" into "xlink:href", because the
    // namespaced setAttribute splits it again and finds or makes a record that suits the copy.
    // That method dispatches no event, so copying stays silent.
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        QString name = QVXMLString(attribute->name);
        QString uri;
        if (attribute->ns) {
            uri = QVXMLString(attribute->ns->href);
            if (attribute->ns->prefix)
                name = QVXMLString(attribute->ns->prefix) + QLatin1Char(':') + name;
        }
        const QString value = QVXMLAdoptString(xmlNodeListGetString(node->doc, attribute->children, 1));
        result->setAttribute(name, uri, value);
    }
    return result;
}

void QVXMLElement::encodeWithWriter(QVXMLWriter& writer)
{
    if (writer.startElement(localName(), prefix(), namespaceURI()) == -1)
        qv::raiseInternalInconsistency(QStringLiteral("Could not write element start tag"));
    // Attributes must precede children, because an XML start tag can't take more attributes once
    // content has been written.
    for (const Ref<QVXMLNode>& attribute : attributes())
        attribute->encodeWithWriter(writer);
    for (const Ref<QVXMLNode>& child : childNodes())
        child->encodeWithWriter(writer);
    if (writer.endElement() == -1)
        qv::raiseInternalInconsistency(QStringLiteral("Could not write element end tag"));
}

bool QVXMLElement::hasChildNodes() const
{
    return xmlNode() && xmlNode()->children;
}

// Namespace declarations don't count: libxml2 keeps them in nsDef, apart from the properties.
bool QVXMLElement::hasAttributes() const
{
    return xmlNode() && xmlNode()->properties;
}

// Follows the order of the property list and leaves out attributes that have no wrapper.
std::vector<Ref<QVXMLNode>> QVXMLElement::attributes() const
{
    std::vector<Ref<QVXMLNode>> result;
    for (xmlAttrPtr attribute = xmlNode() ? xmlNode()->properties : nullptr; attribute; attribute = attribute->next) {
        if (QVXMLNode* wrapper = QVXMLWrapperOf(attribute))
            result.emplace_back(*wrapper);
    }
    return result;
}

// Matches on the name alone, whatever the attribute's namespace, and may return a default declared
// in the DTD.
QString QVXMLElement::getAttribute(const QString& name) const
{
    if (!xmlNode() || name.isNull())
        return {};
    return QVXMLAdoptString(xmlGetProp(xmlNode(), QVXMLUTF8(name)));
}

void QVXMLElement::setAttribute(const QString& name, const QString& value)
{
    xmlNodePtr node = requireNode("setAttribute");
    // Must be read before xmlSetProp replaces it; a null previous value is how notifyAttrChanged
    // recognises a new attribute.
    const QString previous = getAttribute(name);
    xmlAttrPtr attribute = xmlSetProp(node, QVXMLUTF8(name), QVXMLUTF8(value));
    notifyAttrChanged(name, value, previous, QVXMLWrapperOf(attribute));
}

void QVXMLElement::removeAttribute(const QString& name)
{
    if (xmlNode() && !name.isNull())
        xmlUnsetProp(xmlNode(), QVXMLUTF8(name));
}

QString QVXMLElement::getAttribute(const QString& localName, const QString& uri) const
{
    if (!xmlNode() || localName.isNull())
        return {};
    return QVXMLAdoptString(xmlGetNsProp(xmlNode(), QVXMLUTF8(localName), QVXMLUTF8(uri)));
}

void QVXMLElement::setAttribute(const QString& qualifiedName, const QString& uri, const QString& value)
{
    if (qualifiedName.isNull())
        return;
    xmlNodePtr node = requireNode("setAttribute");
    const QString local = localNameForQName(qualifiedName);
    const QString prefix = prefixForQName(qualifiedName);
    // Refuses a prefix without a namespace: "a:b" with a null uri raises, while "b" with a null
    // uri sets a plain attribute below.
    if (local.isEmpty() || (uri.isNull() && !prefix.isNull()))
        qv::raise(QVXMLNamespaceException, QStringLiteral("Mismatch between qualified name and namespace parameters."));
    if (uri.isNull()) {
        xmlSetNsProp(node, nullptr, QVXMLUTF8(local), QVXMLUTF8(value));
        return;
    }
    // A declaration in scope is reused only if its prefix leads to the same URI. If "a" is bound
    // to another URI, or to none, the element makes a record of its own and keeps it until
    // destruction.
    xmlNsPtr ns = xmlSearchNs(node->doc, node, QVXMLUTF8(prefix));
    if (!ns || !xmlStrEqual(ns->href, QVXMLUTF8(uri))) {
        ns = xmlNewNs(nullptr, QVXMLUTF8(uri), QVXMLUTF8(prefix));
        if (!ns)
            qv::raiseInternalInconsistency(QStringLiteral("Could not create new namespace structure"));
        m_ownedNamespaces.push_back(ns);
    }
    xmlSetNsProp(node, ns, QVXMLUTF8(local), QVXMLUTF8(value));
    // Comparing with the last record tells whether this call made it. Inside a tree it is declared
    // at once, after the attribute refers to it; without a parent that waits until the content is
    // serialised.
    if (node->parent && !m_ownedNamespaces.empty() && ns == m_ownedNamespaces.back())
        reconcileOwnedNamespaces();
}

void QVXMLElement::reconcileOwnedNamespaces()
{
    xmlNodePtr node = xmlNode();
    // Elements that made no records leave here, which keeps the call cheap before each
    // serialisation.
    if (!node || (!ownedNs() && m_ownedNamespaces.empty()))
        return;
    if (node->doc)
        reconcileNamespace();
    else
        xmlReconciliateNs(nullptr, node);
}

void QVXMLElement::removeAttribute(const QString& localName, const QString& uri)
{
    if (!xmlNode() || localName.isNull())
        return;
    // xmlHasNsProp can also return a DTD declaration that supplies a default value. That is not an
    // attribute node of this element and must not go to xmlRemoveProp, hence the type check.
    if (xmlAttrPtr attribute = xmlHasNsProp(xmlNode(), QVXMLUTF8(localName), QVXMLUTF8(uri)); attribute && attribute->type == XML_ATTRIBUTE_NODE)
        xmlRemoveProp(attribute);
}

bool QVXMLElement::hasAttribute(const QString& name) const
{
    return xmlNode() && !name.isNull() && xmlHasProp(xmlNode(), QVXMLUTF8(name));
}

bool QVXMLElement::hasAttribute(const QString& localName, const QString& uri) const
{
    // Tests for null rather than emptiness, since an attribute may be present with the value "".
    return !getAttribute(localName, uri).isNull();
}

RefPtr<QVXMLAttr> QVXMLElement::firstAttribute() const
{
    if (!xmlNode())
        return nullptr;
    return RefPtr<QVXMLAttr>(dynamic_cast<QVXMLAttr*>(QVXMLWrapperOf(xmlNode()->properties)));
}

static void unimplemented()
{
    qv::raiseInternalInconsistency(QStringLiteral("This function is unimplemented"));
}

void QVXMLElement::getElementsByTagName(const QString&) const { unimplemented(); }
void QVXMLElement::getElementsByTagName(const QString&, const QString&) const { unimplemented(); }
void QVXMLElement::getAttributeNode(const QString&) const { unimplemented(); }
void QVXMLElement::getAttributeNode(const QString&, const QString&) const { unimplemented(); }
void QVXMLElement::setAttributeNode(QVXMLAttr&) { unimplemented(); }
void QVXMLElement::setAttributeNodeNS(QVXMLAttr&) { unimplemented(); }
void QVXMLElement::removeAttributeNode(QVXMLAttr&) { unimplemented(); }

// Joins the text of all descendants: for <p>a<b>b</b></p> the result is "ab".
QString QVXMLElement::innerText() const
{
    return xmlNode() ? QVXMLAdoptString(xmlNodeGetContent(xmlNode())) : QString();
}

// Joins the unformatted dumps of the children, so no whitespace is added. Prefixes declared on
// this element or above it are not declared again in the result, and without children the string
// is null.
QString QVXMLElement::innerXML()
{
    xmlNodePtr node = requireNode("innerXML");
    reconcileOwnedNamespaces();
    QString result;
    for (xmlNodePtr child = node->children; child; child = child->next)
        result += dumpNode(node->doc, child, false);
    return result;
}

void QVXMLElement::setInnerXML(const QString& xml)
{
    xmlNodePtr node = requireNode("setInnerXML");
    // The enclosing root lets the input hold several top-level nodes and bare text, such as
    // "a<b/>c", which is no document by itself.
    const QByteArray fragment = QStringLiteral("<QVXMLFragment>%1</QVXMLFragment>").arg(xml).toUtf8();
    xmlDocPtr temporary = nullptr;
    {
        QVXMLParserSettingsScope settings;
        QVXMLRegistrationSuspender noWrappers;
        QVXMLErrorTrap trap;
        temporary = xmlReadMemory(fragment.constData(), int(fragment.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NODICT);
        // The parser may return a tree despite errors; it is freed here because throwIfPending can
        // leave by exception. The old children are still untouched at that point.
        if (trap.hasError() && temporary) {
            xmlFreeDoc(temporary);
            temporary = nullptr;
        }
        trap.throwIfPending();
    }
    if (!temporary)
        qv::raise(QVXMLExceptionName, QStringLiteral("Could not parse the XML fragment"));

    // Frees the parsed document on every way out, including the raise below; the element receives
    // copies, not its nodes.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> holder(temporary, xmlFreeDoc);
    xmlNodePtr root = xmlDocGetRootElement(temporary);
    if (!root || !root->children)
        return;
    removeChildren();
    xmlNodePtr copies = xmlDocCopyNodeList(node->doc, root->children);
    checkNode();
    if (!copies || !xmlAddChildList(node, copies)) {
        // A list that could not be attached still belongs to this method.
        if (copies)
            xmlFreeNodeList(copies);
        qv::raiseInternalInconsistency(QStringLiteral("Could not add children to element"));
    }
    reconcileNamespace();
}

QString QVXMLElement::outerXMLWithFormat(bool format)
{
    xmlNodePtr node = requireNode("outerXML");
    reconcileOwnedNamespaces();
    QVXMLRegistrationSuspender noWrappers;
    // Copying a node on its own makes libxml2 add the declarations it inherited from ancestors, so
    // the result can stand alone, unlike innerXML. The copy is freed before returning and
    // therefore needs no wrappers.
    xmlNodePtr deepCopy = xmlDocCopyNode(node, node->doc, 1);
    if (!deepCopy)
        return {};
    QString result = dumpNode(node->doc, deepCopy, format);
    xmlFreeNode(deepCopy);
    return result.isEmpty() ? QString() : result;
}

// Looks at direct children only and returns the first match; elements without a namespace never
// match.
RefPtr<QVXMLElement> QVXMLElement::childElementWithLocalName(const QString& localName, const QString& uri) const
{
    if (!xmlNode() || uri.isNull())
        return nullptr;
    const QVXMLUTF8 local(localName);
    const QVXMLUTF8 href(uri);
    for (xmlNodePtr child = xmlNode()->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && child->ns && xmlStrEqual(child->name, local) && xmlStrEqual(child->ns->href, href))
            return RefPtr<QVXMLElement>(dynamic_cast<QVXMLElement*>(QVXMLWrapperOf(child)));
    }
    return nullptr;
}

RefPtr<QVXMLNode> QVXMLElement::splitAtIndex(quint64 index, QVXMLNode* into)
{
    if (!into)
        return nullptr;
    if (!dynamic_cast<QVXMLElement*>(into))
        qv::raiseInternalInconsistency(QStringLiteral("Invalid parameter not satisfying: [node isKindOfClass:[QVXMLElement class]]"));
    Ref<QVXMLNode> target(*into);
    // With a parent, the second half goes directly after this element; without one the two halves
    // stay separate.
    if (RefPtr<QVXMLNode> parent = parentNode()) {
        RefPtr<QVXMLNode> following = nextSibling();
        parent->insertChild(target, following.get());
    }
    // The index stays fixed because each removal shifts the next child into its place. With
    // children a, b, c, d and index 1, this element keeps a and the target receives b, c, d in
    // order; an index past the end moves nothing.
    while (RefPtr<QVXMLNode> child = childAtIndex(index)) {
        // The reference keeps the child alive while it has no parent.
        Ref<QVXMLNode> moved = removeChild(*child);
        target->appendChild(moved);
    }
    return RefPtr<QVXMLNode>(target);
}

RefPtr<QVXMLNode> QVXMLElement::splitAtIndex(quint64 index)
{
    // The shell carries the same attributes but no children, so afterwards both halves have them.
    Ref<QVXMLNode> shell = copy();
    return splitAtIndex(index, shell.ptr());
}

void QVXMLElement::mergeWithNode(QVXMLNode& other)
{
    if (!dynamic_cast<QVXMLElement*>(&other))
        qv::raiseInternalInconsistency(QStringLiteral("Merging element with non-element"));
    // Removing the other element from its parent could drop the last reference to it, so one is
    // held until the end.
    Ref<QVXMLNode> keep(other);
    appendChildrenFromNode(other);
    if (RefPtr<QVXMLNode> parent = other.parentNode())
        parent->removeChild(other);
}

// Runs after the attribute has been set, so listeners that read it see the new value; the old one
// travels in the event.
void QVXMLElement::notifyAttrChanged(const QString& name, const QString& newValue, const QString& prevValue, QVXMLNode* relatedNode)
{
    auto event = QVXMLMutationEvent::attrModifiedEventWithTarget(this, name, prevValue.isNull() ? 1 : 2, prevValue, newValue, relatedNode);
    dispatchEvent(event);
}
