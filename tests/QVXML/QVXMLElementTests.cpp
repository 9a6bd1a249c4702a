/*
 * Exercises element nodes on small parsed or hand-built trees: attributes with and without
 * namespaces, where namespace declarations end up, serialisation, replacing content, splitting,
 * merging and copying. Each test builds its own tree, changes it through the element and then
 * checks the result twice over, through the node accessors and through the XML text. Errors are
 * compared as exact text of the form "name: reason", so rewording a message in the library breaks
 * these tests.
 */
#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLText.h"

using qv::Ref;
using qv::RefPtr;

namespace {
const QString dcURI = QStringLiteral("http://purl.org/dc/elements/1.1/");
}

TEST(QVXMLElement, PlainAndNamespacedAttributes)
{
    auto document = parseXML("<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><e a=\"1\" dc:title=\"T\"/></r>");
    auto e = dynamic_cast<QVXMLElement*>(document->documentElement()->firstChild().get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getAttribute("a"), "1");
    EXPECT_EQ(e->getAttribute("title"), "T"); // plain lookup ignores namespaces
    EXPECT_EQ(e->getAttribute("title", dcURI), "T");
    // A missing attribute gives a null string rather than an empty one, and a namespaced lookup
    // does not fall back to the attribute without a namespace.
    EXPECT_TRUE(e->getAttribute("a", dcURI).isNull());
    EXPECT_TRUE(e->hasAttribute("title", dcURI));
    EXPECT_FALSE(e->hasAttribute("missing"));
    // The names keep document order and include the prefix, although the lookups above take just
    // the local name.
    EXPECT_EQ(nodeNames(e->attributes()), (QStringList { "a", "dc:title" }));
    EXPECT_EQ(e->firstAttribute()->value(), "1");
    EXPECT_EQ(e->firstAttribute()->ownerElement().get(), e);

    e->removeAttribute("title", dcURI);
    e->removeAttribute("a");
    EXPECT_FALSE(e->hasAttributes());
}

TEST(QVXMLElement, NamespacedAttributeNeedsAURIForItsPrefix)
{
    auto e = QVXMLElement::elementWithName("e");
    // A prefix with a null URI cannot be resolved, so the call throws before any attribute is
    // added. A null name, by contrast, is dropped silently below.
    EXPECT_EQ(exceptionText([&] { e->setAttribute("dc:title", QString(), "x"); }),
        "QVXMLNamespaceException: Mismatch between qualified name and namespace parameters.");
    e->setAttribute(QString(), dcURI, "ignored");
    EXPECT_FALSE(e->hasAttributes());
}

TEST(QVXMLElement, AttributesInANewNamespaceBecomeDeclaredInTheTree)
{
    auto document = parseXML("<r/>");
    auto e = QVXMLElement::elementWithName("e");
    document->documentElement()->appendChild(*e);
    // Nothing in the tree declares dc yet, so the first call has to put a declaration on e itself.
    // The second call finds that declaration and reuses it, which is why xmlns:dc appears once in
    // the output with two dc attributes after it.
    e->setAttribute("dc:title", dcURI, "T");
    e->setAttribute("dc:creator", dcURI, "C");
    EXPECT_EQ(e->getAttribute("creator", dcURI), "C");
    EXPECT_EQ(e->outerXMLWithFormat(false), "<e xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:title=\"T\" dc:creator=\"C\"/>");
}

TEST(QVXMLElement, NamespacedElementDeclaresItsNamespaceWhenItJoinsATree)
{
    auto document = parseXML("<r/>");
    auto title = QVXMLElement::elementWithQualifiedName("dc:title", dcURI);
    // While it has no tree to hold the declaration, the element keeps the namespace itself.
    // Joining the tree hands it over: ownedNs becomes null, the declaration is written on the
    // element, and namespaceURI still gives the same answer.
    EXPECT_NE(title->ownedNs(), nullptr);
    document->documentElement()->appendChild(*title);
    EXPECT_EQ(title->ownedNs(), nullptr);
    EXPECT_EQ(bodyXML(*document), "<r><dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/\"/></r>");
    EXPECT_EQ(title->namespaceURI(), dcURI);

    auto detached = QVXMLElement::elementWithQualifiedName("x:item", "urn:x");
    EXPECT_EQ(detached->outerXMLWithFormat(false), "<x:item xmlns:x=\"urn:x\"/>");
    // "x:" has a prefix but an empty local part, which cannot name an element.
    EXPECT_EQ(exceptionText([] { QVXMLElement::elementWithQualifiedName("x:", "urn:x"); }), "NSInternalInconsistencyException: Error initializing QVXMLElement");
    EXPECT_EQ(exceptionText([] { QVXMLElement::elementWithName(QString()); }), "NSInternalInconsistencyException: nil parameter in initWithName");
}

TEST(QVXMLElement, ContentAsTextAndXML)
{
    auto document = parseXML("<r><p>one <b>two</b> &amp; three</p></r>");
    auto p = dynamic_cast<QVXMLElement*>(document->documentElement()->firstChild().get());
    // The text form joins the text of all descendants and decodes the entity to a plain ampersand;
    // the XML forms below escape it again.
    EXPECT_EQ(p->innerText(), "one two & three");
    EXPECT_EQ(p->innerXML(), "one <b>two</b> &amp; three");
    EXPECT_EQ(p->outerXML(), "<p>one <b>two</b> &amp; three</p>");
}

TEST(QVXMLElement, SetInnerXMLReplacesTheChildren)
{
    auto document = parseXML("<r><p>old</p></r>");
    auto p = dynamic_cast<QVXMLElement*>(document->documentElement()->firstChild().get());
    QStringList log;
    RecordingListener listener(&log, "l");
    // Registered for capture, so p hears about its children as their ancestor. Listening for both
    // events is what lets the log show that one of them is missing.
    p->addListener(&listener, QVXMLNodeRemovedEvent | QVXMLNodeInsertedEvent, true);

    // An empty string is no request to clear the element: the old child stays and no event is
    // logged.
    p->setInnerXML("");
    EXPECT_EQ(p->innerXML(), "old");

    p->setInnerXML("<b>x</b>y");
    EXPECT_EQ(nodeNames(p->childNodes()), (QStringList { "b", "#text" }));
    EXPECT_EQ(p->childNodes()[0]->className(), "QVXMLElement");
    EXPECT_EQ(p->childNodes()[1]->className(), "QVXMLText");
    // The entry reads listener, event, target and phase: 8 is a removal and phase 1 is capture.
    EXPECT_EQ(log, (QStringList { "l:8@#text/1" })) << "the old child is removed with an event; the new ones arrive without";

    // Malformed markup has to be rejected before the present children are touched, so the content
    // set above survives the failure.
    const QString reason = xmlExceptionReason([&] { p->setInnerXML("<b>unclosed"); });
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(p->innerXML(), "<b>x</b>y");
}

TEST(QVXMLElement, SplitMovesTheTailIntoACopyAfterTheReceiver)
{
    auto document = parseXML("<r><p class=\"c\"><a/><b/><c/></p></r>");
    auto root = document->documentElement();
    auto p = root->firstChild();
    // Children from index 1 onwards, b and c, move to a new p that carries the same class
    // attribute and becomes the next sibling. Merging below moves them back and takes the emptied
    // second p out of the tree.
    RefPtr<QVXMLNode> second = p->splitAtIndex(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(bodyXML(*document), "<r><p class=\"c\"><a/></p><p class=\"c\"><b/><c/></p></r>");

    auto* element = dynamic_cast<QVXMLElement*>(p.get());
    element->mergeWithNode(*second);
    EXPECT_EQ(bodyXML(*document), "<r><p class=\"c\"><a/><b/><c/></p></r>");
    // With no node to receive the tail the split yields nothing. A receiver of another kind, such
    // as the text node below, is a programming error and throws.
    EXPECT_FALSE(element->splitAtIndex(0, nullptr));
    auto text = QVXMLText::textWithString("t");
    EXPECT_EQ(exceptionText([&] { element->splitAtIndex(0, text.ptr()); }),
        "NSInternalInconsistencyException: Invalid parameter not satisfying: [node isKindOfClass:[QVXMLElement class]]");
    EXPECT_EQ(exceptionText([&] { element->mergeWithNode(*text); }), "NSInternalInconsistencyException: Merging element with non-element");
}

TEST(QVXMLElement, ChildElementByLocalNameAndNamespace)
{
    auto document = parseXML("<r xmlns:a=\"urn:a\"><x/><a:x/></r>");
    auto root = document->documentElement();
    auto found = root->childElementWithLocalName("x", "urn:a");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->nodeName(), "a:x");
    // A null namespace does not mean "no namespace" here: the plain x child exists and is still
    // not found.
    EXPECT_FALSE(root->childElementWithLocalName("x", QString()));
}

TEST(QVXMLElement, CopyKeepsNameNamespaceAndAttributesButNotChildren)
{
    auto document = parseXML("<r xmlns:a=\"urn:a\"><a:p a:k=\"1\" plain=\"2\"><c/></a:p></r>");
    auto p = document->documentElement()->firstChild();
    // The prefix a is declared on r, outside the copied element, yet the copy must still resolve
    // it for its own name and for a:k. The copy also stays tied to the same underlying document
    // while having no place in the tree.
    Ref<QVXMLNode> copy = p->copy();
    auto* element = dynamic_cast<QVXMLElement*>(copy.ptr());
    EXPECT_EQ(element->nodeName(), "a:p");
    EXPECT_EQ(element->namespaceURI(), "urn:a");
    EXPECT_EQ(element->getAttribute("k", "urn:a"), "1");
    EXPECT_EQ(element->getAttribute("plain"), "2");
    EXPECT_FALSE(element->hasChildNodes());
    EXPECT_EQ(copy->xmlNode()->doc, document->xmlDoc());
}

TEST(QVXMLElement, UnofferedDOMOperations)
{
    auto e = QVXMLElement::elementWithName("e");
    EXPECT_EQ(exceptionText([&] { e->getElementsByTagName("x"); }), "NSInternalInconsistencyException: This function is unimplemented");
    EXPECT_EQ(exceptionText([&] { e->getAttributeNode("x", "urn:x"); }), "NSInternalInconsistencyException: This function is unimplemented");
}
