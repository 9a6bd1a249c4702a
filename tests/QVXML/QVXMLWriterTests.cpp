/*
 * Checks the XML writer against each of its destinations: memory, a new document tree, an existing
 * element and a file URL. A test obtains a writer from a factory, issues start, write and end
 * calls in document order, and then examines the result, as text for memory and file or as nodes
 * for the two tree forms. The writer keeps a stack of the namespace bindings made by its open
 * elements, which decides whether a declaration is written again. Results are complete only after
 * a flush, or once the writer has been destroyed, so several tests close a scope before looking.
 */
#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLText.h"
#include "QVXML/QVXMLWriter.h"

#include <QFile>
#include <QTemporaryDir>

using qv::Ref;
using qv::RefPtr;

namespace {

const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

// Flushes first, so that output still buffered in the writer is part of the bytes read back.
QString written(QVXMLWriter& writer)
{
    writer.flush();
    return QString::fromUtf8(writer.XMLData());
}

} // namespace

TEST(QVXMLWriter, NestedPrefixedElementsDeclareTheirNamespaceOnce)
{
    auto writer = QVXMLWriter::writerToMemory();
    ASSERT_TRUE(writer);
    writer->startElement("root");
    writer->startElement("document", "office", office);
    // The enclosing document element has already bound office to this URI, so no second
    // declaration is written here.
    writer->startElement("body", "office", office);
    EXPECT_TRUE(writer->isDefined("office", office));
    // The prefix alone is not enough: a binding counts only when its URI matches as well.
    EXPECT_FALSE(writer->isDefined("office", "urn:other"));
    writer->writeAttribute("name", "office", office, "v");
    writer->endElement();
    writer->endElement();
    writer->startElement("document", "office", office); // a sibling: declared again
    writer->endElement();
    // A null prefix here and an empty one on the next line mean the same, and both come out as a
    // plain xmlns declaration.
    writer->startElement("p", QString(), "urn:default");
    writer->startElement("p", "", "urn:default"); // no prefix: always declared again
    writer->endElement();
    writer->endElement();
    writer->endElement();
    EXPECT_EQ(written(*writer),
        "<root><office:document xmlns:office=\"" + office + "\"><office:body office:name=\"v\"/></office:document>"
                                                            "<office:document xmlns:office=\""
            + office + "\"/>"
                       "<p xmlns=\"urn:default\"><p xmlns=\"urn:default\"/></p></root>");
}

TEST(QVXMLWriter, TextIsCleanedAndEscaped)
{
    struct Case {
        QString text;
        QString expected;
    };
    // A carriage return is written as a character reference because a parser would turn a bare one
    // into a line feed. In the last case the letter e stands between the two surrogates; side by
    // side they would form a valid pair and be kept, as the emoji is.
    const Case cases[] = {
        { QStringLiteral("a\u0007b\tc"), QStringLiteral("ab\tc") },
        // Format characters are the writer's: XML holds them.
        { QStringLiteral("soft\u00ADhyphen, zero\u200Dwidth, mark\u200Fs"), QStringLiteral("soft\u00ADhyphen, zero\u200Dwidth, mark\u200Fs") },
        { QStringLiteral("keep\n\r\tthese"), QStringLiteral("keep\n&#13;\tthese") },
        { QStringLiteral("a < b & c"), QStringLiteral("a &lt; b &amp; c") },
        { QStringLiteral("tag \U000E0001 and emoji \U0001F600"), QStringLiteral("tag \U000E0001 and emoji \U0001F600") },
        // What XML cannot hold goes: C0 controls, U+FFFE, U+FFFF and a surrogate standing alone.
        { QStringLiteral("a\u0001b\uFFFEc\uFFFFd") + QChar(0xD800) + QStringLiteral("e") + QChar(0xDC00), QStringLiteral("abcde") },
    };
    // Each case gets a fresh writer, since the memory output accumulates and the comparison is
    // with the whole of it.
    for (const Case& c : cases) {
        auto writer = QVXMLWriter::writerToMemory();
        writer->startElement("t");
        writer->writeString(c.text);
        writer->endElement();
        EXPECT_EQ(written(*writer), "<t>" + c.expected + "</t>") << c.text.toStdString();
    }
}

TEST(QVXMLWriter, CleanStringLeavesCleanTextUncopied)
{
    const QString clean = QStringLiteral("nothing to remove here\ttab\nline");
    const QString result = QVXMLWriter::cleanString(clean);
    // Equal data pointers prove that the result shares the input's buffer; comparing the text
    // alone would also pass for a copy.
    EXPECT_EQ(result.constData(), clean.constData());
    EXPECT_EQ(QVXMLWriter::cleanString(QStringLiteral("\u0001\u0002")), "");
    const QString formatted = QStringLiteral("mi\u200Cxah \u00AD\u2060\u200E");
    EXPECT_EQ(QVXMLWriter::cleanString(formatted).constData(), formatted.constData()) << "format characters are clean text";
}

// The characters XML 1.0 cannot hold, and only those.
TEST(QVXMLWriter, IllegalCharactersAreThoseXMLCannotHold)
{
    // Mostly the edges of the forbidden ranges: 0x08 just before tab, 0x0B and 0x0C between line
    // feed and carriage return, 0x1F just before space, both ends of each surrogate half, and
    // 0x110000, one past the last code point.
    for (const char32_t illegal : { U'\0', char32_t(0x01), char32_t(0x08), char32_t(0x0B), char32_t(0x0C), char32_t(0x1F), char32_t(0xD800),
             char32_t(0xDBFF), char32_t(0xDC00), char32_t(0xDFFF), char32_t(0xFFFE), char32_t(0xFFFF), char32_t(0x110000) })
        EXPECT_TRUE(QVXMLWriter::isIllegalXMLCharacter(illegal)) << std::hex << unsigned(illegal);
    // The permitted neighbours of those edges, such as 0xFFFD beside 0xFFFE and 0x10FFFF as the
    // last code point, together with format characters that are invisible but legal.
    for (const char32_t legal : { U'\t', U'\n', U'\r', U' ', char32_t(0x7F), char32_t(0x85), char32_t(0xAD), char32_t(0x200B), char32_t(0x200C),
             char32_t(0x200D), char32_t(0x200E), char32_t(0x200F), char32_t(0x2060), char32_t(0xFEFF), char32_t(0xFFFD), char32_t(0xE0001),
             char32_t(0x1F600), char32_t(0x10FFFF) })
        EXPECT_FALSE(QVXMLWriter::isIllegalXMLCharacter(legal)) << std::hex << unsigned(legal);
}

TEST(QVXMLWriter, AttributeWithoutValueIsAProgrammingError)
{
    auto writer = QVXMLWriter::writerToMemory();
    writer->startElement("t");
    // A null string counts as no value and raises an exception; the expected text also pins the
    // name of the parameter in the message.
    EXPECT_EQ(exceptionText([&] { writer->writeAttribute("a", QString()); }), "NSInternalInconsistencyException: Invalid parameter not satisfying: content");
}

TEST(QVXMLWriter, DocumentModeBuildsATreeWithWrappers)
{
    auto writer = QVXMLWriter::writerToXMLDocument();
    ASSERT_TRUE(writer);
    writer->startDocument("1.0", "utf-8", QString());
    writer->startElement("document", "office", office);
    writer->startElement("body", "office", office);
    writer->writeString("x < y");
    // Neither element was ended explicitly; endDocument() closes whatever is still open, here body
    // and then document.
    writer->endDocument();
    writer->flush();
    RefPtr<QVXMLDocument> document = writer->XMLDocument();
    ASSERT_TRUE(document);
    auto root = document->documentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->nodeName(), "office:document");
    // Nodes the writer built must come back wrapped in the element class, just as parsed ones do.
    EXPECT_EQ(root->firstChild()->className(), "QVXMLElement");
    // The tree holds the plain character; escaping belongs to serialised text only.
    EXPECT_EQ(root->firstChild()->firstChild()->nodeValue(), "x < y");
    EXPECT_EQ(root->firstChild()->namespaceURI(), office);
}

TEST(QVXMLWriter, UnderAnElementEveryNamespacedElementCarriesItsDeclaration)
{
    // The URI is spelled out because parseXML takes a char pointer; it has to equal the office
    // constant for the checks below to mean anything.
    auto document = parseXML("<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"><office:body/></office:document>");
    auto body = dynamic_cast<QVXMLElement*>(document->documentElement()->firstChild().get());
    {
        auto writer = QVXMLWriter::writerToElement(*body);
        ASSERT_TRUE(writer);
        writer->startElement("text", "office", office);
        writer->writeString("t");
        writer->endElement();
        // The binding left the stack with endElement(), and the one declared on the document's
        // root never was on it. That is why the new element repeats a declaration its ancestor
        // already has.
        EXPECT_FALSE(writer->isDefined("office", office));
    }
    // No flush is called: the tree is examined only after the block above has destroyed the
    // writer.
    EXPECT_EQ(body->innerXML(), "<office:text xmlns:office=\"" + office + "\">t</office:text>");
    EXPECT_EQ(body->firstChild()->className(), "QVXMLElement");
}

TEST(QVXMLWriter, NodesWriteThemselves)
{
    auto document = parseXML("<r xmlns:d=\"urn:d\" d:k=\"v &amp; w\"><d:e>one<b/></d:e><d:e/></r>");
    auto writer = QVXMLWriter::writerToMemory();
    document->encodeWithWriter(*writer);
    // Declarations made by attributes are not on the writer's stack, so each d:e declares d again.
    const QString output = written(*writer);
    // Attributes come before namespace declarations here, the reverse of the source, which XML
    // treats as equivalent.
    EXPECT_EQ(output,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<r d:k=\"v &amp; w\" xmlns:d=\"urn:d\"><d:e xmlns:d=\"urn:d\">one<b/></d:e><d:e xmlns:d=\"urn:d\"/></r>\n");
    // The output differs from the source in attribute order and repeated declarations, so the
    // round trip is compared in canonical form and not as text.
    auto reread = QVXMLDocument::createWithData(output.toUtf8(), QUrl(), {});
    EXPECT_EQ(reread->canonicalRepresentation(), document->canonicalRepresentation());
}

TEST(QVXMLWriter, FileModeWritesTheWholeFileWhenTheWriterGoes)
{
    QTemporaryDir directory;
    const QString path = directory.filePath("out.xml");
    {
        // The block bounds the writer's life, because its destruction is what puts the file in
        // place; the check inside the block and the reading after it depend on that.
        auto writer = QVXMLWriter::writerWithURL(QUrl::fromLocalFile(path));
        EXPECT_NE(writer->startDocument("1.0", "UTF-8", QString()), -1);
        writer->writeElement("r", "caf\u00e9");
        writer->endDocument();
        EXPECT_FALSE(QFile::exists(path)) << "nothing appears before the writer is done";
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The null standalone argument leaves that part out of the declaration, and the accented
    // letter must arrive as UTF-8.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>caf\u00e9</r>\n"));

    // A destination that cannot be written still yields a writer; the failure shows as -1 from its
    // calls, not as a null result or an exception.
    auto remote = QVXMLWriter::writerWithURL(QUrl("http://127.0.0.1:9/out.xml"));
    EXPECT_EQ(remote->startDocument("1.0", "UTF-8", QString()), -1);
    EXPECT_EQ(remote->writeString("x"), -1);
    // The parent directory does not exist. This is reported at startDocument() already, although a
    // good path shows no file until the writer goes.
    auto nowhere = QVXMLWriter::writerWithURL(QUrl::fromLocalFile(directory.filePath("missing/out.xml")));
    EXPECT_EQ(nowhere->startDocument("1.0", "UTF-8", QString()), -1);
}
