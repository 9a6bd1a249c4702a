/*
 * Drives the pull reader over in-memory documents and one temporary file and checks what it
 * reports at each node. A test builds a reader from bytes and a base URL, or from a URL alone,
 * then steps it with read(), which answers 1 for a node, 0 at the end and -1 for a source it will
 * not open, while malformed or refused XML throws. Queries answer for the current position, so
 * moving to an attribute changes what value() and prefix() give until moveToElement() goes back.
 * The tests share no state.
 */
#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLReader.h"

#include <QFile>
#include <QTemporaryDir>

TEST(QVXMLReader, EventSequenceOfASmallDocument)
{
    QVXMLReader reader(QByteArray("<a x=\"1\"><b/></a>"), QUrl("file:///tmp/base.xml"));
    QStringList sequence;
    ASSERT_EQ(reader.read(), 1);
    EXPECT_EQ(reader.baseURI(), "file:///tmp/base.xml");
    // The read() above already stands on the first node, so the body must run before the next
    // read(); a plain while loop would lose the start of a.
    do {
        QString line = QStringLiteral("%1 %2 d%3").arg(reader.nodeType()).arg(reader.name()).arg(reader.depth());
        if (reader.nodeType() == 1)
            line += QStringLiteral(" attrs%1 empty%2").arg(reader.attributeCount()).arg(reader.isEmptyElement());
        sequence << line;
    } while (reader.read() == 1);
    // An empty element gives a single event: b reports type 1 with empty1 and no closing 15,
    // whereas a reports both its start and its end, each at depth 0.
    EXPECT_EQ(sequence, (QStringList { "1 a d0 attrs1 empty0", "1 b d1 attrs0 empty1", "15 a d0" }));
    EXPECT_EQ(reader.read(), 0);
}

TEST(QVXMLReader, AttributesByNameNamespaceAndPosition)
{
    QVXMLReader reader(QByteArray("<r xmlns:p=\"urn:p\" p:k=\"pv\" k=\"plain\" xml:lang=\"fr\">t</r>"), QUrl());
    ASSERT_EQ(reader.read(), 1);
    EXPECT_EQ(reader.getAttribute("k", "urn:p"), "pv");
    EXPECT_EQ(reader.getAttribute("k"), "plain");
    // Positions count namespace declarations too: xmlns:p is number 0, which makes p:k number 1.
    EXPECT_EQ(reader.getAttributeNo(1), "pv");
    // Null, not merely empty, is what tells a missing attribute from one written as "".
    EXPECT_TRUE(reader.getAttribute("missing").isNull());
    EXPECT_EQ(reader.lookupNamespace("p"), "urn:p");
    EXPECT_EQ(reader.xmlLang(), "fr");
    EXPECT_EQ(reader.moveToAttribute("k", "urn:p"), 1);
    EXPECT_EQ(reader.prefix(), "p");
    EXPECT_EQ(reader.value(), "pv");
    EXPECT_EQ(reader.moveToElement(), 1);
    EXPECT_EQ(reader.moveToAttribute("nope"), 0);
    EXPECT_TRUE(reader.hasAttributes());
    EXPECT_EQ(reader.read(), 1);
    EXPECT_EQ(reader.nodeType(), 3);
    EXPECT_EQ(reader.value(), "t");
    // This document has no XML declaration, so standalone is neither yes nor no and reads as -1.
    EXPECT_EQ(reader.standalone(), -1);
}

TEST(QVXMLReader, AttributeNamesBeyondASCIIAndEachElementsNamespace)
{
    QVXMLReader reader(QStringLiteral("<r xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" p:\u00e2ge=\"1\" q:\u00e2ge=\"2\"><p:c/><q:c/></r>").toUtf8(), QUrl());
    ASSERT_EQ(reader.read(), 1);
    EXPECT_EQ(reader.getAttribute(QStringLiteral("\u00e2ge"), QStringLiteral("urn:p")), "1");
    EXPECT_EQ(reader.getAttribute(QStringLiteral("\u00e2ge"), QStringLiteral("urn:q")), "2");
    // The name without its accent must not match, so a lookup has to compare the whole name and
    // not just its ASCII part.
    EXPECT_TRUE(reader.getAttribute(QStringLiteral("age"), QStringLiteral("urn:q")).isNull());
    EXPECT_TRUE(reader.namespaceURI().isNull());
    // Each element answers its own namespace, also when an earlier one had another.
    ASSERT_EQ(reader.read(), 1);
    EXPECT_EQ(reader.namespaceURI(), QStringLiteral("urn:p"));
    ASSERT_EQ(reader.read(), 1);
    EXPECT_EQ(reader.namespaceURI(), QStringLiteral("urn:q"));
}

// Every element's attributes read in one step and read one by one, from two readers of the same document.
TEST(QVXMLReader, AttributesReadInOneStepAreTheOnesReadOneByOne)
{
    // Gathers the cases where the two ways of reading could differ: a default namespace, p bound
    // to another URI inside d, character and entity references in a value, an empty value, names
    // and values beyond ASCII, and an element without attributes.
    const QByteArray document = QStringLiteral(
        "<!DOCTYPE r [<!ELEMENT r ANY>]>"
        "<r xmlns=\"urn:default\" xmlns:p=\"urn:p\" p:k=\"pv\" k=\"plain\" xml:lang=\"fr\" e=\"&amp;&lt;&#65;\" empty=\"\">"
        "<p:c p:k=\"again\" xmlns:q=\"urn:q\" q:\u00e2ge=\"\u00e9t\u00e9\"/><c/>"
        "<d xmlns:p=\"urn:other\" p:k=\"rebound\" k=\"plain\"><e p:k=\"inner\"/></d></r>")
                                    .toUtf8();
    QVXMLReader stepwise(document, QUrl());
    QVXMLReader batched(document, QUrl());
    int elements = 0;
    // Both readers advance in step, one read() each per turn, so each comparison below is made on
    // the same node.
    while (stepwise.read() == 1) {
        ASSERT_EQ(batched.read(), 1);
        if (stepwise.nodeType() != 1)
            continue;
        ++elements;
        QStringList expected;
        for (int more = stepwise.moveToFirstAttribute(); more == 1; more = stepwise.moveToNextAttribute()) {
            // Null and empty strings print alike, so the last two digits record whether prefix and
            // namespace are null: an attribute with neither ends in 11, one with both in 00.
            expected << QStringLiteral("%1|%2|%3|%4|%5%6").arg(stepwise.localName(), stepwise.prefix(), stepwise.namespaceURI(), stepwise.value()).arg(stepwise.prefix().isNull()).arg(stepwise.namespaceURI().isNull());
        }
        // libxml2 answers 1 when it leaves an attribute for its element, 0 when it stood on the element.
        EXPECT_EQ(stepwise.moveToElement(), expected.isEmpty() ? 0 : 1);
        // Starts at a value the check below rejects, so elementAttributes() has to store the 0
        // itself.
        int result = -2;
        QStringList found;
        for (const QVXMLReader::AttributeStrings& attribute : batched.elementAttributes(&result)) {
            found << QStringLiteral("%1|%2|%3|%4|%5%6").arg(attribute.localName, attribute.prefix, attribute.namespaceURI, attribute.value).arg(attribute.prefix.isNull()).arg(attribute.namespaceURI.isNull());
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(found, expected) << "element " << elements;
        // Both stand on the element again.
        EXPECT_EQ(batched.localName(), stepwise.localName());
        EXPECT_EQ(batched.nodeType(), 1);
    }
    // r, p:c, c, d and e. Without this count, a loop that stopped early would pass unnoticed.
    EXPECT_EQ(elements, 5);
}

TEST(QVXMLReader, MalformedInputThrowsFromTheReadThatMeetsIt)
{
    QVXMLReader reader(QByteArray("<a><b></a>"), QUrl());
    // The reader is built outside the guarded call, so the exception has to come from a read(). It
    // is due at the closing a, which arrives while b is still open.
    const QString reason = xmlExceptionReason([&] { while (reader.read() == 1) { } });
    EXPECT_TRUE(reason.contains("mismatch")) << reason.toStdString();
}

TEST(QVXMLReader, ReadsLocalFilesOnly)
{
    QTemporaryDir directory;
    const QString path = directory.filePath("in.xml");
    {
        // The inner scope closes the file, which flushes the written bytes before the reader opens
        // the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" standalone=\"yes\"?><r/>");
    }
    QVXMLReader fromFile(QUrl::fromLocalFile(path));
    EXPECT_EQ(fromFile.read(), 1);
    EXPECT_EQ(fromFile.name(), "r");
    EXPECT_EQ(fromFile.standalone(), 1);
    EXPECT_EQ(fromFile.xmlVersion(), "1.0");

    QVXMLReader remote(QUrl("http://127.0.0.1:9/in.xml"));
    // A remote URL is reported by the return value and not by an exception, so callers have to
    // check for -1 as well as catch.
    EXPECT_EQ(remote.read(), -1);
    EXPECT_TRUE(remote.name().isNull());
    EXPECT_TRUE(remote.hasValue()) << "an error narrowed to one byte reads as true";
}

// The declarations are looked at on the first bytes of a long document; a prolog longer than those bytes
// is still looked at whole, so a declaration far into it is refused all the same.
TEST(QVXMLReader, LongDocumentsAndLongPrologsAreCheckedAlike)
{
    const QByteArray padding = "<!-- " + QByteArray(100 * 1024, 'x') + " -->";
    const QByteArray body = "<r>" + QByteArray("<p>some text</p>").repeated(10 * 1024) + "</r>";
    struct Case {
        const char* name;
        QByteArray document;
        bool refused;
        int paragraphs;
    };
    // The third document has its entity declaration more than 100 KB in, the fourth near the
    // start, before a body of 10 * 1024 paragraphs of 16 bytes. Both expect zero paragraphs, so
    // the refusal must come before the first p is reported.
    const Case cases[] = {
        { "long body", "<?xml version=\"1.0\"?>" + body, false, 10 * 1024 },
        { "long prolog, no declarations", "<?xml version=\"1.0\"?>" + padding + "<r><p>x</p></r>", false, 1 },
        { "entity after a long prolog", "<?xml version=\"1.0\"?><!DOCTYPE r [" + padding + "<!ENTITY e \"boom\">]><r><p>&e;</p></r>", true, 0 },
        { "entity early, long body", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"boom\">]>" + body, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVXMLReader reader(c.document, QUrl());
        int paragraphs = 0;
        const QString reason = xmlExceptionReason([&] {
            while (reader.read() == 1) {
                if (reader.nodeType() == XML_READER_TYPE_ELEMENT && reader.name() == "p")
                    ++paragraphs;
            }
        });
        // The reason is empty when nothing was thrown, so this one check covers accepted and
        // refused documents; the count is kept outside the lambda and survives the throw.
        EXPECT_EQ(reason.contains("refused"), c.refused) << reason.toStdString();
        EXPECT_EQ(paragraphs, c.paragraphs);
    }
}
