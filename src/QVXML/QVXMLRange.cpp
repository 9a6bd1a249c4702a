/*
 * Holds two boundary points, start and end, each a container with an offset, and keeps them valid
 * while the document's tree changes. setStart and setEnd are where callers' points enter: they
 * check the document, keep start at or before end, and register the range as a listener.
 * Comparison, selection tests, deletion and text extraction all rest on compareContainer. Mutating
 * methods change the tree through the nodes; the resulting events come back through handleEvent,
 * which moves the points in the middle of the operation. Such methods therefore keep local
 * references and offsets wherever they need the position from before a change.
 */
#include "QVXML/QVXMLRange.h"

#include "QVXML/QVXMLCharacterData.h"
#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLNode.h"

#include "platform/foundation/Exception.h"

using qv::Ref;
using qv::RefPtr;

namespace {

// Declared noreturn, so callers can leave out a return after it, as the default case of
// compareToRange does.
[[noreturn]] void programmingError(const QString& reason)
{
    qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), reason);
}

bool isCharacterData(const QVXMLNode& node)
{
    const quint16 type = node.nodeType();
    return type == XML_TEXT_NODE || type == XML_CDATA_SECTION_NODE || type == XML_COMMENT_NODE;
}

bool isText(const QVXMLNode* node)
{
    return node && node->nodeType() == XML_TEXT_NODE;
}

// Raises when the wrapper's class doesn't match, so callers test the node type first. The result
// refers to the node itself and holds no reference on it.
QVXMLCharacterData& characterData(QVXMLNode& node)
{
    auto* data = dynamic_cast<QVXMLCharacterData*>(&node);
    if (!data)
        programmingError(QStringLiteral("Internal error"));
    return *data;
}

// A node that isn't a child of `parent` yields 0, the same as the first child, so the caller must
// pass the node's real parent while the node is still linked there.
quint64 indexInParent(const QVXMLNode& node, const QVXMLNode& parent)
{
    const qint64 index = parent.indexOfChild(&node);
    return index == qv::NotFound ? 0 : quint64(index);
}

} // namespace

QVXMLRange::QVXMLRange() = default;

QVXMLRange::~QVXMLRange()
{
    removeListeners();
}

// Start is set first, so when the points come in the wrong order, setEnd pulls the start along:
// offsets 4 and 2 in one container give a range collapsed at 2.
Ref<QVXMLRange> QVXMLRange::rangeWithStartContainer(QVXMLNode& start, quint64 startOffset, QVXMLNode& end, quint64 endOffset)
{
    Ref<QVXMLRange> range = qv::make<QVXMLRange>();
    range->setStart(&start, startOffset);
    range->setEnd(&end, endOffset);
    return range;
}

Ref<QVXMLRange> QVXMLRange::rangeWithContainer(QVXMLNode& container, quint64 offset)
{
    return rangeWithStartContainer(container, offset, container, offset);
}

RefPtr<QVXMLRange> QVXMLRange::rangeWithNode(QVXMLNode& node)
{
    RefPtr<QVXMLNode> parent = node.parentNode();
    if (!parent)
        return nullptr;
    // One child wide: the third child gives the points 2 and 3 in the parent.
    const quint64 index = indexInParent(node, *parent);
    return RefPtr<QVXMLRange>(rangeWithStartContainer(*parent, index, *parent, index + 1));
}

// Compares the stored points, not the places they denote: offset 0 of a first text child and
// offset 0 of its parent have no content between them, yet do not count as collapsed. A range
// without boundaries counts as collapsed.
bool QVXMLRange::collapsed() const
{
    return m_startContainer == m_endContainer && m_startOffset == m_endOffset;
}

// The result can be a boundary container itself, even a text node when both points lie in it. None
// while either boundary is unset.
RefPtr<QVXMLNode> QVXMLRange::commonAncestorContainer() const
{
    if (!m_startContainer || !m_endContainer)
        return nullptr;
    if (m_startContainer == m_endContainer)
        return m_startContainer;
    return m_startContainer->commonAncestorWithNode(m_endContainer.get());
}

// Orders two points in document order. Both containers must be set and belong to one tree,
// otherwise it raises. It returns 0 only for the same container and offset; points in different
// containers always come out as before or after.
int QVXMLRange::compareContainer(QVXMLNode* a, quint64 offsetA, QVXMLNode* b, quint64 offsetB)
{
    if (!a)
        programmingError(QStringLiteral("containerA is nil in comparison"));
    if (!b)
        programmingError(QStringLiteral("containerB is nil in comparison"));
    if (a == b)
        return offsetA < offsetB ? -1 : offsetA == offsetB ? 0
                                                           : 1;
    // `b` lies inside child i of `a`, and the point in `a` comes after that child only when its
    // offset exceeds i. With b inside child 1, offset 2 in `a` is after b's point (1), while
    // offset 1 is before it (-1).
    if (a->isAncestorOfNode(b)) {
        const quint64 i = indexInParent(*a->childAncestorOfNode(b), *a);
        return i < offsetA ? 1 : -1;
    }
    // The mirror case: `a` lies inside child j of `b`, so an offset of j + 1 or more in `b` comes
    // after every point in `a`.
    if (b->isAncestorOfNode(a)) {
        const quint64 j = indexInParent(*b->childAncestorOfNode(a), *b);
        return j < offsetB ? -1 : 1;
    }
    // Neither contains the other, so the offsets no longer matter: the order of the two branches
    // below the common ancestor decides.
    RefPtr<QVXMLNode> common = a->commonAncestorWithNode(b);
    if (!common)
        programmingError(QStringLiteral("Nodes have no common ancestor!"));
    const quint64 indexA = indexInParent(*common->childAncestorOfNode(a), *common);
    const quint64 indexB = indexInParent(*common->childAncestorOfNode(b), *common);
    return indexA < indexB ? -1 : 1;
}

// The first word of the constant names the point of this range, the second that of `other`.
// StartToEnd called with the range itself thus compares its own start with its own end, and 1
// means they are out of order.
int QVXMLRange::compareToRange(const QVXMLRange& other, int how) const
{
    switch (how) {
    case StartToStart:
        return compareContainer(m_startContainer.get(), m_startOffset, other.m_startContainer.get(), other.m_startOffset);
    case StartToEnd:
        return compareContainer(m_startContainer.get(), m_startOffset, other.m_endContainer.get(), other.m_endOffset);
    case EndToEnd:
        return compareContainer(m_endContainer.get(), m_endOffset, other.m_endContainer.get(), other.m_endOffset);
    case EndToStart:
        return compareContainer(m_endContainer.get(), m_endOffset, other.m_startContainer.get(), other.m_startOffset);
    default:
        programmingError(QStringLiteral("Invalid comparison constant"));
    }
}

bool QVXMLRange::isEqualToRange(const QVXMLRange& other) const
{
    return m_startContainer == other.m_startContainer && m_startOffset == other.m_startOffset
        && m_endContainer == other.m_endContainer && m_endOffset == other.m_endOffset;
}

// Moving the start past the end drags the end along: a range 2 to 5 in one container whose start
// is set to 7 becomes 7 to 7. Nothing is checked until both boundaries exist, so a new range can
// be built one point at a time.
void QVXMLRange::setStart(QVXMLNode* container, quint64 offset)
{
    if (!container)
        removeListeners();
    m_startContainer = qv::RefPtr<QVXMLNode>(container);
    m_startOffset = offset;
    if (m_startContainer && m_endContainer) {
        if (m_startContainer->ownerDocument() != m_endContainer->ownerDocument())
            programmingError(QStringLiteral("Range endpoints must be in the same document"));
        if (compareToRange(*this, StartToEnd) == 1) {
            m_endContainer = m_startContainer;
            m_endOffset = m_startOffset;
        }
    }
    addListeners();
}

// The mirror of setStart: an end placed before the start pulls the start back to it, so 2 to 5
// with the end set to 1 becomes 1 to 1.
void QVXMLRange::setEnd(QVXMLNode* container, quint64 offset)
{
    if (!container)
        removeListeners();
    m_endContainer = qv::RefPtr<QVXMLNode>(container);
    m_endOffset = offset;
    if (m_startContainer && m_endContainer) {
        if (m_startContainer->ownerDocument() != m_endContainer->ownerDocument())
            programmingError(QStringLiteral("Range endpoints must be in the same document"));
        if (compareToRange(*this, StartToEnd) == 1) {
            m_startContainer = m_endContainer;
            m_startOffset = m_endOffset;
        }
    }
    addListeners();
}

void QVXMLRange::setStartBefore(QVXMLNode& node)
{
    if (m_detached)
        programmingError(QStringLiteral("Can't modify a detached QVXMLRange"));
    RefPtr<QVXMLNode> parent = node.parentNode();
    if (!parent)
        programmingError(QStringLiteral("Can't set start before a node not in a tree"));
    // The offset counts the children before the node, so for the third child this gives 2, and
    // setStartAfter gives 3.
    setStart(parent.get(), indexInParent(node, *parent));
}

void QVXMLRange::setStartAfter(QVXMLNode& node)
{
    if (m_detached)
        programmingError(QStringLiteral("Can't modify a detached QVXMLRange"));
    RefPtr<QVXMLNode> parent = node.parentNode();
    if (!parent)
        programmingError(QStringLiteral("Can't set start after a node not in a tree"));
    setStart(parent.get(), indexInParent(node, *parent) + 1);
}

void QVXMLRange::setEndBefore(QVXMLNode& node)
{
    if (m_detached)
        programmingError(QStringLiteral("Can't modify a detached QVXMLRange"));
    RefPtr<QVXMLNode> parent = node.parentNode();
    if (!parent)
        programmingError(QStringLiteral("Can't set end before a node not in a tree"));
    setEnd(parent.get(), indexInParent(node, *parent));
}

void QVXMLRange::setEndAfter(QVXMLNode& node)
{
    if (m_detached)
        programmingError(QStringLiteral("Can't modify a detached QVXMLRange"));
    RefPtr<QVXMLNode> parent = node.parentNode();
    if (!parent)
        programmingError(QStringLiteral("Can't set end after a node not in a tree"));
    setEnd(parent.get(), indexInParent(node, *parent) + 1);
}

// Both points become identical, so the order check in setEnd compares equal and leaves the start
// alone.
void QVXMLRange::collapseToStart()
{
    setEnd(m_startContainer.get(), m_startOffset);
}

void QVXMLRange::collapseToEnd()
{
    setStart(m_endContainer.get(), m_endOffset);
}

// setStartBefore still sees the old end: it must be in the node's document, and it is pulled along
// if it now precedes the start. setEndAfter then puts the end in its final place.
void QVXMLRange::selectNode(QVXMLNode& node)
{
    setStartBefore(node);
    setEndAfter(node);
}

void QVXMLRange::selectNodeContents(QVXMLNode& node)
{
    setStart(&node, 0);
    setEnd(&node, lengthOfContainer(node));
}

// The largest offset a point in this container can have: 3 for the text "abc", 2 for an element
// with two children.
quint64 QVXMLRange::lengthOfContainer(const QVXMLNode& node)
{
    if (isCharacterData(node))
        return quint64(node.nodeValue().size());
    return node.numberOfChildren();
}

bool QVXMLRange::intersectsRange(const QVXMLRange& other, QVXMLRange* intersection) const
{
    // Both comparisons are strict, which keeps touching ranges apart: for 1 to 3 and 3 to 5 in one
    // container, end against start gives 0, not 1.
    const bool intersects = compareToRange(other, EndToStart) == 1 && compareToRange(other, StartToEnd) == -1;
    if (intersects && intersection) {
        // The overlap runs from the later start to the earlier end: 1 to 4 and 2 to 6 give 2 to 4.
        // All four values are read before `intersection` changes, so it may be one of the two
        // ranges.
        const bool otherStartsLater = compareToRange(other, StartToStart) == -1;
        const bool otherEndsEarlier = compareToRange(other, EndToEnd) == 1;
        QVXMLNode* start = otherStartsLater ? other.m_startContainer.get() : m_startContainer.get();
        const quint64 startOffset = otherStartsLater ? other.m_startOffset : m_startOffset;
        QVXMLNode* end = otherEndsEarlier ? other.m_endContainer.get() : m_endContainer.get();
        const quint64 endOffset = otherEndsEarlier ? other.m_endOffset : m_endOffset;
        // Keep both containers alive while the boundaries move.
        RefPtr<QVXMLNode> keepStart(start);
        RefPtr<QVXMLNode> keepEnd(end);
        intersection->setStart(start, startOffset);
        intersection->setEnd(end, endOffset);
    }
    return intersects;
}

// Tests the range against the points just before and just after the node in its parent. A boundary
// inside the node, even at its very beginning or end, makes the selection partial, because such a
// point lies strictly between those two. `isPartialSelection` is written only when the result is
// true.
bool QVXMLRange::selectsNode(QVXMLNode& node, bool* isPartialSelection) const
{
    RefPtr<QVXMLNode> parent = node.parentNode();
    if (!parent || !m_startContainer || !m_endContainer)
        return false;
    const quint64 index = indexInParent(node, *parent);
    // The node's own range, compared point by point without making a listening range.
    const bool endsAfterStart = compareContainer(m_endContainer.get(), m_endOffset, parent.get(), index) == 1;
    const bool startsBeforeEnd = compareContainer(m_startContainer.get(), m_startOffset, parent.get(), index + 1) == -1;
    const bool intersects = endsAfterStart && startsBeforeEnd;
    if (intersects && isPartialSelection) {
        const bool coversStart = compareContainer(m_startContainer.get(), m_startOffset, parent.get(), index) <= 0;
        const bool coversEnd = compareContainer(m_endContainer.get(), m_endOffset, parent.get(), index + 1) >= 0;
        *isPartialSelection = !(coversStart && coversEnd);
    }
    return intersects;
}

// Picks where a walk over the children of `node` begins: at the start offset, at the child that
// holds the start, or at the first child when the start lies outside `node`. None when the start
// offset is behind the last child. With `strict`, the last case is accepted only if the end lies
// in `node`, as deletion descends only into partly selected nodes; text extraction also enters
// fully selected ones.
RefPtr<QVXMLNode> QVXMLRange::firstCandidateChild(QVXMLNode& node, bool strict) const
{
    if (&node == m_startContainer.get())
        return node.childAtIndex(m_startOffset);
    if (node.isAncestorOfNode(m_startContainer.get()))
        return node.childAncestorOfNode(m_startContainer.get());
    if (strict && &node != m_endContainer.get() && !node.isAncestorOfNode(m_endContainer.get()))
        programmingError(QStringLiteral("Internal error"));
    return node.firstChild();
}

// Recursive part of deleteContents. Fully selected children are removed whole; partly selected
// ones are entered, so the nodes that hold a boundary stay in the tree, possibly emptied.
void QVXMLRange::removeSelectedComponentsOfNode(QVXMLNode& node)
{
    Ref<QVXMLNode> keep(node);
    if (node.nodeType() == XML_TEXT_NODE || node.nodeType() == XML_CDATA_SECTION_NODE) {
        QVXMLCharacterData& data = characterData(node);
        const qint64 length = data.length();
        if (&node == m_startContainer.get()) {
            // Offsets are clamped to the current length, so a point behind the end of the text
            // deletes nothing extra. In "hello" with start 1 and end 3 in the same node, "el"
            // goes.
            const qint64 from = qMin(qint64(m_startOffset), length);
            const qint64 to = &node == m_endContainer.get() ? qMin(qint64(m_endOffset), length) : length;
            if (to > from)
                data.deleteCharactersInRange(qv::Range { from, to - from });
        } else if (&node == m_endContainer.get()) {
            const qint64 to = qMin(qint64(m_endOffset), length);
            if (to > 0)
                data.deleteCharactersInRange(qv::Range { 0, to });
        } else if (RefPtr<QVXMLNode> parent = node.parentNode()) {
            parent->removeChild(node);
        }
        return;
    }
    if (node.nodeType() != XML_ELEMENT_NODE && node.nodeType() != XML_DOCUMENT_NODE)
        programmingError(QStringLiteral("Internal error"));
    RefPtr<QVXMLNode> child = firstCandidateChild(node, true);
    // The selection is tested against the live points, which handleEvent shifts on each removal.
    // For children 1 to 3 of one container, removing child 1 turns the end into 2; the next child
    // now has index 1 and goes too, the end becomes 1, and the child after it fails the test.
    while (child) {
        bool partial = false;
        if (!selectsNode(*child, &partial))
            break;
        // Read before the change, because a removed child no longer leads to its sibling.
        RefPtr<QVXMLNode> following = child->nextSibling();
        if (partial)
            removeSelectedComponentsOfNode(*child);
        else
            node.removeChild(*child);
        child = following;
    }
}

void QVXMLRange::deleteContents()
{
    RefPtr<QVXMLNode> common = commonAncestorContainer();
    if (!common)
        return;
    removeSelectedComponentsOfNode(*common);
    // Local references, because removing the end node below makes handleEvent move m_endContainer
    // to the parent.
    RefPtr<QVXMLNode> start = m_startContainer;
    RefPtr<QVXMLNode> end = m_endContainer;
    // Once the nodes between them are gone, the two cut texts can be neighbours; they are joined
    // into the start node. The string is appended before the end node is removed.
    if (isText(start.get()) && isText(end.get()) && start->nextSibling() == end) {
        characterData(*start).appendString(characterData(*end).string());
        if (RefPtr<QVXMLNode> parent = end->parentNode())
            parent->removeChild(*end);
    }
    if (m_shouldMergeAfterDelete)
        mergeAfterDelete();
    else
        collapseAfterDelete();
}

// Puts the range at one point between the remains of the two sides. With the start in a first
// paragraph and the end in a second one under a common body, it ends up in the body, right behind
// the first paragraph.
void QVXMLRange::collapseAfterDelete()
{
    if (collapsed())
        return;
    RefPtr<QVXMLNode> common = commonAncestorContainer();
    RefPtr<QVXMLNode> start = m_startContainer;
    RefPtr<QVXMLNode> end = m_endContainer;
    if (start == end)
        programmingError(QStringLiteral("Internal error"));
    // The highest node from `from` up to just below the common ancestor that is neither `other` nor one
    // of its ancestors.
    auto highest = [&common](const RefPtr<QVXMLNode>& from, const RefPtr<QVXMLNode>& other) {
        RefPtr<QVXMLNode> found;
        for (RefPtr<QVXMLNode> node = from; node && node != common; node = node->parentNode()) {
            if (node != other && !node->isAncestorOfNode(other.get()))
                found = node;
        }
        return found;
    };
    if (start != common) {
        if (RefPtr<QVXMLNode> node = highest(start, end)) {
            selectNode(*node);
            collapseToEnd();
            return;
        }
    }
    // Reached when the start side offers no node, for instance because the start container is the
    // common ancestor; the point then goes just before the topmost node of the end side.
    if (end != common) {
        if (RefPtr<QVXMLNode> node = highest(end, start)) {
            selectNode(*node);
            collapseToStart();
            return;
        }
    }
    collapseToStart();
}

// Joins the two branches the deletion left, from the bottom up to just below the common ancestor,
// moving content from the end side to the start side.
void QVXMLRange::mergeAfterDelete()
{
    RefPtr<QVXMLNode> start = m_startContainer;
    RefPtr<QVXMLNode> end = m_endContainer;
    if (!start || !end || start == end)
        return;
    RefPtr<QVXMLNode> common = commonAncestorContainer();
    RefPtr<QVXMLNode> p = isText(start.get()) ? start->parentNode() : start;
    RefPtr<QVXMLNode> q = isText(end.get()) ? end->parentNode() : end;
    if (!p || !q)
        return;
    // Both sides are raised to the same depth, so that they climb in step and arrive below the
    // common ancestor together. With depths 5 and 3, the first climbs two levels.
    while (p->depth() > q->depth())
        p = p->parentNode();
    while (q->depth() > p->depth())
        q = q->parentNode();
    // Two sides that are one node have nothing to merge (moving a node's children into itself).
    while (p && q && p != common && p != q) {
        // The parents are read first, since removing `q` cuts its link upwards. For div1/p1 and
        // div2/p2 under one body, p1 takes the children of p2 and p2 goes; then div1 takes what is
        // left in div2 and div2 goes; the body ends the loop.
        RefPtr<QVXMLNode> pParent = p->parentNode();
        RefPtr<QVXMLNode> qParent = q->parentNode();
        p->appendChildrenFromNode(*q);
        if (qParent)
            qParent->removeChild(*q);
        if (!pParent || pParent == common)
            break;
        p = pParent;
        q = qParent;
    }
}

void QVXMLRange::insertNode(QVXMLNode& node)
{
    Ref<QVXMLNode> keep(node);
    RefPtr<QVXMLNode> start = m_startContainer;
    if (!start)
        return;
    if (isText(start.get())) {
        // Text put into text is merged as characters, so the tree gains no node and the caller's
        // node itself is not inserted.
        if (isText(&node)) {
            characterData(*start).insertString(characterData(node).string(), qint64(m_startOffset));
            return;
        }
        // Any other node needs a gap: the text is split at the offset and the node goes before the
        // second half. Without a parent or a second half, nothing is inserted.
        RefPtr<QVXMLNode> parent = start->parentNode();
        RefPtr<QVXMLNode> second = start->splitAtIndex(m_startOffset);
        if (parent && second)
            parent->insertChild(node, second.get());
        return;
    }
    // None when the offset is behind the last child; insertChild then gets a null pointer instead
    // of a sibling.
    RefPtr<QVXMLNode> before = start->childAtIndex(m_startOffset);
    start->insertChild(node, before.get());
}

void QVXMLRange::insertString(const QString& string)
{
    if (!isText(m_startContainer.get()))
        programmingError(QStringLiteral("insertString - start point not a text node"));
    characterData(*m_startContainer).insertString(string, qint64(m_startOffset));
}

// Splits every level from the range's point up to, but not including, `node`. For the text "abcd"
// at offset 2 in a p under the div `node`, the text becomes "ab" and "cd", then the p is split at
// 1 into two, and the div stays whole.
void QVXMLRange::splitBelowNode(QVXMLNode& node)
{
    if (!collapsed())
        programmingError(QStringLiteral("Range must be collapsed to split"));
    if (!node.isAncestorOfNode(m_startContainer.get()))
        programmingError(QStringLiteral("Node must be an ancestor of the range point"));
    // The walk uses its own container and offset, since events raised by the splits may move the
    // range's points.
    RefPtr<QVXMLNode> container = m_startContainer;
    quint64 offset = m_startOffset;
    for (;;) {
        RefPtr<QVXMLNode> parent = container->parentNode();
        RefPtr<QVXMLNode> second = container->splitAtIndex(offset);
        if (!parent || !second)
            return;
        // The second half's index is the offset at which the parent has to be split next, so that
        // everything from it onwards moves to the new sibling.
        offset = indexInParent(*second, *parent);
        if (parent.get() == &node)
            return;
        container = parent;
    }
}

// The copy follows the document by itself: it registers its own listener and starts with no
// remembered event. The flags are set after the points.
Ref<QVXMLRange> QVXMLRange::copyRange() const
{
    Ref<QVXMLRange> copy = qv::make<QVXMLRange>();
    copy->setStart(m_startContainer.get(), m_startOffset);
    copy->setEnd(m_endContainer.get(), m_endOffset);
    copy->m_detached = m_detached;
    copy->m_shouldMergeAfterDelete = m_shouldMergeAfterDelete;
    return copy;
}

// Only text nodes add characters, cut at a boundary that lies in them; other nodes merely pass the
// walk on to their children. The loop ends at the first child outside the range, since the later
// ones lie outside as well.
void QVXMLRange::appendContentFromNode(QVXMLNode& node, QString& into) const
{
    if (node.nodeType() == XML_TEXT_NODE) {
        const QString text = node.nodeValue();
        const qint64 from = &node == m_startContainer.get() ? qMin(qint64(m_startOffset), text.size()) : 0;
        const qint64 to = &node == m_endContainer.get() ? qMin(qint64(m_endOffset), text.size()) : text.size();
        if (to > from)
            into += text.mid(from, to - from);
        return;
    }
    for (RefPtr<QVXMLNode> child = firstCandidateChild(node, false); child; child = child->nextSibling()) {
        if (!selectsNode(*child))
            break;
        appendContentFromNode(*child, into);
    }
}

QString QVXMLRange::toString() const
{
    QString text;
    if (RefPtr<QVXMLNode> common = commonAncestorContainer())
        appendContentFromNode(*common, text);
    return text;
}

QString QVXMLRange::description() const
{
    auto describe = [](const QVXMLNode* node) { return node ? node->printDescription() : QStringLiteral("(null)"); };
    return QStringLiteral("QVXMLRange %1 (%2 [%3] - %4 [%5]")
        .arg(quintptr(this), 0, 16)
        .arg(describe(m_startContainer.get()))
        .arg(m_startOffset)
        .arg(describe(m_endContainer.get()))
        .arg(m_endOffset);
}

// Can be called repeatedly: m_isListening prevents a second registration. It does nothing without
// a start container or its document, so setStart and setEnd simply call it each time.
void QVXMLRange::addListeners()
{
    if (!m_shouldAddListeners || m_isListening || !m_startContainer)
        return;
    RefPtr<QVXMLDocument> document = m_startContainer->ownerDocument();
    if (!document)
        return;
    document->addListener(this, QVXMLNodeInsertedEvent | QVXMLNodeRemovedEvent | QVXMLCharacterDataModifiedEvent, true);
    // Remembered so that removeListeners reaches the document the range registered with, even if
    // the start container has changed since.
    m_listeningDocument = document;
    m_isListening = true;
}

void QVXMLRange::removeListeners()
{
    if (!m_isListening)
        return;
    // The reference is weak, so the document may already be gone; the state is reset either way.
    if (RefPtr<QVXMLDocument> document = m_listeningDocument.strong())
        document->removeListener(this, QVXMLNodeInsertedEvent | QVXMLNodeRemovedEvent | QVXMLCharacterDataModifiedEvent, true);
    m_listeningDocument = nullptr;
    m_isListening = false;
}

// Expects the child to be in the tree already, as its index is read from the parent. Called once
// per boundary.
void QVXMLRange::adjustForInsertion(QVXMLNode& child, QVXMLNode& parent, bool start)
{
    RefPtr<QVXMLNode>& container = start ? m_startContainer : m_endContainer;
    quint64& offset = start ? m_startOffset : m_endOffset;
    const quint64 clip = start ? m_lastEventStartClip : m_lastEventEndClip;
    // A text split: the characters after the split point moved into the new node, so the boundary follows
    // them and stays at the same character.
    RefPtr<QVXMLNode> previous = child.previousSibling();
    if (m_lastEventID == QVXMLCharacterDataModifiedEvent && previous && previous.get() == m_lastEventTarget
        && previous == container && clip != 0) {
        // `clip` is the number of characters between the boundary and the end of the cut text.
        // With "abcdef" split at 2 and a boundary at 5, the cut leaves clip 1; the new node "cdef"
        // has length 4, so the boundary lands at 3, still before the "f".
        const quint64 length = lengthOfContainer(child);
        container = RefPtr<QVXMLNode>(&child);
        offset = length >= clip ? length - clip : 0;
        return;
    }
    // Only a child inserted before the point shifts it: with offset 2, a child at index 1 gives 3,
    // while one at index 2 leaves the offset and comes to lie behind the point.
    if (container.get() == &parent && indexInParent(child, parent) < offset)
        offset += 1;
}

// Needs the child still linked in its parent, because its index is looked up there. A point inside
// the removed subtree moves to the place the child occupied; a point in the parent behind the
// child drops by one.
void QVXMLRange::adjustForRemoval(QVXMLNode& child, QVXMLNode& parent, bool start)
{
    RefPtr<QVXMLNode>& container = start ? m_startContainer : m_endContainer;
    quint64& offset = start ? m_startOffset : m_endOffset;
    const quint64 index = indexInParent(child, parent);
    if (container.get() == &parent && index < offset) {
        offset -= 1;
    } else if (container.get() == &child || child.isAncestorOfNode(container.get())) {
        container = RefPtr<QVXMLNode>(&parent);
        offset = index;
    }
}

// Changes the points directly, without setStart and setEnd, so no order or document check runs
// while the tree is changing. Events are ignored until both boundaries are set.
void QVXMLRange::handleEvent(QVXMLEvent& event)
{
    auto* mutation = dynamic_cast<QVXMLMutationEvent*>(&event);
    QVXMLNode* target = event.target();
    if (!mutation || !target || !m_startContainer || !m_endContainer)
        return;
    Ref<QVXMLRange> keepSelf(*this);
    switch (event.eventID()) {
    case QVXMLCharacterDataModifiedEvent: {
        const quint64 location = quint64(mutation->range().location);
        const quint64 length = quint64(mutation->range().length);
        const qint64 change = mutation->string().size() - qint64(length);
        // The clips describe only the latest text change, so each change starts them at zero.
        m_lastEventStartClip = 0;
        m_lastEventEndClip = 0;
        auto adjust = [&](RefPtr<QVXMLNode>& container, quint64& offset, quint64& clip) {
            if (container.get() != target)
                return;
            // A point within the replaced characters falls back to their beginning, one behind
            // them shifts by the change in length, and one at or before `location` stays.
            // Replacing 3 characters at 2 with "x" moves 4 to 2 (clip 1) and 7 to 5, and leaves 2.
            // Text inserted exactly at a point therefore comes to lie behind it.
            if (location < offset && offset <= location + length) {
                clip = location + length - offset;
                offset = location;
            } else if (offset > location + length) {
                offset = quint64(qint64(offset) + change);
            }
        };
        adjust(m_startContainer, m_startOffset, m_lastEventStartClip);
        adjust(m_endContainer, m_endOffset, m_lastEventEndClip);
        break;
    }
    case QVXMLNodeInsertedEvent:
        if (QVXMLNode* parent = mutation->relatedNode()) {
            Ref<QVXMLNode> keepParent(*parent);
            adjustForInsertion(*target, *parent, true);
            adjustForInsertion(*target, *parent, false);
        }
        break;
    case QVXMLNodeRemovedEvent:
        if (QVXMLNode* parent = mutation->relatedNode()) {
            Ref<QVXMLNode> keepParent(*parent);
            adjustForRemoval(*target, *parent, true);
            adjustForRemoval(*target, *parent, false);
        }
        break;
    default:
        break;
    }
    // Stored after the handling, so adjustForInsertion sees the event before the current one; that
    // is how it recognizes a text change directly followed by the insertion of the split-off node.
    m_lastEventID = event.eventID();
    // A plain pointer without a reference: it may only be compared, not followed.
    m_lastEventTarget = target;
}
