#pragma once

// The base of every wrapper of the XML document model: one live object per libxml2 node (see
// QVXMLBinding.h), with DOM-style navigation, insertion and removal that keep the libxml2 tree, the
// wrappers and the mutation events consistent, tree arithmetic for ranges, an XPath location path and the
// node's event listeners.
//
// Ownership: a node that is part of a tree (or that libxml2 created through the registration hook) holds
// one reference on its wrapper; `removeChild` hands that reference to the caller. A wrapper that dies while
// it still has a node without parent frees that node and its subtree.

#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLEvent.h"
#include "QVXML/QVXMLWrapperArena.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QString>

#include <libxml/tree.h>

#include <vector>

class QVXMLDocument;
class QVXMLWriter;

class QVXMLNode : public qv::Object {
public:
    // The node type reported by a wrapper whose node is gone.
    static constexpr quint16 DetachedNodeType = 0x7FFF;

    // Binds the wrapper to `node` (initWithXMLNode); the node's private pointer is set by the caller.
    explicit QVXMLNode(xmlNodePtr node);
    ~QVXMLNode() override;
    // Wrappers made while a document is parsed share that parse's arena (QVXMLWrapperArena.h).
    static void* operator new(std::size_t size) { return QVXMLAllocateWrapper(size); }
    static void operator delete(void* memory) noexcept { QVXMLFreeWrapper(memory); }
    QString className() const override { return QStringLiteral("QVXMLNode"); }

    // A copy of the node, not in a tree. Elements and text nodes implement it.
    virtual qv::Ref<QVXMLNode> copy() const;
    virtual void encodeWithWriter(QVXMLWriter& writer);

    virtual QString nodeName() const;
    virtual QString nodeValue() const;
    virtual quint16 nodeType() const;

    qv::RefPtr<QVXMLNode> parentNode() const;
    std::vector<qv::Ref<QVXMLNode>> childNodes() const;
    qv::RefPtr<QVXMLNode> firstChild() const;
    qv::RefPtr<QVXMLNode> lastChild() const;
    qv::RefPtr<QVXMLNode> previousSibling() const;
    qv::RefPtr<QVXMLNode> nextSibling() const;
    qv::RefPtr<QVXMLNode> next() const;
    qv::RefPtr<QVXMLNode> previous() const;
    // The attribute wrappers; empty for every node but elements.
    virtual std::vector<qv::Ref<QVXMLNode>> attributes() const;
    qv::RefPtr<QVXMLDocument> ownerDocument() const;

    // Mutation: the only changes that keep wrappers and events consistent.
    virtual qv::Ref<QVXMLNode> insertChild(QVXMLNode& child, QVXMLNode* before);
    virtual qv::Ref<QVXMLNode> removeChild(QVXMLNode& child);
    virtual void removeChildren();
    qv::Ref<QVXMLNode> appendChild(QVXMLNode& child);
    qv::Ref<QVXMLNode> insertChildAtIndex(QVXMLNode& child, quint64 index);
    void appendChildrenFromNode(QVXMLNode& other);
    virtual bool hasChildNodes() const;
    virtual qv::RefPtr<QVXMLNode> splitAtIndex(quint64 index, QVXMLNode* into);
    virtual qv::RefPtr<QVXMLNode> splitAtIndex(quint64 index);
    virtual void mergeWithNode(QVXMLNode& other);
    qv::Ref<QVXMLNode> copyNode(bool deep) const;

    QString namespaceURI() const;
    QString prefix() const;
    QString localName() const;
    virtual bool hasAttributes() const;

    // Tree arithmetic.
    qv::RefPtr<QVXMLNode> commonAncestorWithNode(QVXMLNode* other) const;
    bool isAncestorOfNode(const QVXMLNode* other) const;
    bool isDescendantOfNode(const QVXMLNode* other) const;
    qv::RefPtr<QVXMLNode> ancestorAtDepth(int depth) const;
    qv::RefPtr<QVXMLNode> childAncestorOfNode(QVXMLNode* other) const;
    qv::RefPtr<QVXMLNode> childAtIndex(quint64 index) const;
    qint64 indexOfChild(const QVXMLNode* child) const;
    quint64 numberOfChildren() const;
    int depth() const;
    QString XPath() const;

    // A text range clients keep per node; not used by the library. It is kept relative to the parent's
    // location (when the parent has one), so moving a node's range moves its descendants' ranges with it.
    virtual qv::Range range() const;
    virtual void setRange(qv::Range range);
    // The range as kept, for walks over many siblings that know their parent's location.
    qv::Range rangeInParent() const { return m_range; }
    // Keeps `range` as it is given: relative to the parent's location, for walks that know it (a flow
    // setting its children's ranges), so that they need not ask the ancestors.
    void setRangeInParent(qv::Range range) { m_range = range; }
    // Moves the range (and so the ranges below it) by `change`; none stays none.
    void moveRange(qint64 change)
    {
        if (m_range.location != qv::NotFound)
            m_range.location += change;
    }

    // Listeners and events (see QVXMLEvent.h).
    void addListener(QVXMLEventListener* listener, int events, bool useCapture);
    void removeListener(QVXMLEventListener* listener, int events, bool useCapture);
    const std::vector<qv::Ref<QVXMLEventListenerData>>& listeners() const { return m_listeners; }
    quint64 captureEvents() const;
    quint64 events() const;
    // Dispatches `event` at this node: capture, target, bubble. Returns the event's preventDefault.
    bool dispatchEvent(QVXMLEvent& event);
    void notifyDidInsertNode(QVXMLNode& child);
    void notifyWillRemoveNode(QVXMLNode& child);

    // Debugging.
    virtual QString printDescription() const;
    void printTree() const;
    void print() const { printTree(); }

    static QString localNameForQName(const QString& qname);
    static QString prefixForQName(const QString& qname);

    // For the library's own use.
    xmlNodePtr xmlNode() const { return m_impl; }
    void setXMLNode(xmlNodePtr node) { m_impl = node; }
    xmlNsPtr ownedNs() const { return m_ownedNs; }
    void setOwnedNs(xmlNsPtr ns);
    void reconcileNamespace();
    // Whether the node holds the wrapper's tree reference (see the ownership rule above).
    bool isHeldByNode() const { return m_heldByNode; }
    // Gives the wrapper the reference its node holds (once) and takes it back.
    void retainForNode();
    void releaseFromNode();
    // For a wrapper just made for its node: the reference it was created with becomes the node's.
    void adoptForNode();
    // The libxml2 node navigation starts from: the node, or the document of a document wrapper.
    virtual xmlNodePtr treeNode() const { return m_impl; }

    // A kind a client library gives its own wrapper classes, so that walks over many nodes tell them apart
    // without a dynamic_cast (0: none given).
    quint8 clientKind() const { return m_clientKind; }

protected:
    void setClientKind(quint8 kind) { m_clientKind = kind; }
    // Frees the node with its subtree when the wrapper still owns it; subclasses call it first in their
    // destructor when they free records the node may point to.
    void freeOwnedNode();
    // Programming-error check for mutations of a wrapper whose node is gone.
    xmlNodePtr requireNode(const char* operation) const;

private:
    xmlNodePtr m_impl { nullptr };
    xmlNsPtr m_ownedNs { nullptr };
    std::vector<qv::Ref<QVXMLEventListenerData>> m_listeners;
    bool m_hasHadListeners { false };
    qv::Range m_range { qv::NotFound, 0 }; // location relative to `rangeOrigin`

    bool m_heldByNode { false };
    quint8 m_clientKind { 0 };
};

// The wrapper of a libxml2 node, or none.
inline qv::RefPtr<QVXMLNode> QVXMLNodeFor(const void* node)
{
    return qv::RefPtr<QVXMLNode>(QVXMLWrapperOf(node));
}
