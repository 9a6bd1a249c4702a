/*
 * Parses small XML and HTML strings into QVXMLDocument and checks what comes out: the class picked
 * for each element, XPath results, lookups by ID, limits on reading and serialised text. Options
 * travel in a dictionary of arguments, where classArguments() puts a class map, and classNames()
 * turns the resulting nodes into strings to compare. XPath prefixes belong to one document,
 * whereas the catalog is reached through static calls and has to be put back after use. A query
 * that finds nothing gives an empty result, while malformed input throws.
 */
#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLCatalog.h"
#include "QVXML/QVXMLText.h"
#include "QVXML/QVXMLURLExtensions.h"

#include "platform/foundation/Exception.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/Tripwire.h"

using qv::Ref;
using qv::RefPtr;

namespace {

// Has to equal the xmlns literal in the test documents, because the class maps match on the
// namespace URI and not on a prefix.
const QString xhtml = QStringLiteral("http://www.w3.org/1999/xhtml");

// Differs from its base only in className(), which is how the tests see which class the map
// picked. The two classes below work the same way.
class ParagraphElement : public QVXMLElement {
public:
    using QVXMLElement::QVXMLElement;
    QString className() const override { return QStringLiteral("ParagraphElement"); }
};

class OtherXHTMLElement : public QVXMLElement {
public:
    using QVXMLElement::QVXMLElement;
    QString className() const override { return QStringLiteral("OtherXHTMLElement"); }
};

class ItemElement : public QVXMLElement {
public:
    using QVXMLElement::QVXMLElement;
    QString className() const override { return QStringLiteral("ItemElement"); }
};

// A document class whose own map gives <item> elements without namespace their class.
class ListDocument : public QVXMLDocument {
public:
    // Builds a new map on each call. It counts only when the arguments bring no map of their own.
    qv::RefPtr<QVXMLElementClassMap> defaultNodeClasses() const override
    {
        auto map = qv::make<QVXMLElementClassMap>();
        map->setClass<ItemElement>(DefaultNamespaceKey, "item");
        return map;
    }
};

qv::ValueDictionary classArguments(const qv::Ref<QVXMLElementClassMap>& map)
{
    return { { DefaultElementClassesKey, qv::Value(map) } };
}

// Gives one "name=class" string per node, such as "o:p=QVXMLElement", in the order of the list. A
// failed comparison then shows the element and its class together.
QStringList classNames(const std::vector<Ref<QVXMLNode>>& nodes)
{
    QStringList names;
    for (const auto& node : nodes)
        names << node->nodeName() + QLatin1Char('=') + node->className();
    return names;
}

} // namespace

TEST(QVXMLDocument, ElementClassMapByNamespaceAndName)
{
    auto map = qv::make<QVXMLElementClassMap>();
    // A lookup tries the namespace with the exact name, then the namespace's DefaultElementKey
    // entry, and ends at plain QVXMLElement. So p gives ParagraphElement, div gives
    // OtherXHTMLElement, and o:p in urn:other gives QVXMLElement although its local name is p.
    map->setClass<ParagraphElement>(xhtml, "p");
    map->setClass<OtherXHTMLElement>(xhtml, DefaultElementKey);
    map->setClass<ParagraphElement>(xhtml, QStringLiteral("\u00e9tape")); // names match by their UTF-8
    auto document = parseXML("<html xmlns=\"http://www.w3.org/1999/xhtml\"><p/><div/><o:p xmlns:o=\"urn:other\"/><plain xmlns=\"\"/>"
                             "<\xc3\xa9tape/><\xc3\xa9tapes/></html>",
        classArguments(map));
    // The last two names differ by one trailing letter: the longer one must miss the exact entry
    // and fall to the namespace's default, which rules out matching by prefix.
    EXPECT_EQ(classNames(document->documentElement()->childNodes()),
        (QStringList { "p=ParagraphElement", "div=OtherXHTMLElement", "o:p=QVXMLElement", "plain=QVXMLElement",
            QStringLiteral("\u00e9tape=ParagraphElement"), QStringLiteral("\u00e9tapes=OtherXHTMLElement") }));
    EXPECT_EQ(document->documentElement()->className(), "OtherXHTMLElement");

    // Elements the document creates get their class from the map at once.
    EXPECT_EQ(document->createElement("p", xhtml)->className(), "ParagraphElement");
    EXPECT_EQ(document->createElement("x:div", xhtml)->className(), "OtherXHTMLElement");
    // Without a namespace argument the element is in no namespace, and this map has no entry for
    // that case, so the name p alone is not enough.
    EXPECT_EQ(document->createElement("p")->className(), "QVXMLElement");

    // So do deep copies of its elements, and the copies keep their names and namespaces.
    Ref<QVXMLNode> copied = document->documentElement()->copyNode(true);
    EXPECT_EQ(copied->className(), "OtherXHTMLElement");
    EXPECT_EQ(classNames(copied->childNodes()),
        (QStringList { "p=ParagraphElement", "div=OtherXHTMLElement", "o:p=QVXMLElement", "plain=QVXMLElement",
            QStringLiteral("\u00e9tape=ParagraphElement"), QStringLiteral("\u00e9tapes=OtherXHTMLElement") }));
    EXPECT_EQ(copied->childNodes().at(2)->namespaceURI(), "urn:other");
    // The copy of plain must stay outside any namespace, although its copied parent declares a
    // default one that it could wrongly inherit.
    EXPECT_EQ(copied->childNodes().at(3)->namespaceURI(), "");
}

// An element's attributes are made while the element is being read: its class holds all the same, in
// and out of the namespaces the map names.
TEST(QVXMLDocument, ElementsWithAttributesTakeTheirClass)
{
    auto map = qv::make<QVXMLElementClassMap>();
    map->setClass<ParagraphElement>(xhtml, "p");
    map->setClass<OtherXHTMLElement>(xhtml, DefaultElementKey);
    // The second p carries an attribute from urn:other. The class must follow the element's own
    // namespace, not that of its attribute.
    auto document = parseXML("<html xmlns=\"http://www.w3.org/1999/xhtml\"><p class=\"a\"/><div id=\"d\" x=\"1\"/>"
                             "<o:p xmlns:o=\"urn:other\" o:a=\"1\"/><plain xmlns=\"\" b=\"1\"/><p xmlns:o=\"urn:other\" o:b=\"2\"/></html>",
        classArguments(map));
    EXPECT_EQ(classNames(document->documentElement()->childNodes()),
        (QStringList { "p=ParagraphElement", "div=OtherXHTMLElement", "o:p=QVXMLElement", "plain=QVXMLElement", "p=ParagraphElement" }));
    const auto children = document->documentElement()->childNodes();
    // Only div has two attributes, id and x. Namespace declarations do not count: o:p has xmlns:o
    // and o:a but reports one.
    for (const Ref<QVXMLNode>& child : children)
        EXPECT_EQ(child->attributes().size(), child->localName() == "div" ? 2u : 1u) << child->localName().toStdString();
}

// A parse picks each element's class once per name and namespace it meets: names met again, a name in
// another namespace (the same prefix bound anew among them) and more names than it keeps at hand all
// take their own class every time.
TEST(QVXMLDocument, ElementClassesHoldForNamesMetAgainInOneParse)
{
    auto map = qv::make<QVXMLElementClassMap>();
    map->setClass<ParagraphElement>(xhtml, "p");
    map->setClass<OtherXHTMLElement>(xhtml, DefaultElementKey);
    QByteArray body;
    QStringList expected;
    // Each pass of the inner loop adds four children, 160 in all. The second round meets n0 to n19
    // again after many other names, and o is bound to two namespaces side by side, so a class
    // remembered by prefix or by name alone would come out wrong.
    for (int round = 0; round < 2; ++round) {
        for (int name = 0; name < 20; ++name) {
            body += QStringLiteral("<p/><o:p xmlns:o=\"urn:other\"/><o:p xmlns:o=\"%1\"/><n%2/>").arg(xhtml).arg(name).toUtf8();
            expected << "p=ParagraphElement"
                     << "o:p=QVXMLElement"
                     << "o:p=ParagraphElement" << QStringLiteral("n%1=OtherXHTMLElement").arg(name);
        }
    }
    const QByteArray xml = "<html xmlns=\"http://www.w3.org/1999/xhtml\">" + body + "</html>";
    auto document = parseXML(xml.constData(), classArguments(map));
    EXPECT_EQ(classNames(document->documentElement()->childNodes()), expected);
}

TEST(QVXMLDocument, DefaultNamespaceEntryAppliesOnlyToElementsWithoutNamespace)
{
    auto document = QVXMLDocument::createWithData<ListDocument>("<list><item/><other/><n:item xmlns:n=\"urn:n\"/></list>", QUrl(), {});
    ASSERT_TRUE(document);
    EXPECT_EQ(classNames(document->documentElement()->childNodes()), (QStringList { "item=ItemElement", "other=QVXMLElement", "n:item=QVXMLElement" }));
    // A map among the arguments wins over the class's own.
    auto empty = qv::make<QVXMLElementClassMap>();
    // The empty map replaces the one from defaultNodeClasses() altogether. The two are not merged,
    // so item falls back to QVXMLElement.
    auto plain = QVXMLDocument::createWithData<ListDocument>("<list><item/></list>", QUrl(), classArguments(empty));
    EXPECT_EQ(plain->documentElement()->firstChild()->className(), "QVXMLElement");
}

TEST(QVXMLDocument, XPathQueries)
{
    auto document = parseXML("<list xmlns:qv=\"http://www.quorvel.com/elements/1.0\" xmlns:z=\"urn:z\">"
                             "<item/><item/><item n=\"3\"/><qv:template/><z:thing/></list>");
    auto third = document->nodesForXPath("/list[1]/item[3]");
    ASSERT_TRUE(third);
    ASSERT_EQ(third->size(), 1u);
    EXPECT_EQ(dynamic_cast<QVXMLElement*>(third->front().ptr())->getAttribute("n"), "3");

    auto templates = document->nodesForXPath("//qv:template");
    ASSERT_TRUE(templates);
    EXPECT_EQ(nodeNames(*templates), (QStringList { "qv:template" }));

    // The document itself writes z:thing. The query finds it under another prefix because XPath
    // compares namespace URIs, and the registration ties "other" to urn:z.
    document->registerXPathPrefix("other", "urn:z");
    auto things = document->nodesForXPath("//other:thing");
    ASSERT_TRUE(things);
    EXPECT_EQ(things->size(), 1u);

    // An expression that yields a number gives no value at all, which callers have to tell apart
    // from a node query without matches: that one gives a value holding an empty list.
    EXPECT_FALSE(document->nodesForXPath("count(//p)"));
    auto nothing = document->nodesForXPath("//nothing");
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->empty());

    // Starts from the first item, so the four siblings after it count: two items, qv:template and
    // z:thing.
    auto relative = document->nodesForXPath("following-sibling::*", document->documentElement()->firstChild().get());
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->size(), 4u);
    EXPECT_FALSE(xmlExceptionReason([&] { document->nodesForXPath("//["); }).isEmpty());
}

// Queries of one document in turn: none is changed by what ran before it (a failed query, a context
// node, a predicate), and a prefix registered again for its namespace replaces the one before.
TEST(QVXMLDocument, XPathQueriesInTurnStartAfresh)
{
    auto document = parseXML("<list xmlns:z=\"urn:z\"><item n=\"1\"/><item n=\"2\"><item n=\"2.1\"/></item><z:thing/></list>");
    // A query without a node list counts as an empty one here. The reference cast throws if a
    // result is not an element, so expressions passed in must select elements.
    const auto attributeValues = [&](const QString& expression, QVXMLNode* context = nullptr) {
        QStringList values;
        for (const Ref<QVXMLNode>& node : document->nodesForXPath(expression, context).value_or(std::vector<Ref<QVXMLNode>> {}))
            values << dynamic_cast<QVXMLElement&>(*node).getAttribute("n");
        return values;
    };
    // last() is worked out within each parent: the list's last item is 2, and the only item inside
    // it, 2.1, is the last one there too.
    EXPECT_EQ(attributeValues("//item[last()]"), (QStringList { "2", "2.1" }));
    EXPECT_FALSE(xmlExceptionReason([&] { document->nodesForXPath("//item[position("); }).isEmpty());
    RefPtr<QVXMLNode> second = document->documentElement()->childNodes().at(1);
    EXPECT_EQ(attributeValues("item", second.get()), (QStringList { "2.1" }));
    // Without a context node the query starts at the document node, whose only element child is
    // list, so nothing matches. Had the context of the query before stuck, this would find 2.1.
    EXPECT_EQ(attributeValues("item"), (QStringList {}));
    EXPECT_EQ(attributeValues("list/item[2]"), (QStringList { "2" }));

    document->registerXPathPrefix("first", "urn:z");
    ASSERT_TRUE(document->nodesForXPath("//first:thing"));
    EXPECT_EQ(document->nodesForXPath("//first:thing")->size(), 1u);
    document->registerXPathPrefix("second", "urn:z");
    EXPECT_EQ(document->nodesForXPath("//second:thing")->size(), 1u);
    // The namespace now answers to "second" alone. The replaced prefix is unknown, and an unknown
    // prefix is an error rather than an empty result.
    EXPECT_FALSE(xmlExceptionReason([&] { document->nodesForXPath("//first:thing"); }).isEmpty());
}

// Documents queried in turn each see their own prefixes: one prefix bound to two namespaces finds each
// document's own elements, and a document made after one died knows none of the dead one's prefixes.
TEST(QVXMLDocument, XPathPrefixesBelongToTheirDocument)
{
    auto first = parseXML("<list xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><a:thing/><b:thing/><b:thing/></list>");
    auto second = parseXML("<list xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><a:thing/><a:thing/><a:thing/><b:thing/></list>");
    first->registerXPathPrefix("p", "urn:a");
    second->registerXPathPrefix("p", "urn:b");
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        // The counts are chosen to expose a mix-up: p means urn:a in the first document and urn:b
        // in the second, one element each. With the bindings swapped the results would be 2 and 3.
        EXPECT_EQ(first->nodesForXPath("//p:thing")->size(), 1u);
        EXPECT_EQ(second->nodesForXPath("//p:thing")->size(), 1u);
        // The qv prefix is known without being declared or registered here, so the query succeeds
        // with no matches instead of throwing.
        EXPECT_EQ(second->nodesForXPath("//qv:template")->size(), 0u);
    }
    second->registerXPathPrefix("q", "urn:a");
    EXPECT_EQ(second->nodesForXPath("//q:thing")->size(), 3u);
    EXPECT_EQ(first->nodesForXPath("//p:thing")->size(), 1u);
    EXPECT_FALSE(xmlExceptionReason([&] { first->nodesForXPath("//q:thing"); }).isEmpty());

    // A new document may be given the memory of the one just freed, so prefixes remembered by
    // address would turn up in it. Repeating the round makes such a reuse more likely to show.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        {
            auto prefixed = parseXML("<list xmlns:a=\"urn:a\"><a:thing/></list>");
            prefixed->registerXPathPrefix("gone", "urn:a");
            EXPECT_EQ(prefixed->nodesForXPath("//gone:thing")->size(), 1u);
        }
        auto plain = parseXML("<list xmlns:a=\"urn:a\"><a:thing/></list>");
        EXPECT_FALSE(xmlExceptionReason([&] { plain->nodesForXPath("//gone:thing"); }).isEmpty());
    }
}

TEST(QVXMLDocument, HTMLParserIsChosenByThePresenceOfTheKey)
{
    // The value is false, yet the HTML parser must run, since only the key's presence counts. The
    // unclosed p and br would be a tag mismatch in XML. Node type 13 is libxml2's HTML document,
    // against 9 for an XML one.
    auto document = parseXML("<html><body><p id=\"intro\">Hi<br></body></html>", { { QVXMLDocumentParseAsHTMLKey, false } });
    EXPECT_EQ(document->nodeType(), 13);
    auto intro = document->getElementById("intro");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->innerText(), "Hi");
    EXPECT_FALSE(document->getElementById("other"));
}

TEST(QVXMLDocument, SkipWhitespaceDropsOnlyWhitespaceBetweenElements)
{
    // The internal DTD allows only a elements inside r, so the line breaks around a are ignorable,
    // while a itself holds text. Kept, they make three children: whitespace, a, whitespace. The
    // spaces within " text " must survive in both modes.
    const char* xml = "<!DOCTYPE r [<!ELEMENT r (a*)><!ELEMENT a (#PCDATA)>]><r>\n  <a> text </a>\n</r>";
    auto kept = parseXML(xml);
    EXPECT_EQ(kept->documentElement()->numberOfChildren(), 3u);
    auto skipped = parseXML(xml, { { QVXMLDocumentSkipWhitespaceKey, true } });
    EXPECT_EQ(nodeNames(skipped->documentElement()->childNodes()), (QStringList { "a" }));
    EXPECT_EQ(skipped->documentElement()->firstChild()->firstChild()->nodeValue(), " text ");
}

TEST(QVXMLDocument, ElementsByRegisteredIDs)
{
    // Two routes to an ID: key becomes one through the ATTLIST declaration, while xml:id is one
    // without any declaration.
    auto document = parseXML("<!DOCTYPE r [<!ATTLIST e key ID #IMPLIED>]><r><e key=\"k1\"/><f xml:id=\"x1\"/></r>");
    EXPECT_EQ(document->getElementById("k1")->nodeName(), "e");
    EXPECT_EQ(document->getElementById("x1")->nodeName(), "f");
    EXPECT_FALSE(document->getElementById("nope"));
}

TEST(QVXMLDocument, ExternalDTDOverHTTPIsNeverFetched)
{
    testsupport::Tripwire server;
    // The system identifier points at the listener's own port, so an attempt to fetch the DTD
    // would reach it. The document must still be read without its DTD.
    const QByteArray xml = QStringLiteral("<!DOCTYPE r SYSTEM \"http://127.0.0.1:%1/r.dtd\"><r a=\"1\"/>").arg(server.port()).toUtf8();
    auto document = QVXMLDocument::createWithData(xml, QUrl(), {});
    ASSERT_TRUE(document);
    EXPECT_FALSE(server.wasContacted());
    EXPECT_EQ(document->documentElement()->getAttribute("a"), "1");
}

TEST(QVXMLDocument, ExternalDTDIsReadOnlyThroughTheCatalog)
{
    QTemporaryDir directory;
    const QString dtdPath = directory.filePath("sheet.dtd");
    {
        QFile dtd(dtdPath);
        ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
        // The DTD leaves two traces once it is read: key becomes an ID, so k1 can be looked up,
        // and e gains the default attribute extra.
        dtd.write("<!ATTLIST e key ID #IMPLIED extra CDATA \"from-dtd\">");
    }
    // This path leads to a file that exists, so a missing DTD cannot be the reason why its
    // declarations do not apply. The identifier below names a host that cannot resolve, which
    // leaves its public identifier as the only way to the DTD.
    const QByteArray byPath = QStringLiteral("<!DOCTYPE r SYSTEM \"%1\"><r><e key=\"k1\"/></r>").arg(QUrl::fromLocalFile(dtdPath).toString()).toUtf8();
    const QByteArray byIdentifier = "<!DOCTYPE r PUBLIC \"-//Quorvel//Test Sheet//EN\" \"http://example.invalid/sheet.dtd\"><r><e key=\"k1\"/></r>";

    // Outside the catalog: the file a document names is not read, so the DTD's declarations do not apply.
    auto unread = QVXMLDocument::createWithData(byPath, QUrl(), {});
    EXPECT_FALSE(unread->getElementById("k1"));
    EXPECT_FALSE(unread->documentElement()->firstChild().get()->nodeName().isEmpty());
    EXPECT_TRUE(dynamic_cast<QVXMLElement*>(unread->documentElement()->firstChild().get())->getAttribute("extra").isNull());

    const QString catalogPath = directory.filePath("catalog.xml");
    {
        QFile catalog(catalogPath);
        ASSERT_TRUE(catalog.open(QIODevice::WriteOnly));
        // The relative uri is resolved against the catalog file, which lies in the same directory
        // as the DTD.
        catalog.write("<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">"
                      "<public publicId=\"-//Quorvel//Test Sheet//EN\" uri=\"sheet.dtd\"/></catalog>");
    }
    ASSERT_TRUE(QVXMLCatalog::addCatalogFile(catalogPath));
    auto read = QVXMLDocument::createWithData(byIdentifier, QUrl(), {});
    // Other tests share the catalog, so it is reset before the assertions: one that fails leaves
    // the test at once and would skip a reset placed after it. The document already holds what the
    // DTD gave it.
    QVXMLCatalog::clear();
    QVXMLCatalog::loadBundledCatalog();
    ASSERT_TRUE(read->getElementById("k1"));
    EXPECT_EQ(read->getElementById("k1")->getAttribute("extra"), "from-dtd");
}

TEST(QVXMLDocument, ReadingFromURLsAcceptsLocalFilesOnly)
{
    QTemporaryDir directory;
    const QString path = directory.filePath("doc.xml");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<r>file</r>");
    }
    qv::Error error;
    auto document = QVXMLDocument::createWithContentsOfURL(QUrl::fromLocalFile(path), {}, &error);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->documentElement()->innerText(), "file");
    EXPECT_EQ(document->baseURI(), QUrl::fromLocalFile(path).toString());

    // Both failures return an empty result and report through the error, with different codes for
    // a missing local file and a refused scheme. The same error object is used again, so each code
    // must be checked before the next call.
    EXPECT_FALSE(QVXMLDocument::createWithContentsOfURL(QUrl::fromLocalFile(directory.filePath("missing.xml")), {}, &error));
    EXPECT_EQ(error.code(), 260);
    EXPECT_FALSE(QVXMLDocument::createWithContentsOfURL(QUrl("http://127.0.0.1:9/doc.xml"), {}, &error));
    EXPECT_EQ(error.code(), 262);
}

// The two failures damaged files meet most give a reason in plain words, not the parser's.
TEST(QVXMLDocument, ReadErrorsOfDepthAndEncodingAreSaidPlainly)
{
    const struct {
        const char* name;
        QByteArray xml;
        const char* reason;
    } cases[] = {
        { "nested 300 deep", QByteArray("<e>").repeated(300) + QByteArray("</e>").repeated(300), "The document is nested too deeply to be read." },
        { "not UTF-8", QByteArray("<r>\xff\xfe\xc3\x28</r>"), "The document is not valid UTF-8." },
    };
    for (const auto& c : cases) {
        // Stays empty when nothing is thrown, so a document that is read after all fails the
        // comparison below.
        QString said;
        try {
            static_cast<void>(QVXMLDocument::createWithData(c.xml, QUrl(), {}));
        } catch (const qv::Exception& refused) {
            said = refused.reason();
        }
        EXPECT_EQ(said, QString::fromUtf8(c.reason)) << c.name;
    }
}

TEST(QVXMLDocument, SerialisationAndCanonicalForm)
{
    auto document = parseXML("<r b=\"2\" a=\"1\"><x><y>t</y></x><!--c--><e/></r>");
    // Three forms of one tree: the plain one keeps the attributes as written, the formatted one
    // indents by two spaces but leaves text-only y on one line, and the canonical one sorts the
    // attributes, drops the comment and writes e with an end tag.
    EXPECT_EQ(bodyXML(*document), "<r b=\"2\" a=\"1\"><x><y>t</y></x><!--c--><e/></r>");
    EXPECT_TRUE(QString::fromUtf8(document->formattedXMLData()).contains("<r b=\"2\" a=\"1\">\n  <x>\n    <y>t</y>\n  </x>\n  <!--c-->\n  <e/>\n</r>"));
    EXPECT_EQ(document->canonicalRepresentation(), "<r a=\"1\" b=\"2\"><x><y>t</y></x><e></e></r>");
}

TEST(QVXMLDocument, FactoriesAndRoot)
{
    auto document = QVXMLDocument::createWithArguments({ { QVXMLDocumentBaseURLKey, QUrl("file:///tmp/sheet.xml") } });
    EXPECT_EQ(document->baseURI(), "file:///tmp/sheet.xml");
    EXPECT_EQ(document->nodeType(), 9);
    EXPECT_FALSE(document->documentElement());
    auto root = document->createElement("root");
    // createElement() only makes the element. It becomes part of the tree here, and until then
    // documentElement() is empty.
    document->setDocumentElement(*root);
    root->appendChild(document->createTextNode("a<b"));
    EXPECT_EQ(bodyXML(*document), "<root>a&lt;b</root>");

    auto replacement = QVXMLElement::elementWithQualifiedName("s:sheet", "urn:s");
    // The weak pointer is taken before the test gives up its own reference, so after the
    // replacement it shows whether anything still holds the old root.
    qv::WeakPtr<QVXMLElement> oldRoot(root.get());
    root = nullptr;
    document->setDocumentElement(*replacement);
    EXPECT_FALSE(oldRoot) << "the previous root was freed with its wrapper";
    EXPECT_EQ(bodyXML(*document), "<s:sheet xmlns:s=\"urn:s\"/>");

    // A qualified name with nothing after the colon has no local name, so no element is made and
    // no exception is thrown.
    EXPECT_FALSE(document->createElement("s:", "urn:s"));
    EXPECT_EQ(exceptionText([&] { document->createComment("c"); }), "NSInternalInconsistencyException: createComment is unimplemented");
    EXPECT_EQ(exceptionText([&] { document->importNode(*replacement, true); }), "NSInternalInconsistencyException: This function is unimplemented");
}

TEST(QVXMLDocument, ValuesForUndefinedKeys)
{
    auto document = QVXMLDocument::create();
    EXPECT_TRUE(document->valueForUndefinedKey("controller").isNull());
    // Unknown keys are stored per document instead of being refused, and storing a null value
    // makes the key read as never set.
    document->setValueForUndefinedKey(QStringLiteral("v"), "controller");
    EXPECT_EQ(document->valueForUndefinedKey("controller").toString(), "v");
    document->setValueForUndefinedKey(qv::Value(), "controller");
    EXPECT_TRUE(document->valueForUndefinedKey("controller").isNull());
}

TEST(QVXMLURLExtensions, AnswerAsTheSharedURLReferences)
{
    using namespace QVXMLExtensions;
    EXPECT_EQ(standardizedFileURL(QUrl("file:///a/b")).toString(), "file://localhost/a/b");
    // From the directory /a/b/ the way to /a/c/d.png goes up one level and into c. The fragment is
    // kept.
    EXPECT_EQ(stringRelativeToURL(QUrl("file:///a/c/d.png#frag"), QUrl("file:///a/b/")), "../c/d.png#frag");
}
