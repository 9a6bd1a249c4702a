/*
 * Keeps an XML element and the stretch of a shared attributed string that shows it in step. Text
 * enters the string through reflow, which places the element's before content, its children and
 * its after content in that order and records the resulting range; m_isInserted tells whether the
 * element's own text is already there. Edits to the string come back through updateRange and
 * updateAttributeRanges, which grow, move or pass on to the children the edit reaches. Tree
 * changes made through insertChild, removeChild, removeChildren and setInnerXML alter the text
 * inside the document's editing bracket, but only once doLoad has run and a flow text exists;
 * before that they are plain tree operations. Style attributes start from the parent element's and
 * are kept per element and in a cache held by the document.
 */
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "QVAppKit/editors/sheets/QVCSSStyleManager.h"
#include "QVAppKit/editors/sheets/QVObjectElement.h"
#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"
#include "QVAppKit/editors/sheets/QVStyleAttributesCache.h"
#include "QVAppKit/editors/sheets/QVImageWellObjectElement.h"
#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"
#include "QVAppKit/editors/sheets/QVResourceObjectElement.h"
#include "QVAppKit/editors/sheets/QVTextAreaObjectElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "QVCSS/QVCSSStyle.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLText.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <QtDebug>

#include <typeinfo>
#include <utility>
#include <vector>

QVXMLStorageElement::QVXMLStorageElement(xmlNodePtr node)
    : QVXMLElement(node)
{
    // The kind tag lets code holding a bare node recognise this class by comparing a value, as
    // storageDocument() does for documents. The destructor clears it, so both constructors have to
    // set it.
    setClientKind(ClientKind);
}

QVXMLStorageElement::QVXMLStorageElement(const QString& qualifiedName, const QString& uri)
    : QVXMLElement(qualifiedName, uri)
{
    setClientKind(ClientKind);
}

// Every element asks this as it flows: read from the tree and told by the document's kind, without a
// reference taken or a dynamic_cast.
QVXMLStorageDocument* QVXMLStorageElement::storageDocument() const
{
    xmlNodePtr node = treeNode();
    QVXMLNode* document = node && node->doc ? QVXMLWrapperOf(node->doc) : nullptr;
    // Comparing the kind first is what makes the static_cast valid. The result is null for an
    // element without a tree node, for a node with no document, and for a document of another
    // kind, so callers have to test it.
    return document && document->clientKind() == QVXMLStorageDocument::ClientKind ? static_cast<QVXMLStorageDocument*>(document) : nullptr;
}

QVXMLStorage* QVXMLStorageElement::textStorage() const
{
    QVXMLStorageDocument* document = storageDocument();
    return document ? document->textStorage().get() : nullptr;
}

// A null result means the element has no text to keep up to date. The tree operations below take
// it as the signal to fall back to the plain QVXMLElement behaviour.
qv::MutableAttributedString* QVXMLStorageElement::flowText() const
{
    QVXMLStorageDocument* document = storageDocument();
    return document ? document->flowText() : nullptr;
}

// Runs `body` inside the owner document's editing bracket (when there is a document).
template<typename Body>
static void inEditingBracket(QVXMLStorageDocument* document, const Body& body)
{
    if (document)
        document->beginEditing();
    // beginEditing and endEditing must stay balanced, so an exception from the body closes the
    // bracket before it travels on. Without a document the body simply runs unbracketed.
    try {
        body();
    } catch (...) {
        if (document)
            document->endEditing();
        throw;
    }
    if (document)
        document->endEditing();
}

// Flow.

qint64 QVXMLStorageElement::insertOwnText(qv::MutableAttributedString& storage, qint64 location, const QString& text)
{
    if (text.isEmpty())
        return location;
    // The text carries this element's own style attributes, not those of whatever stands next to
    // it. The returned location lies just past the insertion, so calls can be chained: three
    // characters put in at 10 give 13.
    storage.replaceCharactersInRange({ location, 0 }, text, styleAttributes());
    return location + text.size();
}

// Only takes the text out. That leaves m_isInserted false, which is what makes the next reflow put
// the before and after content back in, built afresh from beforeContent() and afterContent().
void QVXMLStorageElement::reinsertIntoFlow()
{
    qv::MutableAttributedString* storage = flowText();
    QVXMLStorageDocument* document = storageDocument();
    if (!isInserted() || !storage || !document)
        return;
    inEditingBracket(document, [&] { removeFromFlow(*storage, range().location); });
}

// A forced page break is carried in the text as a form feed character. Removal and reflow never
// look at this string again but trust beforeContentLength(), so an override has to keep the two in
// agreement.
QString QVXMLStorageElement::beforeContent()
{
    qv::RefPtr<QVCSSStyle> computed = style();
    if (computed && computed->pageBreakBefore() == QVCSSPageBreakBeforeAlways)
        return QString(QChar(0x000C));
    return {};
}

QString QVXMLStorageElement::afterContent()
{
    qv::RefPtr<QVCSSStyle> computed = style();
    const bool breakAfter = computed && computed->pageBreakAfter() == QVCSSPageBreakAfterAlways;
    // A block ends with a newline, and a page break follows that newline: a block with a break
    // after it adds two characters, an inline element with one adds a single form feed, and an
    // inline element without one adds nothing. afterContentLength() must match whichever applies.
    if (m_isBlock)
        return breakAfter ? QStringLiteral("\n\f") : QStringLiteral("\n");
    return breakAfter ? QStringLiteral("\f") : QString();
}

qint64 QVXMLStorageElement::insertBeforeContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    return insertOwnText(storage, location, beforeContent());
}

qint64 QVXMLStorageElement::insertContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    // Each child returns the location after its own text, which becomes the next child's start, so
    // the children end up side by side in document order.
    for (const qv::Ref<QVXMLNode>& child : childNodes())
        location = QVXMLStorageSupport::insertIntoFlow(*child, storage, location);
    return location;
}

qint64 QVXMLStorageElement::insertAfterContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    return insertOwnText(storage, location, afterContent());
}

void QVXMLStorageElement::removeBeforeContentFromFlow(qv::MutableAttributedString& storage, qint64 location)
{
    if (const qint64 length = beforeContentLength())
        storage.deleteCharactersInRange({ location, length });
}

void QVXMLStorageElement::removeContentFromFlow(qv::MutableAttributedString& storage, qint64 location)
{
    // The same location serves for every child: once one child's text is deleted, the following
    // child's text has moved up to that place.
    for (const qv::Ref<QVXMLNode>& child : childNodes())
        QVXMLStorageSupport::removeFromFlow(*child, storage, location);
}

void QVXMLStorageElement::removeAfterContentFromFlow(qv::MutableAttributedString& storage, qint64 location)
{
    if (const qint64 length = afterContentLength())
        storage.deleteCharactersInRange({ location, length });
}

qint64 QVXMLStorageElement::insertIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    // A second call leaves the text alone and hands back the location it was given, not the end of
    // the element's existing text.
    if (!m_isInserted) {
        location = insertBeforeContentIntoFlow(storage, location);
        location = insertContentIntoFlow(storage, location);
        location = insertAfterContentIntoFlow(storage, location);
    }
    m_isInserted = true;
    return location;
}

void QVXMLStorageElement::removeFromFlow(qv::MutableAttributedString& storage, qint64 location)
{
    if (!m_isInserted)
        return;
    // The parts go front to back, each deletion drawing the rest up to the same location. For a
    // form feed, "abc" and a newline at 10, the form feed is deleted at 10, then "abc" at 10, then
    // the newline at 10. Another order would need other locations.
    removeBeforeContentFromFlow(storage, location);
    removeContentFromFlow(storage, location);
    removeAfterContentFromFlow(storage, location);
    m_isInserted = false;
}

qint64 QVXMLStorageElement::reflowStart(qv::MutableAttributedString& storage, qint64 location)
{
    // The location is final but the length is still the one from the last flow; reflowEnd corrects
    // it once the children's extent is known. The location has to be set first because
    // reflowChildren reads it as the origin for the children.
    QVXMLStorageSupport::setRangeInFlow(*this, { location, rangeInParent().length });
    // Text already in the storage is stepped over rather than inserted again, so repeating a
    // reflow does not duplicate the before content.
    if (m_isInserted)
        return location + beforeContentLength();
    return insertBeforeContentIntoFlow(storage, location);
}

qint64 QVXMLStorageElement::reflowChildren(qv::MutableAttributedString& storage, qint64 location)
{
    // The children find this element's location here instead of asking the ancestors, each of them
    // several times; it stays put while they flow (they change the text only after it).
    const qint64 outerOrigin = std::exchange(m_childrenOrigin, QVXMLStorageSupport::rangeInFlow(*this).location);
    try {
        for (const qv::RefPtr<QVXMLNode>& child : QVXMLStorageSupport::heldChildren(*this))
            location = QVXMLStorageSupport::reflow(*child, storage, location);
    } catch (...) {
        // The outer origin is put back on failure too; otherwise a later range lookup by a child
        // could start from an origin that no longer holds.
        m_childrenOrigin = outerOrigin;
        throw;
    }
    m_childrenOrigin = outerOrigin;
    return location;
}

qint64 QVXMLStorageElement::reflowEnd(qv::MutableAttributedString& storage, qint64 location)
{
    qint64 end = location;
    if (m_isInserted) {
        end += afterContentLength();
    } else {
        end = insertAfterContentIntoFlow(storage, location);
        m_isInserted = true;
    }
    // The start is read back from the range set by reflowStart, because the location passed in
    // here is already the end of the children's text.
    const qint64 start = QVXMLStorageSupport::rangeInFlow(*this).location;
    QVXMLStorageSupport::setRangeInFlow(*this, { start, end - start });
    return end;
}

// Runs the three phases, each starting where the previous one ended. For a block holding "abc"
// that is not yet inserted, at location 10 with no before content, the children start at 10 and
// end at 13, the newline takes the end to 14, and the recorded range becomes location 10, length
// 4.
qint64 QVXMLStorageElement::reflow(qv::MutableAttributedString& storage, qint64 location)
{
    qint64 end = location;
    inEditingBracket(storageDocument(), [&] {
        end = reflowStart(storage, location);
        end = reflowChildren(storage, end);
        end = reflowEnd(storage, end);
    });
    return end;
}

// First half of a removal in which the caller deletes the whole span at once. It runs while text
// and ranges are still in place, and deletes nothing itself; didRemoveFromFlow follows after the
// deletion.
void QVXMLStorageElement::willRemoveFromFlow(qv::MutableAttributedString& storage)
{
    for (const qv::Ref<QVXMLNode>& child : childNodes())
        QVXMLStorageSupport::willRemoveFromFlow(*child, storage);
}

void QVXMLStorageElement::didRemoveFromFlow(qv::MutableAttributedString& storage)
{
    for (const qv::Ref<QVXMLNode>& child : childNodes())
        QVXMLStorageSupport::didRemoveFromFlow(*child, storage);
    // The caller has deleted the before and after content along with everything else, so the flag
    // has to drop; if it stayed set, a later reflow would step over text that is no longer there.
    m_isInserted = false;
}

// An insertion point that no child's range holds (the end of a field's text, or a text emptied by the
// same edit) belongs to the text ending there; without this the element grows around characters no node
// owns and the reflow after the edit finds the ranges short.
QVXMLNode* QVXMLStorageElement::childJoinedByInsertionAt(qint64 location)
{
    const qint64 origin = range().location;
    QVXMLNode* joined = nullptr;
    // The early stops rely on the children being visited from the last one back: once a child ends
    // before the location, those still to come end earlier as well. A child that already holds the
    // location also ends the search, since it will receive the edit in the ordinary way.
    QVXMLStorageSupport::visitChildren(*this, true, [&](QVXMLNode& child) {
        const qv::Range range = QVXMLStorageSupport::childRange(child, origin);
        if (range.location == qv::NotFound)
            return true;
        if (range.location <= location && location < range.end())
            return false;
        if (range.end() < location)
            return false;
        if (range.end() != location)
            return true;
        if (QVXMLStorageSupport::textNode(&child)) {
            joined = &child;
        } else {
            QVXMLStorageElement* element = QVXMLStorageSupport::storageElement(&child);
            // An element can take the insertion only if it has no after content, for otherwise its
            // end lies behind its own newline or form feed and not behind a text. The direct child
            // is returned, not the text deep inside it; joinInsertionAtEnd finds the way down
            // again.
            if (element && element->afterContentLength() == 0 && element->childJoinedByInsertionAt(location))
                joined = element;
        }
        return false;
    });
    return joined;
}

static void joinInsertion(QVXMLNode& node, qint64 change)
{
    if (QVXMLStorageElement* element = QVXMLStorageSupport::storageElement(&node))
        element->joinInsertionAtEnd(change);
    else
        node.setRange({ node.range().location, node.range().length + change });
}

void QVXMLStorageElement::joinInsertionAtEnd(qint64 change)
{
    const qv::Range own = range();
    // Looked up before the range grows, since the search compares the children's ends with the old
    // end of this element. The growth then passes down one level at a time, until it reaches the
    // text that takes the characters.
    QVXMLNode* joining = childJoinedByInsertionAt(own.end());
    setRange({ own.location, own.length + change });
    if (joining)
        joinInsertion(*joining, change);
}

void QVXMLStorageElement::countChildrenWalkedByEdits(quint64 walked) const
{
    if (QVXMLStorageDocument* document = storageDocument())
        document->countChildrenWalkedByEdits(walked);
}

void QVXMLStorageElement::updateRange(qv::Range replaced, qint64 change)
{
    const qv::Range own = range();
    // Matters when text is typed in front of an element's after content. In a block of range 0 to
    // 6, made of "hello" and a newline, an insertion at 5 lies in the block but past the text,
    // whose range ends at 5. The text is chosen as joining and grows to 6 while the block grows to
    // 7.
    QVXMLNode* joining = nullptr;
    if (replaced.length == 0 && change > 0 && own.location != qv::NotFound && own.contains(replaced.location))
        joining = childJoinedByInsertionAt(replaced.location);
    // The joining child has to be found before this call, because that search needs the ranges as
    // they were before the edit. The origin below is read after it, so that it reflects this
    // element's updated location.
    QVXMLStorageSupport::applyEditToOwnRange(*this, replaced, change);
    // Ranges are relative to their parent's: a child wholly after the edit moves with its subtree, one
    // wholly before it stays; only the children the edit touches look further.
    // The children the edit touches are updated after the walk: their hooks may change the tree.
    const qint64 origin = range().location;
    std::vector<qv::Ref<QVXMLNode>> touched;
    quint64 walked = 0;
    QVXMLStorageSupport::visitChildren(*this, false, [&](QVXMLNode& child) {
        ++walked;
        const qv::Range range = QVXMLStorageSupport::childRange(child, origin);
        // Tested first, because a joining child ends exactly at the insertion and would otherwise
        // pass for one that lies wholly before the edit and stays as it is.
        if (&child == joining)
            touched.emplace_back(child);
        else if (range.location == qv::NotFound || (range.length > 0 && range.end() <= replaced.location))
            return true;
        else if (range.location >= replaced.end() && !(range.location == replaced.location && range.length > 0))
            child.moveRange(change);
        else
            touched.emplace_back(child);
        return true;
    });
    countChildrenWalkedByEdits(walked);
    for (const qv::Ref<QVXMLNode>& child : touched) {
        if (child.ptr() == joining)
            joinInsertion(*child, change);
        else
            QVXMLStorageSupport::updateRange(*child, replaced, change);
    }
}

// Whether an edit that moves no characters reaches a child as `updateRange` would pass it on: an empty
// child holds nothing such an edit could change.
static bool attributeEditTouches(qv::Range child, qv::Range edit)
{
    if (child.location == qv::NotFound || child.length == 0)
        return false;
    // Both ends are half open: for a child from 4 to 9 an empty edit at 4 touches and one at 9
    // does not, and a two-character edit at 2 stops just short of it.
    if (edit.length == 0)
        return child.location <= edit.location && edit.location < child.end();
    return child.location < edit.end() && edit.location < child.end();
}

// The edits have to arrive sorted by location, as the sweep takes them in with a single forward
// index. With edits 5 to 15, 6 to 7 and 20 to 22 and children 0 to 8, 8 to 18 and 18 to 30, the
// first child gets the first two edits, the second only the edit from 5 to 15, and the third only
// the one from 20 to 22.
void QVXMLStorageElement::updateAttributeRanges(std::span<const qv::Range> sorted)
{
    // Children flow in document order and the edits are sorted by location: one sweep holds the edits
    // that reach the child at hand, taking in those that start before its end and letting go of those
    // wholly before it, which are wholly before every later child too. A long edit over many children
    // is held while it lasts; the short ones it began beside are not looked at again.
    const qint64 origin = range().location;
    std::vector<std::pair<qv::Ref<QVXMLNode>, std::vector<qv::Range>>> touched;
    std::vector<qv::Range> reaching;
    size_t next = 0;
    qint64 previous = 0;
    quint64 walked = 0;
    QVXMLStorageSupport::visitChildren(*this, false, [&](QVXMLNode& child) {
        ++walked;
        const qv::Range range = QVXMLStorageSupport::childRange(child, origin);
        if (range.location == qv::NotFound || range.length == 0)
            return true;
        // A child that starts before the previous one breaks the forward sweep, since edits
        // already dropped may reach it. Starting over from the first edit keeps the result right
        // at the cost of scanning again.
        if (range.location < previous) {
            reaching.clear();
            next = 0;
        }
        previous = range.location;
        while (next < sorted.size() && sorted[next].location < range.end())
            reaching.push_back(sorted[next++]);
        std::erase_if(reaching, [&](qv::Range edit) { return !attributeEditTouches(range, edit); });
        // The list is copied for each child because the sweep goes on changing it. It stays
        // sorted, as edits are only appended in order and erased, so it can serve as the sorted
        // input of the child's own sweep.
        if (!reaching.empty())
            touched.emplace_back(child, reaching);
        return true;
    });
    countChildrenWalkedByEdits(walked);
    // As in `updateRange`, the hooks run after the walk: they may change the tree.
    for (const auto& [child, edits] : touched) {
        if (QVXMLStorageElement* element = QVXMLStorageSupport::storageElement(child.ptr()))
            element->updateAttributeRanges(edits);
        else
            for (const qv::Range& edit : edits)
                QVXMLStorageSupport::updateRange(*child, edit, 0);
    }
}

// Handles the edits one by one through updateRange, at the price of a walk over the children for
// each edit, where updateAttributeRanges walks them once for all edits. A change of 0 says that no
// characters were added or removed.
void QVXMLStorageElement::updateEachAttributeRange(std::span<const qv::Range> sorted)
{
    for (const qv::Range& edit : sorted)
        updateRange(edit, 0);
}

qv::RefPtr<QVXMLNode> QVXMLStorageElement::nodeContainingLocation(quint32 location)
{
    const qv::Range own = range();
    if (own.location == qv::NotFound || !own.contains(location))
        return nullptr;
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        if (qv::RefPtr<QVXMLNode> found = QVXMLStorageSupport::nodeContainingLocation(*child, location))
            return found;
    }
    // No child claims the location, so it falls on text this element owns itself, such as its
    // trailing newline, and the element is the innermost node there.
    return qv::RefPtr<QVXMLNode>(this);
}

qv::RefPtr<QVXMLNode> QVXMLStorageElement::nodeContainingRange(qv::Range range)
{
    const qv::Range own = this->range();
    if (own.location == qv::NotFound || !RangeContainsRange(own, range))
        return nullptr;
    // A range that crosses from one child into the next fits in neither, so the search ends at the
    // innermost element that encloses it whole.
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        if (qv::RefPtr<QVXMLNode> found = QVXMLStorageSupport::nodeContainingRange(*child, range))
            return found;
    }
    return qv::RefPtr<QVXMLNode>(this);
}

// DOM operations.

qv::Ref<QVXMLNode> QVXMLStorageElement::insertChild(QVXMLNode& child, QVXMLNode* before)
{
    qv::MutableAttributedString* storage = flowText();
    QVXMLStorageDocument* document = storageDocument();
    // Before loading, or without a flow text, this is a pure tree insertion. doLoad depends on
    // that when it swaps placeholders, as m_isLoaded is still false during an element's first
    // load.
    if (!m_isLoaded || !storage || !document)
        return QVXMLElement::insertChild(child, before);
    qv::Ref<QVXMLNode> keep(child);
    // The storage's own bracket is opened outside the document's, so it is still open while the
    // document closes its bracket. Both have to be closed on every path, which is why the catch
    // block ends this one before rethrowing.
    storage->beginEditing();
    qv::RefPtr<QVXMLNode> inserted;
    try {
        inEditingBracket(document, [&] {
            inserted = QVXMLElement::insertChild(child, before);
            // A subtree added after loading has not had its placeholders replaced or its
            // whitespace dropped yet. That must happen before the reflow below, which would
            // otherwise flow the unprepared nodes.
            if (QVXMLStorageElement* element = QVXMLStorageSupport::storageElement(&child); element && !element->isLoaded())
                element->doLoad();
            if (!document->defersFlow())
                document->reflow();
        });
    } catch (...) {
        storage->endEditing();
        throw;
    }
    storage->endEditing();
    return qv::Ref<QVXMLNode>(*inserted);
}

qv::Ref<QVXMLNode> QVXMLStorageElement::removeChild(QVXMLNode& child)
{
    qv::MutableAttributedString* storage = flowText();
    // A child whose text is not in the storage has nothing to delete there, so only the tree
    // changes.
    if (!m_isLoaded || !storage || !QVXMLStorageSupport::isInserted(child))
        return QVXMLElement::removeChild(child);
    qv::RefPtr<QVXMLNode> removed;
    inEditingBracket(storageDocument(), [&] {
        // The order matters: the child is told while its range is still valid, its characters go
        // next, its inserted state is reset, and only then does it leave the tree.
        QVXMLStorageSupport::willRemoveFromFlow(child, *storage);
        storage->deleteCharactersInRange(child.range());
        QVXMLStorageSupport::didRemoveFromFlow(child, *storage);
        removed = QVXMLElement::removeChild(child);
    });
    return qv::Ref<QVXMLNode>(*removed);
}

void QVXMLStorageElement::removeChildren()
{
    qv::MutableAttributedString* storage = flowText();
    const std::vector<qv::Ref<QVXMLNode>> children = childNodes();
    if (children.empty() || !m_isLoaded || !m_isInserted || !storage) {
        QVXMLElement::removeChildren();
        return;
    }
    // The children's texts lie side by side, so one deletion from the start of the first to the
    // end of the last covers them all. The element's own before and after content lies outside
    // that span and stays, along with m_isInserted.
    const qint64 start = children.front()->range().location;
    const qint64 end = children.back()->range().end();
    inEditingBracket(storageDocument(), [&] {
        for (const qv::Ref<QVXMLNode>& child : children)
            QVXMLStorageSupport::willRemoveFromFlow(*child, *storage);
        storage->deleteCharactersInRange({ start, end - start });
        for (const qv::Ref<QVXMLNode>& child : children)
            QVXMLStorageSupport::didRemoveFromFlow(*child, *storage);
        for (const qv::Ref<QVXMLNode>& child : children)
            QVXMLElement::removeChild(*child);
    });
}

void QVXMLStorageElement::setInnerXML(const QString& xml)
{
    // A null string becomes nullopt, which the overload below rejects by assertion, whereas an
    // empty but non-null string is accepted as content.
    setInnerXML(xml.isNull() ? std::nullopt : std::optional<QString>(xml));
}

void QVXMLStorageElement::setInnerXML(const std::optional<QString>& xml)
{
    QV_ASSERT(xml.has_value(), QStringLiteral("setInnerXML string is nil"));
    qv::MutableAttributedString* storage = flowText();
    if (!m_isLoaded || !storage) {
        QVXMLElement::setInnerXML(*xml);
        return;
    }
    inEditingBracket(storageDocument(), [&] {
        // The text is removed while the old children still exist to say what they own. It clears
        // m_isInserted, so a later reflow inserts the element together with its new content.
        removeFromFlow(*storage, range().location);
        QVXMLElement::setInnerXML(*xml);
    });
}

qv::Ref<QVXMLNode> QVXMLStorageElement::copy() const
{
    qv::Ref<QVXMLNode> result = QVXMLElement::copy();
    // An id has to be unique within a document, so a copy of an element with an id gets a fresh
    // one. A copy of an element without an id is given none.
    if (hasAttribute(QStringLiteral("id"))) {
        if (auto* element = dynamic_cast<QVXMLElement*>(result.ptr()))
            element->setAttribute(QStringLiteral("id"), QVXMLStorageDocument::uniqueID());
    }
    return result;
}

// Loading.

void QVXMLStorageElement::doLoad()
{
    for (qv::RefPtr<QVXMLNode> child = firstChild(); child;) {
        // Taken before the swap, since the placeholder has left the tree by the time the loop
        // moves on. It also marks the spot in front of which the editor is inserted.
        qv::RefPtr<QVXMLNode> next = child->nextSibling();
        // Only plain objects are placeholders: an editor is an object element of a class of its own.
        QVXMLStorageElement* element = QVXMLStorageSupport::storageElement(child.get());
        auto* placeholder = element && element->className() == QLatin1String("QVObjectElement") ? dynamic_cast<QVObjectElement*>(element) : nullptr;
        if (placeholder) {
            if (qv::RefPtr<QVXMLStorageElement> editor = objectForPlaceholderObject(*placeholder)) {
                for (const qv::Ref<QVXMLNode>& attribute : placeholder->attributes()) {
                    if (auto* attr = dynamic_cast<QVXMLAttr*>(attribute.ptr()))
                        editor->setAttribute(attr->nodeName(), attr->namespaceURI(), attr->value());
                }
                for (const qv::Ref<QVXMLNode>& grandchild : placeholder->childNodes())
                    editor->appendChild(*grandchild);
                const QString identifier = placeholder->getAttribute(QStringLiteral("id"));
                // The id is taken off the placeholder first and set again on the editor once that
                // is in the tree, so the two do not both carry it there. An absent id is null and
                // is not set.
                placeholder->removeAttribute(QStringLiteral("id"));
                removeChild(*placeholder);
                insertChild(*editor, next.get());
                if (!identifier.isNull())
                    editor->setAttribute(QStringLiteral("id"), identifier);
            }
        }
        child = next;
    }
    std::vector<qv::Ref<QVXMLNode>> whitespace;
    // Runs after the swaps, so the new editors are loaded as well. Whitespace-only texts are
    // gathered and removed after the walk, so that the loop does not drop nodes from the list it
    // is going through.
    for (const qv::RefPtr<QVXMLNode>& child : QVXMLStorageSupport::heldChildren(*this)) {
        if (QVXMLStorageElement* element = QVXMLStorageSupport::storageElement(child.get()))
            element->doLoad();
        else if (QVXMLText* text = QVXMLStorageSupport::textNode(child.get()); text && text->isWhitespace())
            whitespace.emplace_back(*text);
    }
    for (const qv::Ref<QVXMLNode>& text : whitespace)
        removeChild(*text);
    m_isLoaded = true;
}

void QVXMLStorageElement::doUnload()
{
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        if (QVXMLStorageElement* element = QVXMLStorageSupport::storageElement(child.ptr()))
            element->doUnload();
    }
}

qv::RefPtr<QVXMLStorageElement> QVXMLStorageElement::objectForPlaceholderObject(QVXMLElement& placeholder)
{
    const QString type = placeholder.getAttribute(QStringLiteral("type"));
    QString classID = placeholder.getAttribute(QStringLiteral("classid"));
    // A control without a classid attribute counts as a text area. An attribute that is present
    // but not in the list below, even an empty one, gives null and leaves the placeholder in
    // place.
    if (!placeholder.hasAttribute(QStringLiteral("classid")) && type == QVObjectElement::ControlType)
        classID = QStringLiteral("text-area");
    static const QStringList Editors = { QStringLiteral("text-area"), QStringLiteral("text-field"), QStringLiteral("property-list"), QStringLiteral("resource"), QStringLiteral("image-well") };
    if (!Editors.contains(classID))
        return nullptr;
    // Reached only with a known editor name, so another type is a contradiction in the sheet and
    // not just an unknown object.
    if (type != QVObjectElement::ControlType)
        qv::failAssertion(QStringLiteral("Unsupported object type %1").arg(type), __FILE__, __LINE__);
    if (classID == QLatin1String("property-list"))
        return qv::RefPtr<QVXMLStorageElement>(qv::make<QVPropertyListObjectElement>(placeholder.nodeName(), placeholder.namespaceURI()));
    if (classID == QLatin1String("resource"))
        return qv::RefPtr<QVXMLStorageElement>(qv::make<QVResourceObjectElement>(placeholder.nodeName(), placeholder.namespaceURI()));
    if (classID == QLatin1String("image-well"))
        return qv::RefPtr<QVXMLStorageElement>(qv::make<QVImageWellObjectElement>(placeholder.nodeName(), placeholder.namespaceURI()));
    // Both text-area and text-field end up here and share one class.
    return qv::RefPtr<QVXMLStorageElement>(qv::make<QVTextAreaObjectElement>(placeholder.nodeName(), placeholder.namespaceURI()));
}

// Style and text attributes.

qv::RefPtr<QVCSSStyle> QVXMLStorageElement::style()
{
    if (!m_styleResolved) {
        // Set before resolving, so that a null result is remembered as well and a nested call for
        // the same element returns at once instead of resolving again.
        m_styleResolved = true;
        QVXMLStorageDocument* document = storageDocument();
        // Asked once per element: the manager's exact type spares the cast its walk.
        QVStyleManager* styles = document ? document->styleManager().get() : nullptr;
        // The comparison is for the exact class: a manager of a derived class is not used, and the
        // element is then left without a style.
        auto* manager = styles && typeid(*styles) == typeid(QVCSSStyleManager) ? static_cast<QVCSSStyleManager*>(styles) : nullptr;
        // A sheet element's parent keeps its own style: resolving from it cascades each element once.
        if (QVXMLStorageElement* parent = manager ? QVXMLStorageSupport::storageElement(parentNode().get()) : nullptr)
            m_style = manager->resolveStyleForElement(*this, parent->style().get());
        else if (manager)
            m_style = manager->resolveStyleForElement(*this);
    }
    return m_style;
}

qv::ValueDictionary QVXMLStorageElement::styleAttributes()
{
    if (!m_styleAttributes)
        m_styleAttributes = computeStyleAttributes();
    return *m_styleAttributes;
}

// A computed length in points: points and pixels as given, auto 0, anything else -1.
static double pointsForLength(const QVCSSLength& length)
{
    switch (length.type) {
    case QVCSSLengthPoints:
    case 2:
        return length.value;
    case QVCSSLengthAuto:
        return 0;
    default:
        return -1;
    }
}

qv::ValueDictionary QVXMLStorageElement::computeStyleAttributes()
{
    qv::ValueDictionary attributes;
    quint64 parentToken = QVStyleAttributesCache::RootToken;
    if (QVXMLStorageElement* parent = QVXMLStorageSupport::storageElement(parentNode().get())) {
        // This call has to come before the parent's token is read, since computing the attributes
        // is what sets the token. The token stands for the whole inherited set in the cache keys.
        attributes = parent->styleAttributes();
        parentToken = parent->m_attributesToken;
    }
    qv::RefPtr<QVCSSStyle> computed = style();
    const bool editable = editableElement() != nullptr;
    QVXMLStorageDocument* document = storageDocument();
    QVStyleAttributesCache* cache = document ? &document->styleAttributesCache() : nullptr;
    const QVStyleAttributesCache::StyleKey styleKey { parentToken, editable, computed.get() };
    if (cache) {
        // Looked up first by the style object itself, then by a key built from the style. A hit on
        // the second is also filed under the first, so the next element with the same style
        // object, parent token and editable state is found at once.
        if (std::optional<QVStyleAttributesCache::Entry> kept = cache->findByStyle(styleKey)) {
            m_attributesToken = kept->token;
            return kept->attributes;
        }
    }
    const QVStyleAttributesCache::Key key = cache ? QVStyleAttributesCache::keyFor(parentToken, editable, computed.get()) : QVStyleAttributesCache::Key();
    if (cache) {
        if (std::optional<QVStyleAttributesCache::Entry> kept = cache->find(key)) {
            cache->insertByStyle(styleKey, computed, *kept);
            m_attributesToken = kept->token;
            return kept->attributes;
        }
    }
    qv::Ref<qv::MutableParagraphStyle> paragraph = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    if (auto* inherited = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>())
        paragraph = inherited->mutableCopy();
    if (computed) {
        double leftMargin = 0;
        const QVCSSLength marginLeft = computed->marginLeft();
        // A percentage or zero left margin leaves the inherited head indent as it is. Otherwise
        // the margin becomes the head indent and is added to the text indent for the first line: a
        // margin of 20 points with an indent of 10 gives 20 and 30.
        if (marginLeft.type != QVCSSLengthPercentage && marginLeft.value != 0) {
            leftMargin = pointsForLength(marginLeft);
            paragraph->setHeadIndent(leftMargin);
        }
        if (const QVCSSLength top = computed->marginTop(); top.type != QVCSSLengthPercentage)
            paragraph->setParagraphSpacingBefore(pointsForLength(top));
        if (const QVCSSLength bottom = computed->marginBottom(); bottom.type != QVCSSLengthPercentage)
            paragraph->setParagraphSpacing(pointsForLength(bottom));
        const QVCSSLength indent = computed->textIndent();
        const double textIndent = indent.type == QVCSSLengthPercentage ? 0 : pointsForLength(indent);
        paragraph->setFirstLineHeadIndent(leftMargin + textIndent);
        paragraph->setTabStops({});
        // The line height is a factor of the font size, so 1.5 at a size of 12 gives a minimum of
        // 18.
        paragraph->setMinimumLineHeight(double(computed->lineHeight()) * double(computed->fontSize()));
        const int alignment = computed->textAlign();
        QV_ASSERT(alignment >= QVCSSTextAlignLeft && alignment <= QVCSSTextAlignJustify, QStringLiteral("Unexpected text alignment %1").arg(alignment));
        paragraph->setAlignment(alignment);
        // Attributes are only added to the inherited set and not taken out, so an element without
        // an underline of its own keeps its parent's. The kerning for Courier below passes down in
        // the same way.
        if (computed->textDecoration() == QVCSSTextDecorationUnderline)
            attributes.insert(qv::UnderlineStyleAttributeName, qint64(qv::UnderlineStyle::Single));
        qv::Ref<qv::Color> color = computed->color();
        // Black sheet text follows the appearance: it is the system text colour.
        const bool black = color->colorSpace() == qv::Color::Space::DeviceRGB && color->redComponent() == 0 && color->greenComponent() == 0
            && color->blueComponent() == 0 && color->alphaComponent() == 1;
        attributes.insert(qv::ForegroundColorAttributeName, black ? qv::Color::textColor() : color);
        attributes.insert(qv::FontAttributeName, document ? document->fontForStyle(*computed) : computed->font());
        if (computed->fontFamily().startsWith(QStringLiteral("Courier")))
            attributes.insert(qv::KernAttributeName, 0.2);
    } else {
        paragraph->setTabStops({});
    }
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Ref<qv::ParagraphStyle>(*paragraph));
    attributes.insert(qv::CursorAttributeName, qint64(editable ? Qt::IBeamCursor : Qt::ArrowCursor));
    // The token must be set together with the attributes, as the children use it to key their own.
    // Without a cache it is NoToken.
    m_attributesToken = cache ? cache->insert(key, attributes) : QVStyleAttributesCache::NoToken;
    if (cache)
        cache->insertByStyle(styleKey, computed, { attributes, m_attributesToken });
    return attributes;
}

bool QVXMLStorageElement::marksDefaultText() const
{
    // Asked for every text the element flows: most elements have no class at all.
    if (!xmlNode() || !xmlHasProp(xmlNode(), reinterpret_cast<const xmlChar*>("class")))
        return false;
    // The whole attribute value is compared, so a class list that merely contains the name among
    // others does not match.
    return getAttribute(QStringLiteral("class")) == DefaultTextClass;
}

// Returns null when there are no children at all, but an empty string when there are children and
// none contributes. A text takes this element's attributes, while a nested element brings its own,
// which is why it is asked in turn.
qv::RefPtr<qv::AttributedString> QVXMLStorageElement::innerAttributedString()
{
    if (!firstChild())
        return nullptr;
    auto result = qv::MutableAttributedString::create();
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        if (!contributesToInnerText(*child))
            continue;
        if (QVXMLText* text = QVXMLStorageSupport::textNode(child.ptr())) {
            text->normalizeContent();
            qv::ValueDictionary attributes = styleAttributes();
            // The marker goes into a local copy of the attributes. The set kept by the element
            // stays free of it, so the marker does not pass to child elements.
            if (marksDefaultText())
                attributes.insert(DefaultTextAttributeName, true);
            result->appendString(text->string(), attributes);
        } else if (QVXMLStorageElement* element = QVXMLStorageSupport::storageElement(child.ptr())) {
            if (qv::RefPtr<qv::AttributedString> inner = element->innerAttributedString())
                result->appendAttributedString(*inner);
            else
                qWarning().noquote() << QStringLiteral("WARNING: Element %1 innerAttributedString returned nil").arg(element->printDescription());
        }
    }
    return qv::RefPtr<qv::AttributedString>(result);
}

QUrl QVXMLStorageElement::resolvedURL(const QString& reference) const
{
    if (QVXMLStorageDocument* document = storageDocument())
        return document->baseURL().resolved(QUrl(reference));
    qv::RefPtr<QVXMLDocument> document = ownerDocument();
    return QUrl(document ? document->baseURI() : QString()).resolved(QUrl(reference));
}

QString QVXMLStorageElement::nodeID() const
{
    return getAttribute(QStringLiteral("id"));
}

// Without a value the attribute is removed, which differs from setting an empty id: hasAttribute
// then answers false, and copy() assigns no new id.
void QVXMLStorageElement::setNodeID(const std::optional<QString>& identifier)
{
    if (identifier)
        setAttribute(QStringLiteral("id"), *identifier);
    else
        removeAttribute(QStringLiteral("id"));
}

// Editing hooks.

qv::RefPtr<QVXMLStorageElement> QVXMLStorageElement::editableElement()
{
    // The element itself counts first, then the nearest editable ancestor, so within nested
    // editable elements the innermost one wins.
    if (isEditable())
        return qv::RefPtr<QVXMLStorageElement>(this);
    // Along the tree's own links: the walk runs for every element of a sheet as it flows.
    for (xmlNodePtr node = xmlNode() ? xmlNode()->parent : nullptr; node; node = node->parent) {
        QVXMLStorageElement* element = node->type == XML_ELEMENT_NODE ? QVXMLStorageSupport::storageElement(QVXMLWrapperOf(node)) : nullptr;
        if (element && element->isEditable())
            return qv::RefPtr<QVXMLStorageElement>(element);
    }
    return nullptr;
}

// Each editable subclass has to override this, as reaching it with isEditable() true is an
// assertion failure. For other elements the NotFound location says there is no such range, and
// callers check for it.
qv::Range QVXMLStorageElement::editableRange()
{
    if (isEditable())
        qv::failAssertion(QStringLiteral("editableRange should be overridden."), __FILE__, __LINE__);
    return { qv::NotFound, 0 };
}

std::optional<std::vector<qv::Range>> QVXMLStorageElement::filteredRangesForSelection(qv::Range proposed)
{
    // Only a bare insertion point in an element that is not editable is refused. A selection with
    // length passes unchanged, so read-only text can still be selected.
    if (proposed.length != 0 || isEditable())
        return std::vector<qv::Range> { proposed };
    return std::nullopt;
}

std::vector<qv::Range> QVXMLStorageElement::filteredRangesForUserTextChange(qv::Range proposed)
{
    if (!isEditable())
        return {};
    const qv::Range own = range();
    // The last character is kept from user changes. For an element from 10 to 15, a proposed 12 to
    // 15 is cut to 12 to 14, and one covering only 14 to 15 yields an empty list.
    const qv::Range allButLast { own.location, std::max<qint64>(own.length - 1, 0) };
    if (proposed.length != 0) {
        const qv::Range common = qv::Range::intersection(proposed, allButLast);
        if (common.length == 0)
            return {};
        return { common };
    }
    // An insertion point may stand directly in front of the protected last character but not after
    // it: 10 to 14 are accepted for that element and 15 is not. An element of length 0 accepts
    // none.
    if (proposed.location >= own.location && proposed.location <= own.location + own.length - 1)
        return { proposed };
    return {};
}

bool QVXMLStorageElement::shouldChangeTextInRange(qv::Range range, const QString&, QVSheetCommandTarget&)
{
    if (!isEditable())
        return false;
    const qv::Range editable = editableRange();
    // An insertion point at the very end of the editable range is allowed, since its end equals
    // the range's end, so text can be appended.
    return editable.location != qv::NotFound && editable.location <= range.location && range.end() <= editable.end();
}

bool QVXMLStorageElement::doCommand(const QString& command, QVSheetCommandTarget& target)
{
    const bool forward = command == InsertTabCommand;
    // False leaves other commands to the caller. Tab and backtab count as handled even when no
    // field is found; then they only beep.
    if (!forward && command != InsertBacktabCommand)
        return false;
    for (qv::RefPtr<QVXMLNode> node = forward ? next() : previous(); node; node = forward ? node->next() : node->previous()) {
        // The search ends at the document node and does not wrap around to the other end of the
        // sheet.
        if (node->nodeType() == XML_DOCUMENT_NODE)
            break;
        auto* element = dynamic_cast<QVXMLStorageElement*>(node.get());
        if (!element || !element->isEditable())
            continue;
        const qv::Range editable = element->editableRange();
        if (editable.location == qv::NotFound)
            target.beep();
        else
            target.setSelectedRange(editable);
        return true;
    }
    target.beep();
    return true;
}

qv::Value QVXMLStorageElement::userDataForKey(const QString& key) const
{
    return m_userData.value(key);
}

void QVXMLStorageElement::setUserData(const qv::Value& value, const QString& key)
{
    // Setting a null value removes the key, so m_userData holds no null entries.
    if (value.isNull())
        m_userData.remove(key);
    else
        m_userData.insert(key, value);
}

QVXMLStorageElement::~QVXMLStorageElement()
{
    // What is left of the wrapper while its bases are destroyed is no storage element.
    setClientKind(0);
}

qv::Value QVXMLStorageElement::invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments)
{
    if (name != QLatin1String("getAttribute") || arguments.size() != 1)
        return {};
    const QString attribute = arguments.first().toString();
    // A missing attribute comes back as a null value, so a script can tell it from one that is
    // present but empty. Other method names and argument counts also give a null value.
    if (!hasAttribute(attribute))
        return {};
    return getAttribute(attribute);
}

QString QVXMLStorageElement::printDescription() const
{
    const qv::Range own = range();
    return QStringLiteral("%1 (%2 %3)- <%4, %5>")
        .arg(localName(), className(), QString::asprintf("%p", static_cast<const void*>(this)))
        .arg(own.location)
        .arg(own.length);
}
