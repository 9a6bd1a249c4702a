/*
 * Tests ranges, each a pair of boundary points made of a container node and an offset. In an
 * element the offset counts children, in a text node it counts characters. The first tests compare
 * points and set boundaries, then come overlaps, and the rest change the tree: either around a
 * range, which must follow because it listens to its document, or through the range itself by
 * deleting, inserting and splitting. Results are read from the offsets and from the serialised
 * document.
 */
#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLCharacterData.h"
#include "QVXML/QVXMLRange.h"
#include "QVXML/QVXMLText.h"

using qv::Ref;
using qv::RefPtr;

namespace {

// Throws when the child is missing, so a wrong index ends the test with an error instead of a null
// dereference. The returned Ref keeps the node alive even if the test later removes it from the
// tree.
Ref<QVXMLNode> childOf(const QVXMLNode& node, quint64 index)
{
    RefPtr<QVXMLNode> child = node.childAtIndex(index);
    if (!child)
        throw std::runtime_error("no child");
    return child.releaseNonNull();
}

QVXMLCharacterData& textOf(QVXMLNode& node)
{
    // Casting to a reference throws std::bad_cast if the node holds no character data.
    return dynamic_cast<QVXMLCharacterData&>(node);
}

} // namespace

TEST(QVXMLRange, ComparingPoints)
{
    Ref<QVXMLDocument> document = parseXML("<r><p><a/><b/></p></r>");
    Ref<QVXMLNode> p = childOf(*document->documentElement(), 0);
    Ref<QVXMLNode> a = childOf(*p, 0);
    Ref<QVXMLNode> b = childOf(*p, 1);
    EXPECT_EQ(QVXMLRange::compareContainer(p.ptr(), 2, p.ptr(), 2), 0);
    EXPECT_EQ(QVXMLRange::compareContainer(p.ptr(), 1, p.ptr(), 2), -1);
    // (p, 1) lies before a point inside p's second child and after one inside its first.
    EXPECT_EQ(QVXMLRange::compareContainer(p.ptr(), 1, b.ptr(), 0), -1);
    // The point (p, 1) lies between a and b. Child a has index 0, below the offset 1, so all of a
    // comes first and the result is 1; b has index 1, so its inside comes later and the result is
    // -1. Swapping the arguments flips the sign, as the next line shows.
    EXPECT_EQ(QVXMLRange::compareContainer(p.ptr(), 1, a.ptr(), 0), 1);
    EXPECT_EQ(QVXMLRange::compareContainer(b.ptr(), 0, p.ptr(), 1), 1);
    EXPECT_EQ(QVXMLRange::compareContainer(a.ptr(), 0, b.ptr(), 0), -1);
    EXPECT_EQ(exceptionText([&] { QVXMLRange::compareContainer(nullptr, 0, p.ptr(), 0); }),
        QStringLiteral("NSInternalInconsistencyException: containerA is nil in comparison"));
    Ref<QVXMLRange> range = QVXMLRange::rangeWithContainer(*p, 0);
    EXPECT_EQ(exceptionText([&] { range->compareToRange(*range, 7); }),
        QStringLiteral("NSInternalInconsistencyException: Invalid comparison constant"));
}

TEST(QVXMLRange, BoundariesAndQueries)
{
    Ref<QVXMLDocument> document = parseXML("<r><p>Hello</p><q>World</q></r>");
    Ref<QVXMLRange> created = document->createRange();
    // A range made by the document starts out collapsed at the document element and is already
    // registered for changes.
    EXPECT_EQ(created->startContainer(), document->documentElement().get());
    EXPECT_TRUE(created->collapsed());
    EXPECT_TRUE(created->isListening());

    Ref<QVXMLNode> root = *document->documentElement();
    Ref<QVXMLNode> q = childOf(*root, 1);
    // Selecting a node means its parent as container, from the node's index to the index plus one:
    // q is child 1, so 1 to 2. The document has no parent to hold such points, hence the null
    // further down.
    RefPtr<QVXMLRange> selecting = QVXMLRange::rangeWithNode(*q);
    ASSERT_TRUE(selecting);
    EXPECT_EQ(selecting->startContainer(), root.ptr());
    EXPECT_EQ(selecting->startOffset(), 1u);
    EXPECT_EQ(selecting->endOffset(), 2u);
    EXPECT_FALSE(QVXMLRange::rangeWithNode(*root->parentNode()));

    // A start set after the end pulls the end along.
    Ref<QVXMLRange> range = QVXMLRange::rangeWithContainer(*root, 0);
    range->setStart(root.ptr(), 2);
    EXPECT_EQ(range->endOffset(), 2u);
    // It works the other way too: an end set before the start pulls the start back, here from 2 to
    // 1. The start thus stays at or before the end.
    range->setEnd(root.ptr(), 1);
    EXPECT_EQ(range->startOffset(), 1u);

    range->selectNodeContents(*childOf(*q, 0));
    // For a text node the contents run to its length in characters, five for "World". Both ends
    // then lie in that node, which makes it the common ancestor.
    EXPECT_EQ(range->endOffset(), 5u);
    EXPECT_EQ(range->commonAncestorContainer(), RefPtr<QVXMLNode>(childOf(*q, 0)));

    // A detached range refuses changes but can still be copied and compared; the copy below takes
    // over the detached state along with the boundaries.
    range->setIsDetached(true);
    EXPECT_EQ(exceptionText([&] { range->setStartBefore(*q); }),
        QStringLiteral("NSInternalInconsistencyException: Can't modify a detached QVXMLRange"));
    Ref<QVXMLRange> other = QVXMLRange::range();
    // Created but not inserted, so it has no parent in which a point after it could be expressed.
    Ref<QVXMLNode> loose = document->createTextNode(QStringLiteral("x"));
    EXPECT_EQ(exceptionText([&] { other->setEndAfter(*loose); }),
        QStringLiteral("NSInternalInconsistencyException: Can't set end after a node not in a tree"));

    Ref<QVXMLRange> copy = range->copyRange();
    EXPECT_TRUE(copy->isEqualToRange(*range));
    EXPECT_TRUE(copy->isDetached());
    EXPECT_TRUE(copy->description().startsWith(QStringLiteral("QVXMLRange ")));
}

TEST(QVXMLRange, IntersectionsAndSelection)
{
    Ref<QVXMLDocument> document = parseXML("<r><a/><b/><c/><d/></r>");
    Ref<QVXMLNode> root = *document->documentElement();
    Ref<QVXMLRange> first = QVXMLRange::rangeWithStartContainer(*root, 0, *root, 2);
    Ref<QVXMLRange> touching = QVXMLRange::rangeWithStartContainer(*root, 2, *root, 4);
    Ref<QVXMLRange> overlapping = QVXMLRange::rangeWithStartContainer(*root, 1, *root, 3);
    // The two ranges meet at offset 2 and share no content, which does not count as intersecting.
    EXPECT_FALSE(first->intersectsRange(*touching));
    Ref<QVXMLRange> overlap = QVXMLRange::range();
    // The optional argument receives the common part: 0 to 2 and 1 to 3 overlap from 1 to 2.
    EXPECT_TRUE(first->intersectsRange(*overlapping, overlap.ptr()));
    EXPECT_EQ(overlap->startOffset(), 1u);
    EXPECT_EQ(overlap->endOffset(), 2u);

    // Starts as true so that the check for false proves that the call writes it. Child 1 spans 1
    // to 2, wholly within 0 to 2.
    bool partial = true;
    EXPECT_TRUE(first->selectsNode(*childOf(*root, 1), &partial));
    EXPECT_FALSE(partial);
    // Child 2 spans 2 to 3 and merely touches the end of the range.
    EXPECT_FALSE(first->selectsNode(*childOf(*root, 2)));
    Ref<QVXMLRange> inside = QVXMLRange::rangeWithStartContainer(*childOf(*root, 0), 0, *root, 2);
    // Starting inside a, the overlap with a's own range begins later than that range: partial.
    EXPECT_TRUE(inside->selectsNode(*childOf(*root, 0), &partial));
    EXPECT_TRUE(partial);
}

// The boundaries follow insertions, removals and character edits made anywhere in the document.
TEST(QVXMLRange, StaysLiveUnderMutations)
{
    Ref<QVXMLDocument> document = parseXML("<r><p><a/><b/><c/></p><t>abcdefghij</t></r>");
    Ref<QVXMLNode> root = *document->documentElement();
    Ref<QVXMLNode> p = childOf(*root, 0);
    Ref<QVXMLRange> range = QVXMLRange::rangeWithStartContainer(*p, 1, *p, 3);

    // Inserting before the start moves both offsets; inserting at the end offset moves nothing.
    Ref<QVXMLElement> x = *document->createElement(QStringLiteral("x"));
    // x goes in at index 0, so the boundaries 1 and 3 become 2 and 4 and still enclose b and c.
    p->insertChild(*x, childOf(*p, 0).ptr());
    EXPECT_EQ(range->startOffset(), 2u);
    EXPECT_EQ(range->endOffset(), 4u);
    Ref<QVXMLElement> y = *document->createElement(QStringLiteral("y"));
    // y arrives at index 4, exactly the end offset, and stays outside the range.
    p->appendChild(*y);
    EXPECT_EQ(range->endOffset(), 4u);

    // Removing a node before the start moves it back.
    p->removeChild(*x);
    EXPECT_EQ(range->startOffset(), 1u);
    EXPECT_EQ(range->endOffset(), 3u);

    // Removing a node that holds the start puts the start at the node's place.
    Ref<QVXMLNode> t = childOf(*root, 1);
    Ref<QVXMLNode> text = childOf(*t, 0);
    Ref<QVXMLRange> inText = QVXMLRange::rangeWithStartContainer(*text, 3, *text, 7);
    // Three characters from index 2 give way to one. The start at 3 lies within them and falls
    // back to 2; the end at 7 lies behind them and moves by 1 - 3 to 5.
    textOf(*text).replaceCharactersInRange(qv::Range { 2, 3 }, QStringLiteral("Z"));
    EXPECT_EQ(inText->startOffset(), 2u); // inside the replaced characters: to their start
    EXPECT_EQ(inText->endOffset(), 5u); // after them: moved by the change in length
    // t is child 1 of the root, so both boundaries leave the removed text and settle at (root, 1).
    root->removeChild(*t);
    EXPECT_EQ(inText->startContainer(), root.ptr());
    EXPECT_EQ(inText->startOffset(), 1u);
    EXPECT_EQ(inText->endContainer(), root.ptr());

    // A text split keeps a boundary at the same character, now in the new node.
    Ref<QVXMLDocument> other = parseXML("<r>abcdef</r>");
    Ref<QVXMLNode> whole = childOf(*other->documentElement(), 0);
    Ref<QVXMLRange> caret = QVXMLRange::rangeWithContainer(*whole, 5);
    // "abcdef" splits into "ab" and "cdef". The caret at 5 stood before f, which is now character
    // 5 - 2 = 3 of the new node.
    RefPtr<QVXMLNode> second = whole->splitAtIndex(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(caret->startContainer(), second.get());
    EXPECT_EQ(caret->startOffset(), 3u);
    EXPECT_EQ(caret->endContainer(), second.get());
    EXPECT_EQ(second->nodeValue().mid(qint64(caret->startOffset()), 1), QStringLiteral("f"));

    // A range that has died has left the document's listener list.
    {
        Ref<QVXMLRange> temporary = QVXMLRange::rangeWithContainer(*p, 0);
    }
    // The insertion notifies the ranges still registered; one destroyed above must no longer be
    // among them.
    p->appendChild(*document->createElement(QStringLiteral("z")));
}

TEST(QVXMLRange, TextOfARange)
{
    Ref<QVXMLDocument> document = parseXML("<r><p>Hello<b> and </b>World</p></r>");
    Ref<QVXMLNode> p = childOf(*document->documentElement(), 0);
    Ref<QVXMLRange> range = QVXMLRange::rangeWithStartContainer(*childOf(*p, 0), 2, *childOf(*p, 2), 3);
    // Takes "llo" from the first text, the whole " and " inside b, and "Wor" from the last text.
    EXPECT_EQ(range->toString(), QStringLiteral("llo and Wor"));
}

TEST(QVXMLRange, DeletingContents)
{
    {
        Ref<QVXMLDocument> document = parseXML("<r>abcdef</r>");
        Ref<QVXMLNode> text = childOf(*document->documentElement(), 0);
        Ref<QVXMLRange> range = QVXMLRange::rangeWithStartContainer(*text, 1, *text, 4);
        // Removes "bcd", characters 1 to 3, as the end offset is exclusive, and leaves the range
        // collapsed at its start.
        range->deleteContents();
        EXPECT_EQ(text->nodeValue(), QStringLiteral("aef"));
        EXPECT_TRUE(range->collapsed());
        EXPECT_EQ(range->startOffset(), 1u);
    }
    {
        // Across elements: the wholly selected ones go, the partly selected texts are cut and joined.
        Ref<QVXMLDocument> document = parseXML("<r>Hello<b>bold</b><i>it</i>World</r>");
        Ref<QVXMLNode> root = *document->documentElement();
        // Starts after "He" and ends before "ld". The b and i elements between the two texts are
        // wholly selected and vanish.
        Ref<QVXMLRange> range = QVXMLRange::rangeWithStartContainer(*childOf(*root, 0), 2, *childOf(*root, 3), 3);
        range->deleteContents();
        EXPECT_EQ(bodyXML(*document), QStringLiteral("<r>Held</r>"));
        EXPECT_TRUE(range->collapsed());
    }
    {
        // Merging the two sides after the deletion joins the partly selected elements.
        Ref<QVXMLDocument> document = parseXML("<r><p>one</p><p>two</p></r>");
        Ref<QVXMLNode> root = *document->documentElement();
        Ref<QVXMLRange> range = QVXMLRange::rangeWithStartContainer(*childOf(*childOf(*root, 0), 0), 1, *childOf(*childOf(*root, 1), 0), 2);
        // Has to be set before the deletion. "one" is cut to "o" and "two" to "o", and the second
        // p is then merged into the first instead of remaining as a paragraph of its own.
        range->setShouldMergeAfterDelete(true);
        range->deleteContents();
        EXPECT_EQ(bodyXML(*document), QStringLiteral("<r><p>oo</p></r>"));
    }
}

TEST(QVXMLRange, InsertingAndSplitting)
{
    Ref<QVXMLDocument> document = parseXML("<r><p>abcd</p></r>");
    Ref<QVXMLNode> p = childOf(*document->documentElement(), 0);
    Ref<QVXMLNode> text = childOf(*p, 0);
    Ref<QVXMLRange> range = QVXMLRange::rangeWithContainer(*text, 2);
    range->insertString(QStringLiteral("XY"));
    EXPECT_EQ(text->nodeValue(), QStringLiteral("abXYcd"));
    // The start is still at 2, before the "XY" just inserted, so the dash lands in front of it. A
    // text node inserted into text is absorbed into the existing node, which is why text itself
    // shows the new value.
    range->insertNode(*document->createTextNode(QStringLiteral("-")));
    EXPECT_EQ(text->nodeValue(), QStringLiteral("ab-XYcd"));
    // An element cannot be absorbed, so the text is split at offset 2 and br goes between the
    // halves.
    range->insertNode(*document->createElement(QStringLiteral("br")));
    EXPECT_EQ(bodyXML(*document), QStringLiteral("<r><p>ab<br/>-XYcd</p></r>"));
    Ref<QVXMLRange> onElement = QVXMLRange::rangeWithContainer(*p, 0);
    EXPECT_EQ(exceptionText([&] { onElement->insertString(QStringLiteral("x")); }),
        QStringLiteral("NSInternalInconsistencyException: insertString - start point not a text node"));

    Ref<QVXMLDocument> split = parseXML("<r><p><b>abcd</b></p></r>");
    Ref<QVXMLNode> root = *split->documentElement();
    Ref<QVXMLNode> bold = childOf(*childOf(*root, 0), 0);
    Ref<QVXMLRange> caret = QVXMLRange::rangeWithContainer(*childOf(*bold, 0), 2);
    // Splits each level between the caret and the given node: the text, then b, then p. The root
    // itself stays whole and ends up with two paragraphs.
    caret->splitBelowNode(*root);
    EXPECT_EQ(bodyXML(*split), QStringLiteral("<r><p><b>ab</b></p><p><b>cd</b></p></r>"));
    // Spans one whole child, so there is no single point at which to split.
    Ref<QVXMLRange> wide = QVXMLRange::rangeWithStartContainer(*root, 0, *root, 1);
    EXPECT_EQ(exceptionText([&] { wide->splitBelowNode(*root); }),
        QStringLiteral("NSInternalInconsistencyException: Range must be collapsed to split"));
}
