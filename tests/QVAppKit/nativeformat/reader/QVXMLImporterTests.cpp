/*
 * Feeds the XML importer tiny documents in a small test vocabulary, then checks the text it
 * collected, the order of handler calls and the reasons of its exceptions. TestImporter supplies a
 * lookup from element name to handler names, and handlers that log to events or change the state
 * on top of the stack. Character data reaches the text storage only when the current state has
 * one, which startP sets and inner elements inherit. The last tests work on that state object
 * alone.
 */
#include "QVAppKit/model/nativeformat/reader/QVXMLImporter.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString markKey = QStringLiteral("Mark");

// A tiny vocabulary: <p> gives its state the body storage, <b> marks its characters, <skip> has no
// handlers, <bad> names a handler nobody registered, <t> takes its text. <keep> is unknown, hence
// transparent, and preserves whitespace.
const QVXMLImporterInfo testRecords[] = {
    { "p", 0, "startP", "endP" },
    { "b", 0, "startB", nullptr },
    { "skip", 0, nullptr, nullptr },
    { "bad", 0, "missingHandler", nullptr },
    { "t", 0, "startT", nullptr },
};

class TestImporter : public QVXMLImporter {
public:
    explicit TestImporter(const char* xml)
    {
        setReader(qv::make<QVXMLReader>(QByteArray(xml), QUrl()));
        setTextStorage(qv::TextStorage::create());
        registerHandler("startP", [this] {
            // The element's own state is already on the stack here, which is why the logged depth
            // counts the element itself.
            topState().setTextStorage(textStorage());
            events << QStringLiteral("startP depth %1").arg(stack().size());
        });
        registerHandler("endP", [this] {
            textStorage()->appendAttributedString(qv::AttributedString(QStringLiteral("\n")));
            events << QStringLiteral("endP");
        });
        registerHandler("startB", [this] { topState().setAttribute(true, markKey); });
        registerHandler("startT", [this] {
            // A null text is logged as none. The suffix depends on isText alone, because a text
            // can come back while the flag stays false.
            bool isText = false;
            const QString text = readElementText(&isText);
            events << (text.isNull() ? QStringLiteral("none") : text) + (isText ? QStringLiteral(" (text)") : QString());
        });
    }

    // The returned pointer refers to the static table and stays valid. Null means an unknown
    // element, which differs from a record whose two handlers are null: the first is read through,
    // the second is skipped with its content.
    const QVXMLImporterInfo* infoForLocalName(const QString& localName, const QString&) override
    {
        for (const QVXMLImporterInfo& record : testRecords) {
            if (localName == QLatin1String(record.name))
                return &record;
        }
        return nullptr;
    }

    void startElement() override
    {
        QVXMLImporter::startElement();
        if (currentReader().localName() == QLatin1String("keep"))
            setPreserveSignificantWhiteSpace(true);
    }

    QString text() const { return textStorage()->string(); }
    // The characters that carry the mark, in order.
    QString markedText() const
    {
        QString marked;
        for (qint64 i = 0; i < textStorage()->length(); ++i) {
            if (textStorage()->attribute(markKey, i).toBool())
                marked += textStorage()->string().at(i);
        }
        return marked;
    }

    QStringList events;
};

// The reason of the exception `body` raises; empty when it raises none.
template<typename Body>
QString importFailureReason(Body body)
{
    // Only qv::Exception is caught, so another type would still fail the test. An exception with
    // an empty reason looks the same as none.
    try {
        body();
    } catch (const qv::Exception& exception) {
        return exception.reason();
    }
    return {};
}

} // namespace

TEST(QVXMLImporter, DispatchesKnownElementsAndReadsUnknownOnesAsTheirParent)
{
    TestImporter importer("<doc><wrapper><p>It <u>was</u> late.</p></wrapper>outside<p>Two</p></doc>");
    EXPECT_TRUE(importer.parse());
    // The unknown <u> keeps the paragraph's storage; the text between paragraphs has no storage.
    EXPECT_EQ(importer.text(), "It was late.\nTwo\n");
    // No record names doc, wrapper or u, so they log nothing, yet open ones count in the depth:
    // doc, wrapper, p makes 3 and doc, p makes 2.
    EXPECT_EQ(importer.events, (QStringList { "startP depth 3", "endP", "startP depth 2", "endP" }));
    EXPECT_TRUE(importer.stack().isEmpty());
}

TEST(QVXMLImporter, CharactersCarryTheStateAttributesAndChangesEndWithTheirElement)
{
    TestImporter importer("<p>a<b>b<x>c</x></b>d</p>");
    importer.parse();
    EXPECT_EQ(importer.text(), "abcd\n");
    EXPECT_EQ(importer.markedText(), "bc");
    // The bottom state's defaults reach every character.
    EXPECT_TRUE(importer.textStorage()->attribute(qv::FontAttributeName, 0).object<qv::Font>());
    EXPECT_TRUE(importer.textStorage()->attribute(qv::ParagraphStyleAttributeName, 3).object<qv::ParagraphStyle>());
}

TEST(QVXMLImporter, ElementsWithoutHandlersAreSkippedWhole)
{
    // The inner skip closes before the outer one, so skipping has to follow the nesting and not
    // stop at the first end tag; the p inside must not log an event either.
    TestImporter importer("<p>a<skip>hidden<p>inner</p><skip/></skip>b</p>");
    importer.parse();
    EXPECT_EQ(importer.text(), "ab\n");
    EXPECT_EQ(importer.events, (QStringList { "startP depth 1", "endP" }));
}

TEST(QVXMLImporter, WhitespaceOnlyTextIsKeptOnlyRightInsideAnElementThatAsksForIt)
{
    struct Case {
        const char* xml;
        const char* text;
    };
    // The first case drops its space because x sets no flag. In the last, "a " and " b" hold other
    // characters too, so neither is whitespace-only text and both spaces remain.
    const Case cases[] = {
        { "<p>a<x> </x>b</p>", "ab\n" },
        { "<p>a<keep> </keep>b</p>", "a b\n" },
        // The flag ends with the first element that ends inside.
        { "<p><keep><x/> </keep></p>", "\n" },
        { "<p>a <x/> b</p>", "a  b\n" },
    };
    for (const Case& c : cases) {
        TestImporter importer(c.xml);
        importer.parse();
        EXPECT_EQ(importer.text(), QString::fromUtf8(c.text)) << c.xml;
    }
}

TEST(QVXMLImporter, HandlersTakeTheirElementTextWithoutLosingThePlace)
{
    struct Case {
        const char* xml;
        const char* taken;
        const char* text;
    };
    // What follows the start tag decides. With a child element first nothing is taken and q does
    // not appear, but r still reaches the paragraph; with a comment first its content comes back
    // with isText false, hence c without the suffix.
    const Case cases[] = {
        { "<p><t>abc</t>x</p>", "abc (text)", "x\n" },
        { "<p><t/>x</p>", "none", "x\n" },
        { "<p><t></t>x</p>", "none", "x\n" },
        { "<p><t><c>q</c>r</t>x</p>", "none", "rx\n" },
        { "<p><t><!--c-->r</t>x</p>", "c", "rx\n" },
    };
    for (const Case& c : cases) {
        TestImporter importer(c.xml);
        EXPECT_TRUE(importer.parse()) << c.xml;
        EXPECT_EQ(importer.events, (QStringList { "startP depth 1", c.taken, "endP" })) << c.xml;
        EXPECT_EQ(importer.text(), QString::fromUtf8(c.text)) << c.xml;
    }
}

TEST(QVXMLImporter, CommentsAreIgnoredAndOtherTokensInsideElementsFail)
{
    TestImporter commented("<p>a<!-- note -->b</p>");
    commented.parse();
    EXPECT_EQ(commented.text(), "ab\n");

    struct Case {
        const char* xml;
        const char* reason;
    };
    // The number in the reason is the token type: 7 for the processing instruction, 4 for the
    // CDATA section. Before the root element such an instruction is ignored, as the next test
    // shows.
    const Case cases[] = {
        { "<p>a<?pi data?>b</p>", "Unexpected token 7" },
        { "<p><![CDATA[x]]></p>", "Unexpected token 4" },
        // Entity declarations are refused before the parse, so no entity reference ever reaches the importer.
        { "<!DOCTYPE p [<!ENTITY e \"x\">]><p>&e;</p>", "The document was refused: the document declares the entity \u201Ce\u201D." },
        { "<p><bad/></p>", "No handler named missingHandler" },
    };
    for (const Case& c : cases) {
        TestImporter importer(c.xml);
        EXPECT_EQ(importFailureReason([&] { importer.parse(); }), QString::fromUtf8(c.reason)) << c.xml;
    }
}

TEST(QVXMLImporter, TopLevelNoiseIsIgnoredAndPredefinedEntitiesArriveAsText)
{
    TestImporter importer("<?xml version=\"1.0\"?><!-- c --><?pi top?><p>&lt;&#65;&amp;</p>");
    EXPECT_TRUE(importer.parse());
    EXPECT_EQ(importer.text(), "<A&\n");
}

TEST(QVXMLImporter, MalformedOrTooDeepInputFailsWithoutCrashing)
{
    // This opens 100000 elements inside each other, so the read must end in an exception and not
    // exhaust the call stack.
    const QByteArray deep = QByteArray("<x>").repeated(100000) + QByteArray("</x>").repeated(100000);
    const QByteArray inputs[] = { "<p>a<b>c</p>", "<p>unterminated", "", "<p", deep };
    for (const QByteArray& input : inputs) {
        TestImporter importer(input.constData());
        bool raised = false;
        try {
            importer.parse();
        } catch (const qv::Exception&) {
            raised = true;
        }
        // An empty input is an error too: a document needs a root element.
        EXPECT_TRUE(raised) << input.left(40).constData();
    }
}

TEST(QVXMLImporter, ReaderFailuresAndMismatchedTokensUseTheParserMessage)
{
    TestImporter importer("<p/>");
    // Nothing has been parsed yet, so there is no element start to match and no state on the
    // stack.
    EXPECT_EQ(importFailureReason([&] { importer.match(QVXMLImporter::ElementStart); }), "XML parser failed with code -1");
    EXPECT_EQ(importFailureReason([&] { importer.error(7); }), "XML parser failed with code 7");
    EXPECT_EQ(importFailureReason([&] { importer.topState(); }), "No open element");
}

TEST(QVXMLImporter, DocumentTypesNamingHttpAreNotFetched)
{
    // A listening socket that nobody may connect to.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(::listen(server, 4), 0);

    const QByteArray xml = QStringLiteral("<!DOCTYPE p SYSTEM \"http://127.0.0.1:%1/p.dtd\"><p>t</p>").arg(ntohs(address.sin_port)).toUtf8();
    TestImporter importer(xml.constData());
    EXPECT_TRUE(importer.parse());
    EXPECT_EQ(importer.text(), "t\n");
    EXPECT_LT(::accept(server, nullptr, nullptr), 0);
    ::close(server);
}

TEST(QVXMLImporterState, CopiesShareTheStorageButNotTheAttributes)
{
    auto state = qv::make<QVXMLImporterState>();
    auto storage = qv::TextStorage::create();
    state->setTextStorage(storage);
    state->setListLevel(2);
    state->setListItemNumber(5);
    state->setAttribute(1, QStringLiteral("a"));

    // The copy starts with list level 2, item number 5 and the attribute a. From here on changes
    // to it must not reach the original, or an inner element could alter the state of its parent.
    qv::Ref<QVXMLImporterState> copy = state->copy();
    copy->setAttribute(2, QStringLiteral("b"));
    copy->removeAttributeForKey(QStringLiteral("a"));
    copy->incrementListItemNumber();

    EXPECT_EQ(copy->textStorage().get(), storage.ptr());
    EXPECT_EQ(copy->listLevel(), 2u);
    EXPECT_EQ(copy->listItemNumber(), 6u);
    EXPECT_EQ(state->listItemNumber(), 5u);
    EXPECT_EQ(state->attributes(), (qv::ValueDictionary { { "a", 1 } }));
    EXPECT_EQ(copy->attributes(), (qv::ValueDictionary { { "b", 2 } }));
    // One attribute is left: a was copied and then removed, b was added.
    EXPECT_TRUE(copy->description().endsWith(" 1 attributes"));
}

TEST(QVXMLImporterState, ListLevelsMustBalance)
{
    QVXMLImporterState state;
    state.incrementListLevel();
    state.decrementListLevel();
    EXPECT_EQ(state.listLevel(), 0u);
    // One step up and one down have brought the level back to 0. The check has to come before the
    // subtraction, since an unsigned 0 minus 1 would wrap to a huge value.
    EXPECT_EQ(importFailureReason([&] { state.decrementListLevel(); }), "Unbalanced lists");
    EXPECT_EQ(state.listLevel(), 0u);
}
