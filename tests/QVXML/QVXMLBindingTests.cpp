/*
 * Checks the tie between libxml2 nodes and their C++ wrappers, which runs through each node's
 * _private field one way and xmlNode() the other. Wrappers come into being through libxml2's node
 * registration hooks, which are global state: tests that switch or clear them put them back before
 * other parsing goes on. collectNodes() walks the raw tree, so the tests can compare it with the
 * wrappers without going through the wrapper API.
 */
#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLText.h"

#include <libxml/globals.h>
#include <libxml/parser.h>

#include <functional>

using qv::Ref;
using qv::RefPtr;

namespace {

// Every libxml2 node of the tree below `node` (attributes and their text included), in document order.
void collectNodes(xmlNodePtr node, std::vector<xmlNodePtr>& out)
{
    // Siblings are followed by the loop and children by recursion. Properties are read on elements
    // only, since other node types do not have that field in use. An attribute is pushed by hand
    // and only its children are recursed into: passing the attribute itself would follow its next
    // pointer and collect the later attributes twice.
    for (; node; node = node->next) {
        out.push_back(node);
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
                out.push_back(reinterpret_cast<xmlNodePtr>(attribute));
                collectNodes(attribute->children, out);
            }
        }
        collectNodes(node->children, out);
    }
}

} // namespace

TEST(QVXMLBinding, ParsingGivesEveryNodeButTheDocumentOneWrapperPointingBack)
{
    auto document = parseXML("<a x=\"1\"><b/>t<!--c--><?pi d?></a>");
    std::vector<xmlNodePtr> nodes;
    collectNodes(document->xmlDoc()->children, nodes);

    QStringList kinds;
    for (xmlNodePtr node : nodes) {
        QVXMLNode* wrapper = QVXMLWrapperOf(node);
        ASSERT_NE(wrapper, nullptr) << node->type;
        EXPECT_EQ(wrapper->xmlNode(), node);
        kinds << wrapper->className() + QLatin1Char('/') + QString::number(wrapper->nodeType());
    }
    // Seven nodes in document order: a, its attribute x, the attribute's text, b, t, the comment
    // and the processing instruction. The numbers are libxml2's node types, and the last two have
    // no wrapper class of their own.
    EXPECT_EQ(kinds, (QStringList { "QVXMLElement/1", "QVXMLAttr/2", "QVXMLText/3", "QVXMLElement/1", "QVXMLText/3", "QVXMLNode/8", "QVXMLNode/7" }));
    // The document node carries the document wrapper itself, not a node wrapper.
    EXPECT_EQ(document->xmlDoc()->_private, static_cast<void*>(document.ptr()));
    EXPECT_EQ(document->xmlNode(), nullptr);
}

TEST(QVXMLBinding, WrappersThatOutliveTheirDocumentReportNoNode)
{
    std::vector<Ref<QVXMLNode>> survivors;
    {
        auto document = parseXML("<a x=\"1\"><b/>t<!--c--></a>");
        RefPtr<QVXMLElement> root = document->documentElement();
        survivors.emplace_back(*root);
        survivors.emplace_back(*root->firstAttribute());
        for (const auto& child : root->childNodes())
            survivors.push_back(child);
        // The root, its attribute and the three children b, t and the comment. The vector's
        // references keep these wrappers alive when the document goes at the end of the scope.
        ASSERT_EQ(survivors.size(), 5u);
    }
    for (const auto& wrapper : survivors) {
        EXPECT_EQ(wrapper->xmlNode(), nullptr);
        EXPECT_EQ(wrapper->nodeType(), QVXMLNode::DetachedNodeType);
        EXPECT_FALSE(wrapper->parentNode());
        EXPECT_FALSE(wrapper->firstChild());
        EXPECT_TRUE(wrapper->XPath().isEmpty());
    }
}

TEST(QVXMLBinding, SelfBindingElementMakesExactlyOneWrapperAndRestoresTheSwitch)
{
    for (char before : { char(1), char(0) }) {
        setRegisterNode(before);
        auto element = QVXMLElement::elementWithName("p");
        // setRegisterNode() returns the value it replaces, so this line both proves that
        // elementWithName() left the switch as it was and turns it on again for what follows.
        EXPECT_EQ(setRegisterNode(1), before);
        EXPECT_EQ(element->xmlNode()->_private, static_cast<void*>(element.ptr()));
        EXPECT_EQ(element->refCount(), 1); // the creator's reference only: the node holds none
    }
    auto qualified = QVXMLElement::elementWithQualifiedName("dc:title", "http://purl.org/dc/elements/1.1/");
    EXPECT_EQ(qualified->xmlNode()->_private, static_cast<void*>(qualified.ptr()));
    EXPECT_EQ(qualified->prefix(), "dc");
    EXPECT_EQ(qualified->localName(), "title");
}

TEST(QVXMLBinding, SecondInitialisationChangesNothing)
{
    QVLibXMLInit();
    // libxml2 only hands out the current hook in exchange for a new one, so reading it means
    // setting null and putting the old one back at once.
    xmlRegisterNodeFunc registration = xmlRegisterNodeDefault(nullptr);
    xmlRegisterNodeDefault(registration);
    QVLibXMLInit();
    xmlRegisterNodeFunc again = xmlRegisterNodeDefault(nullptr);
    xmlRegisterNodeDefault(again);
    EXPECT_EQ(registration, again);
    EXPECT_NE(registration, nullptr);
}

TEST(QVXMLBinding, MalformedXMLThrowsWithLibxml2sMessage)
{
    const QString reason = xmlExceptionReason([] { parseXML("<a><b></a>"); });
    EXPECT_TRUE(reason.contains("Opening and ending tag mismatch")) << reason.toStdString();
}

TEST(QVXMLBinding, PercentSignsInTheMessageStayAsTheyAre)
{
    // A namespace warning quotes the attribute value, percent signs and all.
    const QString reason = xmlExceptionReason([] { parseXML("<a xmlns:p=\"50%25%d%s\"/>"); });
    EXPECT_TRUE(reason.contains("50%25%d%s")) << reason.toStdString();
}

TEST(QVXMLBinding, ClearedHooksLetOtherCodeParseWithoutWrappers)
{
    QVLibXMLInit();
    xmlRegisterNodeFunc savedRegister = xmlRegisterNodeDefault(nullptr);
    // The deregistration hook is cleared as well, so that xmlFreeDoc() does not run it on nodes
    // that never had a wrapper. Both hooks come back only after that call.
    xmlDeregisterNodeFunc savedDeregister = xmlDeregisterNodeDefault(nullptr);
    const char xml[] = "<a><b>t</b></a>";
    xmlDocPtr foreign = xmlReadMemory(xml, int(sizeof(xml) - 1), nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_NE(foreign, nullptr);
    std::vector<xmlNodePtr> nodes;
    collectNodes(foreign->children, nodes);
    for (xmlNodePtr node : nodes)
        EXPECT_EQ(node->_private, nullptr);
    xmlFreeDoc(foreign);
    xmlRegisterNodeDefault(savedRegister);
    xmlDeregisterNodeDefault(savedDeregister);

    // And the binding works again afterwards.
    auto document = parseXML("<a/>");
    EXPECT_TRUE(document->documentElement());
}
