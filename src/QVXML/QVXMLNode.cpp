/*
 * Wraps libxml2 nodes and keeps two lifetimes in step: a wrapper frees its node when it dies, and
 * a node in a tree holds one counted reference to its wrapper. insertChild takes that reference
 * and removeChild gives it back, so changes to the tree have to pass through them. Queries walk
 * the libxml2 links directly and fetch a wrapper only for the result. Both edits also dispatch a
 * mutation event, removal before the node is unlinked and insertion after it is linked.
 */
#include "QVXML/QVXMLNode.h"

#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLDocument.h"

#include "platform/foundation/Exception.h"

#include <QDebug>

using qv::Ref;
using qv::RefPtr;

namespace {

bool isDocumentNode(const xmlNode* node)
{
    return node && (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE);
}

// Compares by URI, not by prefix. Two missing namespaces count as the same; one missing and one
// present do not.
bool sameNamespace(const xmlNs* a, const xmlNs* b)
{
    if (!a || !b)
        return !a && !b;
    return xmlStrEqual(a->href, b->href);
}

// Takes an attribute of the same name (and namespace) as `attribute` out of `element` and frees it.
void removeClashingAttribute(xmlNodePtr element, xmlNodePtr attribute)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return;
    for (xmlAttrPtr existing = element->properties; existing; existing = existing->next) {
        if (reinterpret_cast<xmlNodePtr>(existing) == attribute)
            continue;
        if (!xmlStrEqual(existing->name, attribute->name))
            continue;
        if (attribute->ns && !sameNamespace(existing->ns, attribute->ns))
            continue;
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(existing));
        xmlFreeProp(existing);
        // The loop must not go on after a match: `existing` is freed, and its `next` can no longer
        // be read.
        return;
    }
}

// xmlSetTreeDoc visits the whole subtree, so it is skipped when the node already belongs to the
// document.
void moveToDocument(xmlNodePtr node, xmlDocPtr document)
{
    if (node->doc != document)
        xmlSetTreeDoc(node, document);
}

} // namespace

QVXMLNode::QVXMLNode(xmlNodePtr node)
    : m_impl(node)
{
}

QVXMLNode::~QVXMLNode()
{
    // The node goes before the owned namespace, because its `ns` field may still point at it.
    freeOwnedNode();
    if (m_ownedNs)
        xmlFreeNs(m_ownedNs);
}

void QVXMLNode::freeOwnedNode()
{
    // Emptying m_impl first makes a second call do nothing.
    xmlNodePtr node = std::exchange(m_impl, nullptr);
    if (!node)
        return;
    if (node->parent) {
        // The tree still holds the node, so the wrapper should still be alive: leave the tree intact.
        Q_ASSERT_X(false, "QVXMLNode", "Freeing a node still held by the document");
        qWarning("WARNING: Freeing a node still held by the document");
        if (node->_private == this)
            node->_private = nullptr;
        return;
    }
    node->_private = nullptr; // the deregistration hook must not touch the dying wrapper
    // Must come before xmlFreeNode, which reads the dictionary of the node's document to decide
    // which strings to free.
    QVXMLForgetDeadDocument(node);
    xmlFreeNode(node);
}

// Raises instead of returning null, so callers can use the result unchecked; `operation` only
// names the caller in the message.
xmlNodePtr QVXMLNode::requireNode(const char* operation) const
{
    xmlNodePtr node = treeNode();
    if (!node)
        qv::raiseInternalInconsistency(QStringLiteral("%1 called on a node that was freed").arg(QString::fromLatin1(operation)));
    return node;
}

// Takes the tree's reference to this wrapper. The flag limits it to one, however often this is
// called, and releaseFromNode gives back exactly that one.
void QVXMLNode::retainForNode()
{
    if (m_heldByNode)
        return;
    m_heldByNode = true;
    ref();
}

// Turns the reference the wrapper was created with into the tree's reference, without raising the
// count. That is why the count must be exactly 1 and no tree reference may exist yet.
void QVXMLNode::adoptForNode()
{
    QV_DEBUG_ASSERT(!m_heldByNode && refCount() == 1);
    m_heldByNode = true;
}

void QVXMLNode::releaseFromNode()
{
    if (!m_heldByNode)
        return;
    // The flag is cleared before deref(), which may destroy this object.
    m_heldByNode = false;
    deref();
}

Ref<QVXMLNode> QVXMLNode::copy() const
{
    qv::raiseInternalInconsistency(QStringLiteral("QVXMLNode copyWithZone called"));
}

void QVXMLNode::encodeWithWriter(QVXMLWriter&)
{
}

// Prefix "svg" and local name "rect" give "svg:rect". Node types other than elements and
// attributes have neither part here, so their name is empty.
QString QVXMLNode::nodeName() const
{
    const QString local = localName();
    const QString ns = prefix();
    if (!ns.isEmpty())
        return QStringLiteral("%1:%2").arg(ns, local);
    return local;
}

QString QVXMLNode::nodeValue() const
{
    return {};
}

quint16 QVXMLNode::nodeType() const
{
    return m_impl ? quint16(m_impl->type) : DetachedNodeType;
}

RefPtr<QVXMLNode> QVXMLNode::parentNode() const
{
    xmlNodePtr node = treeNode();
    return node ? QVXMLNodeFor(node->parent) : nullptr;
}

// Lists only children that already have a wrapper, so the result can be shorter than
// numberOfChildren().
std::vector<Ref<QVXMLNode>> QVXMLNode::childNodes() const
{
    std::vector<Ref<QVXMLNode>> children;
    xmlNodePtr node = treeNode();
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (QVXMLNode* wrapper = QVXMLWrapperOf(child))
            children.emplace_back(*wrapper);
    }
    return children;
}

// Where the parent's range starts, or 0 when it has none.
static qint64 rangeOrigin(const xmlNode* node)
{
    const QVXMLNode* parent = node ? QVXMLWrapperOf(node->parent) : nullptr;
    // The parent's range() adds its own parent's start in turn, so the origin is summed over the
    // ancestors.
    const qint64 location = parent ? parent->range().location : qv::NotFound;
    return location == qv::NotFound ? 0 : location;
}

// The location is stored relative to the parent and made absolute on reading. A child stored at 5
// under a parent starting at 100 reports 105, and 125 once the parent moves to 120. NotFound is
// passed on without any offset.
qv::Range QVXMLNode::range() const
{
    if (m_range.location == qv::NotFound)
        return m_range;
    return { m_range.location + rangeOrigin(treeNode()), m_range.length };
}

// Takes an absolute range and subtracts the parent's current start: 105 under a parent at 100 is
// stored as 5. The parent's range therefore has to be set first; setting it later shifts this one.
void QVXMLNode::setRange(qv::Range range)
{
    m_range = range.location == qv::NotFound ? range : qv::Range { range.location - rangeOrigin(treeNode()), range.length };
}

RefPtr<QVXMLNode> QVXMLNode::firstChild() const
{
    xmlNodePtr node = treeNode();
    return node ? QVXMLNodeFor(node->children) : nullptr;
}

RefPtr<QVXMLNode> QVXMLNode::lastChild() const
{
    xmlNodePtr node = treeNode();
    return node ? QVXMLNodeFor(node->last) : nullptr;
}

RefPtr<QVXMLNode> QVXMLNode::previousSibling() const
{
    return m_impl ? QVXMLNodeFor(m_impl->prev) : nullptr;
}

RefPtr<QVXMLNode> QVXMLNode::nextSibling() const
{
    return m_impl ? QVXMLNodeFor(m_impl->next) : nullptr;
}

// The following node in document order: the first child, otherwise the next sibling of the node or
// of its nearest ancestor that has one. In a(b(c), d), c has no sibling, so the climb to b finds
// d. The climb stops at the document.
RefPtr<QVXMLNode> QVXMLNode::next() const
{
    xmlNodePtr node = treeNode();
    if (!node)
        return nullptr;
    if (node->children)
        return QVXMLNodeFor(node->children);
    for (xmlNodePtr current = node; current && !isDocumentNode(current); current = current->parent) {
        if (current->next)
            return QVXMLNodeFor(current->next);
    }
    return nullptr;
}

// The reverse of next(): the deepest last descendant of the previous sibling, or the parent when
// there is no such sibling. In a(b(c), d), d leads to b and then down to c.
RefPtr<QVXMLNode> QVXMLNode::previous() const
{
    if (!m_impl)
        return nullptr;
    if (xmlNodePtr sibling = m_impl->prev) {
        while (sibling->last)
            sibling = sibling->last;
        return QVXMLNodeFor(sibling);
    }
    return QVXMLNodeFor(m_impl->parent);
}

std::vector<Ref<QVXMLNode>> QVXMLNode::attributes() const
{
    return {};
}

RefPtr<QVXMLDocument> QVXMLNode::ownerDocument() const
{
    xmlNodePtr node = treeNode();
    if (!node || !node->doc)
        return nullptr;
    // The cast is unchecked: the wrapper stored in an xmlDoc has to be a QVXMLDocument.
    return RefPtr<QVXMLDocument>(static_cast<QVXMLDocument*>(QVXMLWrapperOf(node->doc)));
}

// Puts `child` in front of `before`, or at the end when `before` is null or has no node. `before`
// has to be a child of this node, because its own parent receives the new links. A child that is
// already in a tree is removed from its old parent first, which dispatches a removal event as
// well. An attribute goes into the element's attribute list instead of its children.
Ref<QVXMLNode> QVXMLNode::insertChild(QVXMLNode& child, QVXMLNode* before)
{
    xmlNodePtr parent = requireNode("insertChild");
    xmlNodePtr c = child.requireNode("insertChild");
    // removeChild below drops the old tree's reference, which may be the last one besides this.
    Ref<QVXMLNode> keep(child);

    if (RefPtr<QVXMLNode> oldParent = child.parentNode())
        oldParent->removeChild(child);
    child.retainForNode(); // the tree's reference
    QVXMLForgetDeadDocument(c);

    if (before && before->xmlNode()) {
        xmlNodePtr r = before->xmlNode();
        // The links are set by hand from here on. xmlAddChild and its relatives may merge adjacent
        // text nodes and free the one passed in, which would leave the child's wrapper with a
        // dangling pointer.
        xmlUnlinkNode(c);
        if (c->type == XML_ATTRIBUTE_NODE)
            removeClashingAttribute(r->parent, c);
        if (r->doc != c->doc)
            moveToDocument(c, r->doc);
        c->parent = r->parent;
        c->next = r;
        c->prev = r->prev;
        if (r->prev)
            r->prev->next = c;
        r->prev = c;
        // If `r` was the first in its list, the list head has to move to `c`. The parent's `last`
        // needs no change, since `r` still follows `c`.
        if (xmlNodePtr p = r->parent) {
            if (c->type == XML_ATTRIBUTE_NODE) {
                if (p->type == XML_ELEMENT_NODE && reinterpret_cast<xmlNodePtr>(p->properties) == r)
                    p->properties = reinterpret_cast<xmlAttrPtr>(c);
            } else if (p->children == r) {
                p->children = c;
            }
        }
    } else {
        xmlUnlinkNode(c);
        // When the parent is the document itself, its own pointer is the new owner.
        if (parent->doc != c->doc)
            moveToDocument(c, isDocumentNode(parent) ? reinterpret_cast<xmlDocPtr>(parent) : parent->doc);
        c->parent = parent;
        if (c->type == XML_ATTRIBUTE_NODE) {
            removeClashingAttribute(parent, c);
            // libxml2 keeps no tail pointer for attributes, so the end of the list is found by
            // walking it.
            xmlAttrPtr last = parent->properties;
            while (last && last->next)
                last = last->next;
            c->next = nullptr;
            c->prev = reinterpret_cast<xmlNodePtr>(last);
            if (last)
                last->next = reinterpret_cast<xmlAttrPtr>(c);
            else
                parent->properties = reinterpret_cast<xmlAttrPtr>(c);
        } else {
            c->next = nullptr;
            c->prev = parent->last;
            if (parent->last)
                parent->last->next = c;
            else
                parent->children = c;
            parent->last = c;
        }
    }
    // Comes after linking, because namespace declarations are searched for up the parent chain.
    // The event goes last, so listeners see the finished tree.
    child.reconcileNamespace();
    notifyDidInsertNode(child);
    return keep;
}

// Gives the child back to the caller, whose reference may now be the only one; dropping it then
// frees the node with its wrapper.
Ref<QVXMLNode> QVXMLNode::removeChild(QVXMLNode& child)
{
    Ref<QVXMLNode> result(child);
    // While the child is still linked, parentNode() leads the event to its ancestors. After
    // unlinking, it would reach the child alone.
    notifyWillRemoveNode(child);
    if (xmlNodePtr node = child.xmlNode())
        xmlUnlinkNode(node);
    child.releaseFromNode(); // the tree's reference now travels with `result`
    return result;
}

void QVXMLNode::removeChildren()
{
    // The first child is fetched anew each round, since every removal changes the list and runs
    // listeners.
    while (RefPtr<QVXMLNode> child = firstChild())
        removeChild(*child);
}

Ref<QVXMLNode> QVXMLNode::appendChild(QVXMLNode& child)
{
    return insertChild(child, nullptr);
}

// The index is counted before the child leaves its old place. In [a, b, c], inserting a at 2 picks
// c as the position and gives [b, a, c]. With no child at the index, the child is appended.
Ref<QVXMLNode> QVXMLNode::insertChildAtIndex(QVXMLNode& child, quint64 index)
{
    RefPtr<QVXMLNode> before = childAtIndex(index);
    return insertChild(child, before.get());
}

void QVXMLNode::appendChildrenFromNode(QVXMLNode& other)
{
    while (RefPtr<QVXMLNode> child = other.firstChild()) {
        // Taking the child out here means insertChild finds no old parent, so one removal event is
        // sent per child. `moved` keeps the child alive between the two trees.
        Ref<QVXMLNode> moved = other.removeChild(*child);
        appendChild(moved);
    }
}

bool QVXMLNode::hasChildNodes() const
{
    return false;
}

RefPtr<QVXMLNode> QVXMLNode::splitAtIndex(quint64, QVXMLNode*)
{
    qv::raiseInternalInconsistency(QStringLiteral("subclass responsibility"));
}

RefPtr<QVXMLNode> QVXMLNode::splitAtIndex(quint64)
{
    qv::raiseInternalInconsistency(QStringLiteral("subclass responsibility"));
}

void QVXMLNode::mergeWithNode(QVXMLNode&)
{
    qv::raiseInternalInconsistency(QStringLiteral("subclass responsibility"));
}

// copy() makes the node itself, and a deep copy then appends copies of what childNodes() lists.
// Attributes are not in that list, so copying them is up to the subclass's copy().
Ref<QVXMLNode> QVXMLNode::copyNode(bool deep) const
{
    Ref<QVXMLNode> result = copy();
    if (deep) {
        for (const Ref<QVXMLNode>& child : childNodes()) {
            Ref<QVXMLNode> childCopy = child->copyNode(true);
            result->appendChild(childCopy);
        }
    }
    return result;
}

// Guards reads of `ns`: libxml2 structs share only their leading fields, and in an xmlDoc, for
// example, that position holds something else.
static bool hasNamespaceFields(const xmlNode* node)
{
    return node && (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE);
}

QString QVXMLNode::namespaceURI() const
{
    return hasNamespaceFields(m_impl) && m_impl->ns ? QVXMLString(m_impl->ns->href) : QString();
}

QString QVXMLNode::prefix() const
{
    return hasNamespaceFields(m_impl) && m_impl->ns ? QVXMLString(m_impl->ns->prefix) : QString();
}

QString QVXMLNode::localName() const
{
    return hasNamespaceFields(m_impl) ? QVXMLString(m_impl->name) : QString();
}

bool QVXMLNode::hasAttributes() const
{
    return false;
}

// Starts at the parent of `other`, so a node is not its own ancestor.
bool QVXMLNode::isAncestorOfNode(const QVXMLNode* other) const
{
    xmlNodePtr self = treeNode();
    if (!other || !self)
        return false;
    xmlNodePtr node = other->treeNode();
    for (node = node ? node->parent : nullptr; node; node = node->parent) {
        if (node == self)
            return true;
    }
    return false;
}

bool QVXMLNode::isDescendantOfNode(const QVXMLNode* other) const
{
    return other && other->isAncestorOfNode(this);
}

// Both walks start at the nodes themselves, so if one contains the other, the container is the
// result. Taking this node's chain from the inside out makes the first match the nearest. Nodes in
// separate trees give null.
RefPtr<QVXMLNode> QVXMLNode::commonAncestorWithNode(QVXMLNode* other) const
{
    if (other == this)
        qv::raiseInternalInconsistency(QStringLiteral("asking for common ancestor of self"));
    if (!other || !treeNode() || !other->treeNode())
        return nullptr;
    for (xmlNodePtr mine = treeNode(); mine; mine = mine->parent) {
        for (xmlNodePtr theirs = other->treeNode(); theirs; theirs = theirs->parent) {
            if (theirs == mine)
                return QVXMLNodeFor(mine);
        }
    }
    return nullptr;
}

// The direct child of this node that contains `other` or is `other`. In body(div(p)), asking body
// about p gives div. Null when `other` lies outside this node.
RefPtr<QVXMLNode> QVXMLNode::childAncestorOfNode(QVXMLNode* other) const
{
    if (other == this)
        qv::raiseInternalInconsistency(QStringLiteral("Requesting child ancestor of self"));
    xmlNodePtr self = treeNode();
    if (!other || !self)
        return nullptr;
    for (xmlNodePtr node = other->treeNode(); node; node = node->parent) {
        if (node->parent == self)
            return QVXMLNodeFor(node);
    }
    return nullptr;
}

// Counts the parents below the document, so the root element has depth 0, as does the top of a
// detached subtree.
int QVXMLNode::depth() const
{
    xmlNodePtr node = treeNode();
    if (!node || isDocumentNode(node))
        qv::raiseInternalInconsistency(QStringLiteral("Can't call depth on document"));
    int result = 0;
    for (xmlNodePtr parent = node->parent; parent && !isDocumentNode(parent); parent = parent->parent)
        ++result;
    return result;
}

// Depth 0 is the root element, and `wanted` must be smaller than the node's own depth. From depth
// 3, asking for 1 climbs two parents. Negative values are outside the range this expects.
RefPtr<QVXMLNode> QVXMLNode::ancestorAtDepth(int wanted) const
{
    int own = depth();
    if (wanted >= own)
        qv::raiseInternalInconsistency(QStringLiteral("ancestorAtDepth depth too shallow"));
    xmlNodePtr node = treeNode();
    for (; own > wanted; --own)
        node = node->parent;
    return QVXMLNodeFor(node);
}

RefPtr<QVXMLNode> QVXMLNode::childAtIndex(quint64 index) const
{
    xmlNodePtr node = treeNode();
    xmlNodePtr child = node ? node->children : nullptr;
    for (; child && index > 0; --index)
        child = child->next;
    return QVXMLNodeFor(child);
}

// Searches the child list only, so an attribute of this node gives NotFound.
qint64 QVXMLNode::indexOfChild(const QVXMLNode* child) const
{
    xmlNodePtr node = treeNode();
    if (!node || !child || !child->xmlNode())
        return qv::NotFound;
    qint64 index = 0;
    for (xmlNodePtr current = node->children; current; current = current->next, ++index) {
        if (current == child->xmlNode())
            return index;
    }
    return qv::NotFound;
}

quint64 QVXMLNode::numberOfChildren() const
{
    xmlNodePtr node = treeNode();
    quint64 count = 0;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
        ++count;
    return count;
}

// Built from the node upwards, each step put in front of the path. A step's number is 1 plus the
// earlier siblings with the same prefix and name, so the second p in a body gives
// "/html[1]/body[1]/p[2]". Prefixes are compared as text, not by their URI.
QString QVXMLNode::XPath() const
{
    QString path;
    for (xmlNodePtr node = m_impl; node && !isDocumentNode(node); node = node->parent) {
        const xmlChar* ownPrefix = hasNamespaceFields(node) && node->ns ? node->ns->prefix : nullptr;
        int position = 1;
        for (xmlNodePtr sibling = node->prev; sibling; sibling = sibling->prev) {
            const xmlChar* siblingPrefix = hasNamespaceFields(sibling) && sibling->ns ? sibling->ns->prefix : nullptr;
            const bool prefixesMatch = (!ownPrefix && !siblingPrefix) || (ownPrefix && siblingPrefix && xmlStrEqual(ownPrefix, siblingPrefix));
            if (prefixesMatch && xmlStrEqual(sibling->name, node->name))
                ++position;
        }
        const QString local = QVXMLString(node->name);
        if (ownPrefix)
            path = QStringLiteral("/%1:%2[%3]").arg(QVXMLString(ownPrefix), local).arg(position) + path;
        else
            path = QStringLiteral("/%1[%2]").arg(local).arg(position) + path;
    }
    return path;
}

// Takes ownership of `ns` and frees the one held before. Passing the same pointer again must do
// nothing, or the stored namespace would be freed; null just lets go of the old one.
void QVXMLNode::setOwnedNs(xmlNsPtr ns)
{
    if (m_ownedNs == ns)
        return;
    if (m_ownedNs)
        xmlFreeNs(m_ownedNs);
    m_ownedNs = ns;
}

void QVXMLNode::reconcileNamespace()
{
    if (!m_impl || !m_impl->doc || m_impl->type != XML_ELEMENT_NODE)
        return;
    // On success the element's subtree refers to declarations within the tree, and the owned
    // namespace can go. On failure (-1) it is kept, because the element may still point at it.
    if (xmlReconciliateNs(m_impl->doc, m_impl) != -1)
        setOwnedNs(nullptr);
}

// Each listener has one record per node, and further calls add bits to it: 4 and then 8 leave the
// mask 12. The cast through quint32 keeps a negative int from filling the upper 32 bits.
void QVXMLNode::addListener(QVXMLEventListener* listener, int events, bool useCapture)
{
    m_hasHadListeners = true;
    for (const auto& record : m_listeners) {
        if (record->listener() == listener) {
            record->addEvent(quint64(quint32(events)), useCapture);
            return;
        }
    }
    auto record = qv::make<QVXMLEventListenerData>(listener);
    record->addEvent(quint64(quint32(events)), useCapture);
    m_listeners.push_back(record);
}

// Clears bits for one phase only, so `useCapture` must match the registration. Raises if this node
// has never had a listener, but ignores a listener it does not know. Removing 4 from a mask of 12
// leaves 8 registered.
void QVXMLNode::removeListener(QVXMLEventListener* listener, int events, bool useCapture)
{
    if (!m_hasHadListeners)
        qv::raiseInternalInconsistency(QStringLiteral("removeListener called before listener added"));
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if ((*it)->listener() != listener)
            continue;
        (*it)->removeEvent(quint64(quint32(events)), useCapture);
        // The record goes only when both masks are empty. erase() invalidates `it`, which is why
        // the method returns without advancing the loop.
        if ((*it)->isEmpty())
            m_listeners.erase(it);
        return;
    }
}

// The union of all capture masks, which lets dispatchEvent leave out ancestors that have no
// matching listener.
quint64 QVXMLNode::captureEvents() const
{
    quint64 mask = 0;
    for (const auto& record : m_listeners)
        mask |= record->captureEvents();
    return mask;
}

quint64 QVXMLNode::events() const
{
    quint64 mask = 0;
    for (const auto& record : m_listeners)
        mask |= record->events();
    return mask;
}

namespace {

// Calls the listeners of `node` whose chosen mask has a bit of the event. The records are copied first
// so that a listener may change the registrations of the node it is called for.
void callListeners(QVXMLNode& node, QVXMLEvent& event, bool capture)
{
    const quint64 id = quint64(quint32(event.eventID()));
    const std::vector<Ref<QVXMLEventListenerData>> records = node.listeners();
    for (const auto& record : records) {
        // The copied list shares its records with the node, so the mask is read just before each
        // call: a listener removed by an earlier one is skipped. Stopping propagation does not
        // stop the remaining listeners of the same node.
        const quint64 mask = capture ? record->captureEvents() : record->events();
        if ((mask & id) && record->listener())
            record->listener()->handleEvent(event);
    }
}

} // namespace

// Runs the three phases and returns whether a listener asked to prevent the default. With a > b >
// c and c as target, the order is a, b in capture, then c, then b, a when the event bubbles.
// stopPropagation is not reset here, so an event that was stopped earlier reaches nobody.
bool QVXMLNode::dispatchEvent(QVXMLEvent& event)
{
    const quint64 id = quint64(quint32(event.eventID()));
    event.setTarget(this);

    std::vector<Ref<QVXMLNode>> capturePath; // nearest first
    std::vector<Ref<QVXMLNode>> bubblePath; // nearest first
    // Both routes are fixed before a listener runs, and they hold references. Listeners may move
    // or remove nodes without changing the route or freeing an ancestor on it.
    for (RefPtr<QVXMLNode> ancestor = parentNode(); ancestor; ancestor = ancestor->parentNode()) {
        if (ancestor->captureEvents() & id)
            capturePath.emplace_back(*ancestor);
        if (ancestor->events() & id)
            bubblePath.emplace_back(*ancestor);
    }

    event.setPhase(QVXMLEventCapturing);
    // The path was gathered from the nearest ancestor outwards, so capture reads it backwards to
    // start at the top.
    for (auto it = capturePath.rbegin(); it != capturePath.rend(); ++it) {
        if (event.stopPropagation())
            break;
        callListeners(**it, event, true);
    }

    event.setPhase(QVXMLEventAtTarget);
    // Only listeners registered without capture run at the target. Its mask is read now, so
    // changes made during the capture phase count.
    if ((events() & id) && !event.stopPropagation())
        callListeners(*this, event, false);

    if (event.canBubble() && !event.stopPropagation()) {
        event.setPhase(QVXMLEventBubbling);
        for (const auto& ancestor : bubblePath) {
            if (event.stopPropagation())
                break;
            callListeners(*ancestor, event, false);
        }
    }
    return event.preventDefault();
}

// The child is the target and this node, its new parent, the related node.
void QVXMLNode::notifyDidInsertNode(QVXMLNode& child)
{
    auto event = QVXMLMutationEvent::nodeInsertedEventWithTarget(&child, this);
    child.dispatchEvent(event);
}

void QVXMLNode::notifyWillRemoveNode(QVXMLNode& child)
{
    auto event = QVXMLMutationEvent::nodeRemovedEventWithTarget(&child, this);
    child.dispatchEvent(event);
}

QString QVXMLNode::printDescription() const
{
    return QStringLiteral("%1 - [%2]").arg(nodeName()).arg(quintptr(this), 0, 16);
}

void QVXMLNode::printTree() const
{
    xmlNodePtr root = treeNode();
    if (!root)
        return;
    const int base = isDocumentNode(root) ? -1 : 0;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(xmlNodePtr, int)> walk = [&](xmlNodePtr node, int level) {
        // A node without a wrapper prints nothing, but its children are still visited. Each level
        // indents by one space; starting at -1 for a document puts the root element at 0.
        if (QVXMLNode* wrapper = QVXMLWrapperOf(node); wrapper && !isDocumentNode(node))
            qDebug().noquote() << QString(qMax(level, 0), QLatin1Char(' ')) + wrapper->printDescription();
        for (xmlNodePtr child = node->children; child; child = child->next)
            walk(child, level + 1);
    };
    walk(root, base);
}

// Splits at the first colon: "a:b" gives "b", "a:b:c" gives "b:c", and "b" stays whole. A trailing
// colon, as in "a:", gives an empty name.
QString QVXMLNode::localNameForQName(const QString& qname)
{
    const qsizetype colon = qname.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return qname;
    if (colon == qname.size() - 1)
        return {};
    return qname.mid(colon + 1);
}

QString QVXMLNode::prefixForQName(const QString& qname)
{
    const qsizetype colon = qname.indexOf(QLatin1Char(':'));
    // Covers both a missing colon and a leading one: "b" and ":b" have no prefix, while "a:b"
    // gives "a".
    if (colon <= 0)
        return {};
    return qname.left(colon);
}
