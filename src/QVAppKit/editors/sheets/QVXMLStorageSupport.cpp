/*
 * Routes flow operations on a node: a storage element runs its own method, and what is left is
 * handled here through the node's range and, for text, its characters. Insertion and reflow thread
 * a location through the siblings, each call returning where the next node starts. While a parent
 * reflows, ranges are read and written against its `childrenOrigin`; at other times they go
 * through the node's general `range` and `setRange`. Removal clears a range's location but keeps
 * its length, so the location alone tells whether such a node is in the text.
 */
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "platform/text/MutableAttributedString.h"
#include "QVXML/QVXMLText.h"

#include <QtDebug>

#include <algorithm>
#include <typeinfo>

bool RangeContainsRange(qv::Range outer, qv::Range inner)
{
    // For an outer range {5, 3}, {7, 1} is inside, {7, 2} ends too late at 9, and the empty {8, 0}
    // fails the strict start test.
    return inner.location >= outer.location && inner.location < outer.end() && inner.end() <= outer.end();
}

namespace QVXMLStorageSupport {

// By the kind the element gives itself: a flow asks this of every node it meets, and a failing
// dynamic_cast walks the node's whole class chain.
QVXMLStorageElement* storageElement(QVXMLNode* node)
{
    // The static cast is unchecked, so no class outside QVXMLStorageElement may answer this client
    // kind.
    return node && node->clientKind() == QVXMLStorageElement::ClientKind ? static_cast<QVXMLStorageElement*>(node) : nullptr;
}

const QVXMLStorageElement* storageElement(const QVXMLNode* node)
{
    return node && node->clientKind() == QVXMLStorageElement::ClientKind ? static_cast<const QVXMLStorageElement*>(node) : nullptr;
}

QVXMLText* textNode(QVXMLNode* node)
{
    if (!node || node->nodeType() != XML_TEXT_NODE)
        return nullptr;
    // Text nodes are wrapped as QVXMLText itself: its exact type spares the cast its walk.
    if (typeid(*node) == typeid(QVXMLText))
        return static_cast<QVXMLText*>(node);
    // Still accepts a wrapper of a class derived from QVXMLText; any other wrapper gives null.
    return dynamic_cast<QVXMLText*>(node);
}

bool isXHTMLElement(const xmlNode* node, const char* localName)
{
    // The namespace is matched by its address, so the prefix used in the markup does not matter;
    // an element without a namespace never matches.
    return node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, BAD_CAST "http://www.w3.org/1999/xhtml")
        && xmlStrEqual(node->name, BAD_CAST localName);
}

HeldChildren heldChildren(const QVXMLNode& parent)
{
    HeldChildren children;
    // Tree nodes without a wrapper are skipped, so the list can be shorter than the tree's own
    // child list.
    visitChildren(parent, false, [&](QVXMLNode& child) {
        children.append(qv::RefPtr<QVXMLNode>(&child));
        return true;
    });
    return children;
}

static QVXMLStorageElement* asStorageElement(QVXMLNode& node)
{
    return storageElement(&node);
}

// The location the node's kept range is relative to, when its parent is reflowing its children.
static qint64 flowingParentOrigin(const QVXMLNode& node)
{
    const xmlNode* tree = node.xmlNode();
    const QVXMLStorageElement* parent = tree ? storageElement(QVXMLWrapperOf(tree->parent)) : nullptr;
    return parent ? parent->childrenOrigin() : qv::NotFound;
}

qv::Range rangeInFlow(const QVXMLNode& node)
{
    const qint64 origin = flowingParentOrigin(node);
    if (origin == qv::NotFound)
        return node.range();
    return childRange(node, origin);
}

void setRangeInFlow(QVXMLNode& node, qv::Range range)
{
    // With the parent at 100, a child at {112, 5} is kept as {12, 5}. A qv::NotFound location must
    // bypass the subtraction, or it would turn into an ordinary-looking number and the node would
    // seem to be in the flow.
    const qint64 origin = flowingParentOrigin(node);
    if (origin == qv::NotFound || range.location == qv::NotFound)
        node.setRange(range);
    else
        node.setRangeInParent({ range.location - origin, range.length });
}

qint64 startParagraphInFlow(QVXMLNode& element, qv::MutableAttributedString& storage, qint64 location, bool& hasNewline)
{
    // Set before the newline goes in, so the newline belongs to this element and not to the text
    // before it: at location 12 after a letter, the element starts at 12 and its content at 13.
    // The length stays the old one here.
    setRangeInFlow(element, { location, element.rangeInParent().length });
    if (location == 0 || storage.string().at(location - 1) == u'\n')
        return location;
    storage.replaceCharactersInRange({ location, 0 }, QStringLiteral("\n"));
    hasNewline = true;
    return location + 1;
}

bool isInserted(const QVXMLNode& node)
{
    if (auto* element = storageElement(&node))
        return element->isInserted();
    return node.rangeInParent().location != qv::NotFound;
}

qint64 insertIntoFlow(QVXMLNode& node, qv::MutableAttributedString& storage, qint64 location)
{
    if (QVXMLStorageElement* element = asStorageElement(node))
        return element->insertIntoFlow(storage, location);
    QVXMLText* text = textNode(&node);
    // A text already in the flow gets `location` back, not its end, which is why `reflow` handles
    // kept ranges before calling this.
    if (!text || node.rangeInParent().location != qv::NotFound)
        return location;
    text->normalizeContent();
    const xmlNode* tree = text->xmlNode();
    // An empty text leaves without a range; `reflow` then gives it one of length 0.
    if (!tree || !tree->content || !*tree->content)
        return location;
    qv::ValueDictionary attributes;
    QVXMLStorageElement* parent = storageElement(QVXMLWrapperOf(tree->parent));
    if (parent) {
        attributes = parent->styleAttributes();
        if (parent->marksDefaultText())
            attributes.insert(QVXMLStorageElement::DefaultTextAttributeName, true);
    }
    // Showing a sheet appends every text to the gathered text: straight from the node's UTF-8.
    QVXMLStorageDocument* document = parent ? parent->storageDocument() : nullptr;
    QVGatheredText* gathered = document ? document->gatheredText() : nullptr;
    // Appending fits only when the text goes at the very end of the gathered text; elsewhere the
    // general insertion below is used. The length is taken from the append, since ranges count
    // UTF-16 units: "é" is two bytes here but one unit.
    if (gathered == &storage && location == gathered->length()) {
        const qint64 length = gathered->appendUTF8(reinterpret_cast<const char*>(tree->content), attributes);
        setRangeInFlow(node, { location, length });
        return location + length;
    }
    const QString string = text->string();
    setRangeInFlow(node, { location, string.size() });
    storage.replaceCharactersInRange({ location, 0 }, string, attributes);
    return location + string.size();
}

void removeFromFlow(QVXMLNode& node, qv::MutableAttributedString& storage, qint64 location)
{
    if (QVXMLStorageElement* element = asStorageElement(node)) {
        element->removeFromFlow(storage, location);
        return;
    }
    // The node's range supplies only the length; the characters are deleted at the `location`
    // passed in.
    const qv::Range range = node.range();
    if (range.location == qv::NotFound)
        return;
    if (range.length != 0)
        storage.deleteCharactersInRange({ location, range.length });
    node.setRange({ qv::NotFound, range.length });
}

qint64 reflow(QVXMLNode& node, qv::MutableAttributedString& storage, qint64 location)
{
    if (QVXMLStorageElement* element = asStorageElement(node))
        return element->reflow(storage, location);
    // A range's length and whether it is in the flow read the same relative to the parent, without a
    // walk up the tree.
    const qv::Range kept = node.rangeInParent();
    // Only the location is rewritten and the storage is not touched, so what the user typed into
    // this text survives the reflow.
    if (kept.location != qv::NotFound) {
        setRangeInFlow(node, { location, kept.length });
        return location + kept.length;
    }
    // A text inserted has its range; anything else enters with an empty one.
    const qint64 end = insertIntoFlow(node, storage, location);
    // Comments, empty texts and the like inserted nothing, so `end` equals `location` and they get
    // length 0. Without a range they would count as not inserted and be tried again at every
    // reflow.
    if (node.rangeInParent().location == qv::NotFound)
        setRangeInFlow(node, { location, end - location });
    return end;
}

void willRemoveFromFlow(QVXMLNode& node, qv::MutableAttributedString& storage)
{
    if (QVXMLStorageElement* element = asStorageElement(node))
        element->willRemoveFromFlow(storage);
}

void didRemoveFromFlow(QVXMLNode& node, qv::MutableAttributedString& storage)
{
    if (QVXMLStorageElement* element = asStorageElement(node)) {
        element->didRemoveFromFlow(storage);
        return;
    }
    // Only forgets the place; unlike `removeFromFlow`, it deletes no characters.
    node.setRange({ qv::NotFound, node.range().length });
}

void applyEditToOwnRange(QVXMLNode& node, qv::Range replaced, qint64 change)
{
    const qv::Range own = node.range();
    if (own.location == qv::NotFound)
        return;
    // The node {10, 5} with {12, 2} replaced and a change of 3 becomes {10, 8}. An insertion at 15
    // is not inside it, as the end is exclusive; a non-empty sibling starting at 15 takes it and
    // grows instead.
    if (own.location <= replaced.location && replaced.location < own.end() && replaced.end() <= own.end()) {
        node.setRange({ own.location, own.length + change });
        return;
    }
    const bool intersects = std::min(own.end(), replaced.end()) > std::max(own.location, replaced.location);
    // A node at {20, 4} moves to {23, 4} for that same edit. An empty node right at an insertion
    // point also lands here, so it moves behind the new characters.
    if (!intersects && own.location >= replaced.end()) {
        node.setRange({ own.location + change, own.length });
        return;
    }
    // A straddling edit with a change of 0 moves no characters, so the range stays right and
    // nothing is logged.
    if (intersects && change != 0)
        qWarning("WARNING: edited range spans multiple elements");
}

void updateRange(QVXMLNode& node, qv::Range replaced, qint64 change)
{
    if (QVXMLStorageElement* element = asStorageElement(node)) {
        element->updateRange(replaced, change);
        return;
    }
    applyEditToOwnRange(node, replaced, change);
}

qv::RefPtr<QVXMLNode> nodeContainingLocation(QVXMLNode& node, qint64 location)
{
    if (QVXMLStorageElement* element = asStorageElement(node))
        return element->nodeContainingLocation(location);
    const qv::Range range = node.range();
    // The location is tested first because a removed node keeps its length beside qv::NotFound.
    if (range.location == qv::NotFound || !range.contains(location))
        return nullptr;
    return qv::RefPtr<QVXMLNode>(&node);
}

qv::RefPtr<QVXMLNode> nodeContainingRange(QVXMLNode& node, qv::Range range)
{
    if (QVXMLStorageElement* element = asStorageElement(node))
        return element->nodeContainingRange(range);
    const qv::Range own = node.range();
    // For a text at {10, 5}, an empty range at 10 finds the node, while one at 15 does not.
    if (own.location == qv::NotFound || !RangeContainsRange(own, range))
        return nullptr;
    return qv::RefPtr<QVXMLNode>(&node);
}

} // namespace QVXMLStorageSupport
