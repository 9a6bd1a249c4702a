/*
 * Covers what nodes of every kind share: walking the tree, ancestor questions, paths, insertion
 * and removal, moves between documents, copying and text ranges. Much of it concerns lifetime:
 * node objects are reference-counted wrappers around the parser's own nodes, so a removed or moved
 * subtree must stay valid when its former document goes, and must be freed once nobody holds it.
 * Documents are parsed from short literals, and results are checked by node names, by identity or
 * by serialised XML.
 */
#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLText.h"

using qv::Ref;
using qv::RefPtr;

TEST(QVXMLNode, NavigationFollowsTheTree)
{
    auto document = parseXML("<r><a><a1/><a2>t</a2></a><b/></r>");
    auto root = document->documentElement();
    EXPECT_EQ(root->parentNode().get(), document.ptr());
    EXPECT_EQ(nodeNames(root->childNodes()), (QStringList { "a", "b" }));
    auto a = root->firstChild();
    EXPECT_EQ(root->lastChild()->nodeName(), "b");
    EXPECT_EQ(a->nextSibling()->nodeName(), "b");
    EXPECT_EQ(root->childAtIndex(1)->nodeName(), "b");
    // An index past the end gives null instead of throwing, and a node that is no child gives
    // NotFound.
    EXPECT_FALSE(root->childAtIndex(2));
    EXPECT_EQ(root->indexOfChild(root->lastChild().get()), 1);
    EXPECT_EQ(root->indexOfChild(root.get()), qv::NotFound);
    EXPECT_EQ(root->numberOfChildren(), 2u);

    // Document order forwards and back.
    QStringList forwards;
    // next() goes to the first child, else to the next sibling, else to the sibling of the nearest
    // ancestor that has one. After b there is none, so it returns null and the loop ends.
    for (RefPtr<QVXMLNode> node = root; node; node = node->next())
        forwards << node->nodeName();
    EXPECT_EQ(forwards, (QStringList { "r", "a", "a1", "a2", "#text", "b" }));
    EXPECT_EQ(root->lastChild()->previous()->nodeName(), "#text"); // deepest last descendant of a
    EXPECT_EQ(a->firstChild()->previous()->nodeName(), "a");

    // Depth counts from the document element, which is 0; a1 is two steps below it. The document
    // itself lies above that scale, so asking for its depth throws.
    EXPECT_EQ(root->depth(), 0);
    EXPECT_EQ(a->firstChild()->depth(), 2);
    EXPECT_EQ(a->lastChild()->firstChild()->ancestorAtDepth(0).get(), root.get());
    // The requested depth must be smaller than the node's own: a node does not count as its own
    // ancestor.
    EXPECT_EQ(exceptionText([&] { root->ancestorAtDepth(0); }), "NSInternalInconsistencyException: ancestorAtDepth depth too shallow");
    EXPECT_EQ(exceptionText([&] { document->depth(); }), "NSInternalInconsistencyException: Can't call depth on document");
}

TEST(QVXMLNode, TreeArithmetic)
{
    auto document = parseXML("<r><a><a1/></a><b/></r>");
    auto root = document->documentElement();
    auto a = root->firstChild();
    auto a1 = a->firstChild();
    auto b = root->lastChild();
    EXPECT_TRUE(root->isAncestorOfNode(a1.get()));
    EXPECT_FALSE(a1->isAncestorOfNode(root.get()));
    // The ancestor test is strict, so a node is not its own ancestor.
    EXPECT_FALSE(a->isAncestorOfNode(a.get()));
    EXPECT_TRUE(a1->isDescendantOfNode(root.get()));
    EXPECT_EQ(a1->commonAncestorWithNode(b.get()).get(), root.get());
    // When one node contains the other, the containing node is itself the common ancestor.
    EXPECT_EQ(a1->commonAncestorWithNode(a.get()).get(), a.get());
    // Gives the child of the receiver on the way down to the node: from root to a1 that is a. It
    // is null when the node lies elsewhere, as a1 does for b.
    EXPECT_EQ(root->childAncestorOfNode(a1.get()).get(), a.get());
    EXPECT_FALSE(b->childAncestorOfNode(a1.get()));

    auto other = parseXML("<x/>");
    // Nodes of two documents share no ancestor, which is an ordinary null result. Passing the same
    // node twice is a misuse and throws.
    EXPECT_FALSE(a1->commonAncestorWithNode(other->documentElement().get()));
    EXPECT_EQ(exceptionText([&] { a->commonAncestorWithNode(a.get()); }), "NSInternalInconsistencyException: asking for common ancestor of self");
    EXPECT_EQ(exceptionText([&] { a->childAncestorOfNode(a.get()); }), "NSInternalInconsistencyException: Requesting child ancestor of self");
}

TEST(QVXMLNode, XPathOfANodeCountsSameNamedSiblings)
{
    auto document = parseXML("<list><item/><other/><item/><item/></list>");
    // Positions start at 1 and count siblings of the same name: other is skipped, so the fourth
    // child is item[3]. The prefix is part of the name, so below x:p does not count towards p and
    // the third child is p[2].
    EXPECT_EQ(document->documentElement()->lastChild()->XPath(), "/list[1]/item[3]");
    auto html = parseXML("<html xmlns:x=\"urn:x\"><body><p/><x:p/><p/></body></html>");
    auto body = html->documentElement()->firstChild();
    EXPECT_EQ(body->lastChild()->XPath(), "/html[1]/body[1]/p[2]");
    EXPECT_EQ(body->childAtIndex(1)->XPath(), "/html[1]/body[1]/x:p[1]");
}

TEST(QVXMLNode, QualifiedNameParts)
{
    struct Case {
        const char* qname;
        const char* local; // nullptr: none
        const char* prefix;
    };
    const Case cases[] = {
        { "dc:title", "title", "dc" },
        { "title", "title", nullptr },
        { "dc:", nullptr, "dc" },
        { ":x", "x", nullptr },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QVXMLNode::localNameForQName(c.qname), c.local ? QString(c.local) : QString()) << c.qname;
        // A null QString compares equal to an empty one, so the comparison above cannot tell them
        // apart. An empty part must come back null: "dc:" has no local name and ":x" has no
        // prefix.
        EXPECT_EQ(QVXMLNode::localNameForQName(c.qname).isNull(), c.local == nullptr) << c.qname;
        EXPECT_EQ(QVXMLNode::prefixForQName(c.qname).isNull(), c.prefix == nullptr) << c.qname;
        if (c.prefix) {
            EXPECT_EQ(QVXMLNode::prefixForQName(c.qname), c.prefix);
        }
    }
}

TEST(QVXMLNode, RemovedChildBelongsToTheCallerAndDiesWithIt)
{
    auto document = parseXML("<r><a><b/></a></r>");
    auto root = document->documentElement();
    QVXMLNode* raw = nullptr;
    qv::WeakPtr<QVXMLNode> weakB;
    {
        Ref<QVXMLNode> removed = root->removeChild(*root->firstChild());
        raw = removed.ptr();
        weakB = removed->firstChild();
        EXPECT_FALSE(removed->parentNode());
        EXPECT_EQ(root->numberOfChildren(), 0u);
        // The tree has given up its reference, so the caller's is the only one left. Leaving this
        // scope therefore frees the node together with b below it, and the weak pointer is
        // cleared.
        EXPECT_EQ(removed->refCount(), 1);
    }
    (void)raw;
    EXPECT_FALSE(weakB) << "freeing the removed node retires the wrappers of its subtree";
    root->removeChildren(); // nothing left: nothing happens
    EXPECT_EQ(root->numberOfChildren(), 0u);
}

TEST(QVXMLNode, InsertionOrderAndIndexes)
{
    auto document = parseXML("<r><a/><c/></r>");
    auto root = document->documentElement();
    auto b = QVXMLElement::elementWithName("b");
    // The second argument is the node to insert before. Here it is c, so b lands between a and c.
    root->insertChild(*b, root->lastChild().get());
    auto d = QVXMLElement::elementWithName("d");
    root->insertChildAtIndex(*d, 99); // past the end: appended
    auto z = QVXMLElement::elementWithName("z");
    root->insertChildAtIndex(*z, 0);
    EXPECT_EQ(nodeNames(root->childNodes()), (QStringList { "z", "a", "b", "c", "d" }));
    // Insertion adds the tree's reference and leaves the caller's untouched, unlike removal, which
    // hands the tree's reference over.
    EXPECT_EQ(b->refCount(), 2); // ours and the tree's
    EXPECT_EQ(bodyXML(*document), "<r><z/><a/><b/><c/><d/></r>");
}

TEST(QVXMLNode, InsertingAnAttributeReplacesOneOfTheSameName)
{
    auto document = parseXML("<r x=\"old\" y=\"1\"/>");
    auto source = parseXML("<s x=\"new\"/>");
    auto root = document->documentElement();
    RefPtr<QVXMLAttr> attribute = source->documentElement()->firstAttribute();
    // Attributes go through the same removeChild and appendChild as child nodes. Appending drops
    // the old x and puts the new one last, so the order changes from x, y to y, x.
    Ref<QVXMLNode> moved = source->documentElement()->removeChild(*attribute);
    root->appendChild(moved);
    EXPECT_EQ(root->getAttribute("x"), "new");
    EXPECT_EQ(nodeNames(root->attributes()), (QStringList { "y", "x" }));
    EXPECT_EQ(moved->ownerDocument().get(), document.ptr());
}

TEST(QVXMLNode, NodeOfAnotherDocumentMovesWithItsSubtree)
{
    auto target = parseXML("<r/>");
    auto source = parseXML("<s><p>text<q/></p></s>");
    RefPtr<QVXMLNode> p = source->documentElement()->firstChild();
    // p is appended without being removed from its source first, so the insertion itself must
    // unlink it and point each node of the subtree at the new document. A node left behind would
    // refer to freed memory once source is replaced below.
    target->documentElement()->appendChild(*p);
    EXPECT_EQ(p->ownerDocument().get(), target.ptr());
    for (RefPtr<QVXMLNode> node = p; node && node.get() != p->nextSibling().get(); node = node->next())
        EXPECT_EQ(node->xmlNode()->doc, target->xmlDoc());
    source = parseXML("<other/>"); // the old document is freed; the moved nodes live on in the new one
    EXPECT_EQ(bodyXML(*target), "<r><p>text<q/></p></r>");
}

TEST(QVXMLNode, RemovedNodeOutlivesItsDocumentAndCanJoinAnother)
{
    RefPtr<QVXMLNode> kept;
    {
        auto document = parseXML("<r><p a=\"1\">x<q/></p></r>");
        // The document is freed at the end of this scope while kept still holds the subtree, so
        // the removed nodes must not depend on it. Attribute, text and child all have to survive
        // until the later insertion.
        kept = document->documentElement()->removeChild(*document->documentElement()->firstChild());
    }
    ASSERT_NE(kept->xmlNode(), nullptr);
    auto target = parseXML("<t/>");
    target->documentElement()->appendChild(*kept);
    EXPECT_EQ(bodyXML(*target), "<t><p a=\"1\">x<q/></p></t>");
}

TEST(QVXMLNode, ProgrammingErrorsOfTheBaseClass)
{
    auto document = parseXML("<r><!--c--></r>");
    // A comment node gets the base class versions of these three calls, which do nothing but
    // throw.
    auto comment = document->documentElement()->firstChild();
    EXPECT_EQ(exceptionText([&] { comment->copy(); }), "NSInternalInconsistencyException: QVXMLNode copyWithZone called");
    EXPECT_EQ(exceptionText([&] { comment->splitAtIndex(0); }), "NSInternalInconsistencyException: subclass responsibility");
    EXPECT_EQ(exceptionText([&] { comment->mergeWithNode(*comment); }), "NSInternalInconsistencyException: subclass responsibility");
}

TEST(QVXMLNode, DeepCopyCopiesChildrenInOrder)
{
    auto document = parseXML("<r><p class=\"x\"><b>bold</b> tail</p></r>");
    // The copy has no parent, though its source sits in a tree. With false, as below, the children
    // are left out.
    Ref<QVXMLNode> copy = document->documentElement()->firstChild()->copyNode(true);
    auto* element = dynamic_cast<QVXMLElement*>(copy.ptr());
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(copy->parentNode());
    EXPECT_EQ(element->outerXMLWithFormat(false), "<p class=\"x\"><b>bold</b> tail</p>");
    Ref<QVXMLNode> shallow = document->documentElement()->firstChild()->copyNode(false);
    EXPECT_EQ(shallow->numberOfChildren(), 0u);
}

// A node's range moves with its parent's: setting a parent's location carries its subtree along, a node
// whose parent has no range keeps the range it was given, and none stays none.
TEST(QVXMLNode, RangesMoveWithTheirParent)
{
    auto document = parseXML("<r><a><a1>t</a1></a><b/></r>");
    auto root = document->documentElement();
    RefPtr<QVXMLNode> a = root->firstChild();
    RefPtr<QVXMLNode> text = a->firstChild()->firstChild();
    RefPtr<QVXMLNode> b = root->lastChild();
    EXPECT_EQ(text->range().location, qv::NotFound);
    // Without a range on any ancestor the location is kept as given.
    text->setRange({ 12, 1 });
    EXPECT_EQ(text->range(), (qv::Range { 12, 1 })) << "no ancestor has a range";
    a->setRange({ 10, 5 });
    a->firstChild()->setRange({ 11, 3 });
    // Given again once both ancestors have ranges, so that 12 now stands against a1 at 11 and a at
    // 10.
    text->setRange({ 12, 1 });
    b->setRange({ 15, 0 });
    // a moves from 10 to 30, so everything below it shifts by 20: a1 from 11 to 31 and the text
    // from 12 to 32. Lengths stay as they are.
    a->setRange({ 30, 5 });
    EXPECT_EQ(a->firstChild()->range(), (qv::Range { 31, 3 }));
    EXPECT_EQ(text->range(), (qv::Range { 32, 1 }));
    EXPECT_EQ(b->range(), (qv::Range { 15, 0 })) << "a sibling stays";
    // The root had no range until now, so the locations below it start counting from its new one:
    // the text goes from 32 to 132.
    root->setRange({ 100, 40 });
    EXPECT_EQ(text->range(), (qv::Range { 132, 1 }));
    // NotFound marks a missing location and must not have the parent's location added to it.
    text->setRange({ qv::NotFound, 1 });
    EXPECT_EQ(text->range(), (qv::Range { qv::NotFound, 1 }));
}
