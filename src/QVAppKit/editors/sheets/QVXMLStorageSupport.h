#pragma once

// The text-flow protocol for every node of a story sheet. Storage elements (QVXMLStorageElement) answer it
// themselves; text nodes, comments and elements outside the sheet's element classes answer it here, so a
// flow walk never has to ask what kind of node it meets:
//
// - a text node in the flow owns exactly its characters of the text storage; its range, not its parsed
//   string, is authoritative once it is in the flow (user edits change the storage, not the node);
// - every other node adds no characters: it enters the flow with a range of length 0 at its place.
//
// A node is in the flow exactly when its range location is not qv::NotFound.

#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLNode.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/text/Forward.h"

#include <QVarLengthArray>

#include <type_traits>
#include <typeinfo>

class QVXMLNode;
class QVXMLStorageElement;
class QVXMLText;

// Whether `inner` starts inside `outer` and does not end beyond it. An empty inner range at the outer
// range's end is not contained, and an empty outer range contains nothing.
bool RangeContainsRange(qv::Range outer, qv::Range inner);

namespace QVXMLStorageSupport {

// The node as an element of class T, or none. The node type is asked first: a failing cast walks the
// node's whole class chain, and a flow meets every node. A final class is told by its exact type, with
// no cast at all (the walks up to an enclosing list or table pass ancestors of other classes).
template<typename T>
T* elementAs(QVXMLNode* node)
{
    if (!node || node->nodeType() != XML_ELEMENT_NODE)
        return nullptr;
    if constexpr (std::is_final_v<T>)
        return typeid(*node) == typeid(T) ? static_cast<T*>(node) : nullptr;
    else
        return dynamic_cast<T*>(node);
}
template<typename T>
const T* elementAs(const QVXMLNode* node)
{
    return elementAs<T>(const_cast<QVXMLNode*>(node));
}
// The node as a storage element or a text node, or none.
QVXMLStorageElement* storageElement(QVXMLNode* node);
const QVXMLStorageElement* storageElement(const QVXMLNode* node);
QVXMLText* textNode(QVXMLNode* node);

// The location just after the node's characters.
qint64 insertIntoFlow(QVXMLNode& node, qv::MutableAttributedString& storage, qint64 location);
void removeFromFlow(QVXMLNode& node, qv::MutableAttributedString& storage, qint64 location);
qint64 reflow(QVXMLNode& node, qv::MutableAttributedString& storage, qint64 location);
void willRemoveFromFlow(QVXMLNode& node, qv::MutableAttributedString& storage);
void didRemoveFromFlow(QVXMLNode& node, qv::MutableAttributedString& storage);
// A user edit replaced `replaced` (in the text before the edit) and changed the length by `change`.
void updateRange(QVXMLNode& node, qv::Range replaced, qint64 change);
// The innermost node whose range holds the location or range; none outside the node.
qv::RefPtr<QVXMLNode> nodeContainingLocation(QVXMLNode& node, qint64 location);
qv::RefPtr<QVXMLNode> nodeContainingRange(QVXMLNode& node, qv::Range range);
bool isInserted(const QVXMLNode& node);

// The own-range rule of an edit, shared by every node: the node holding the edit grows or shrinks, nodes
// after it move, a node the edit straddles is logged and left alone.
void applyEditToOwnRange(QVXMLNode& node, qv::Range replaced, qint64 change);

// The children of `parent` as they are now, each held: the hooks a flow or a load calls may change the
// tree while it walks them. An element's few children are held without an allocation.
using HeldChildren = QVarLengthArray<qv::RefPtr<QVXMLNode>, 8>;
HeldChildren heldChildren(const QVXMLNode& parent);

// Visits the children of `parent` (first to last, or last to first) until `visit` answers false, without
// building a list; `visit` must not change the tree.
template<typename Visit>
void visitChildren(const QVXMLNode& parent, bool backwards, const Visit& visit)
{
    const xmlNode* tree = parent.treeNode();
    for (xmlNodePtr child = tree ? (backwards ? tree->last : tree->children) : nullptr; child; child = backwards ? child->prev : child->next) {
        if (QVXMLNode* wrapper = QVXMLWrapperOf(child); wrapper && !visit(*wrapper))
            return;
    }
}

// Visits the element children of `parent` (a libxml2 node, or a document for its top element) named
// `localName` in the XHTML namespace, in document order, until `visit` answers false: the sheet's fixed
// places (its body, its head's links and styles) are found without an XPath query.
bool isXHTMLElement(const xmlNode* node, const char* localName);
template<typename Visit>
void visitXHTMLChildren(const void* parent, const char* localName, const Visit& visit)
{
    for (const xmlNode* child = parent ? static_cast<const xmlNode*>(parent)->children : nullptr; child; child = child->next) {
        if (isXHTMLElement(child, localName) && !visit(*child))
            return;
    }
}

// A node's range, and setting it, from its parent's location while the parent reflows its children
// (QVXMLStorageElement::childrenOrigin): a flow sets and reads every node's range, and the general
// `range` and `setRange` ask every ancestor in turn. Without a reflowing parent they do just that.
qv::Range rangeInFlow(const QVXMLNode& node);
void setRangeInFlow(QVXMLNode& node, qv::Range range);

// The before content of a block that flows after inline text (no paragraph end before `location`, not at
// the text's start): it starts a paragraph of its own with a plain newline, which takes the attributes
// of the text before it. Sets the element's range from `location`; `hasNewline` turns on when a newline
// went in (and stays on, so that removal deletes the same character). The location after it.
qint64 startParagraphInFlow(QVXMLNode& element, qv::MutableAttributedString& storage, qint64 location, bool& hasNewline);

// A child's range from its parent's location (none: the parent has no range), without asking the
// ancestors again for every sibling.
inline qv::Range childRange(const QVXMLNode& child, qint64 parentLocation)
{
    const qv::Range kept = child.rangeInParent();
    if (kept.location == qv::NotFound || parentLocation == qv::NotFound)
        return kept;
    return { kept.location + parentLocation, kept.length };
}

} // namespace QVXMLStorageSupport
