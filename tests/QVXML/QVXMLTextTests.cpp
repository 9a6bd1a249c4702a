#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLText.h"

using qv::Ref;
using qv::RefPtr;

TEST(QVXMLText, EditsReportTheReplacedRangeAndOldText)
{
    auto document = parseXML("<r><t>abc</t></r>");
    auto* text = dynamic_cast<QVXMLText*>(document->documentElement()->firstChild()->firstChild().get());
    ASSERT_NE(text, nullptr);
    QStringList log;
    RecordingListener listener(&log, "l");
    text->addListener(&listener, QVXMLCharacterDataModifiedEvent, false);
    text->appendString("de");
    EXPECT_EQ(text->string(), "abcde");
    ASSERT_EQ(log.size(), 1);
    auto* event = dynamic_cast<QVXMLMutationEvent*>(listener.lastEvent.get());
    EXPECT_EQ(event->range(), (qv::Range { 3, 0 }));
    EXPECT_EQ(event->string(), "de");
    EXPECT_EQ(event->prevValue(), "abc");

    text->insertString("<&>", 1);
    text->deleteCharactersInRange({ 0, 1 });
    EXPECT_EQ(text->string(), "<&>bcde");
    EXPECT_EQ(text->substringWithRange({ 3, 2 }), "bc");
    EXPECT_EQ(bodyXML(*document), "<r><t>&lt;&amp;&gt;bcde</t></r>");
    EXPECT_EQ(exceptionText([&] { text->deleteCharactersInRange({ 5, 9 }); }).section(':', 0, 0), "NSRangeException");
}

TEST(QVXMLText, SplitAtIndex)
{
    auto document = parseXML("<r><t>abcd</t></r>");
    auto t = document->documentElement()->firstChild();
    auto* text = dynamic_cast<QVXMLText*>(t->firstChild().get());
    QStringList log;
    RecordingListener listener(&log, "l");
    t->addListener(&listener, QVXMLCharacterDataModifiedEvent | QVXMLNodeInsertedEvent, true);

    RefPtr<QVXMLNode> tail = text->splitAtIndex(2);
    ASSERT_TRUE(tail);
    EXPECT_EQ(text->string(), "ab");
    EXPECT_EQ(dynamic_cast<QVXMLText*>(tail.get())->string(), "cd");
    EXPECT_EQ(text->nextSibling().get(), tail.get());
    EXPECT_EQ(log, (QStringList { "l:2@#text/1", "l:4@#text/1" })) << "delete first, then insert";

    RefPtr<QVXMLNode> empty = dynamic_cast<QVXMLText*>(tail.get())->splitAtIndex(2);
    ASSERT_TRUE(empty);
    EXPECT_EQ(dynamic_cast<QVXMLText*>(empty.get())->string(), "");
    EXPECT_FALSE(text->splitAtIndex(3));

    auto lonely = QVXMLText::textWithString("abcd");
    EXPECT_FALSE(lonely->splitAtIndex(2));
    EXPECT_EQ(lonely->string(), "abcd");
}

TEST(QVXMLText, NormalizeContent)
{
    struct Case {
        const char* xml; // the text is the last child of <p>
        const char* expected;
    };
    const Case cases[] = {
        { "<p>\n  Hello \t world \n</p>", "Hello world " },
        { "<p>one\ntwo</p>", "onetwo" },
        { "<p>one \ntwo</p>", "one two" },
        { "<p><b/>  after\tthe\r\nbreak</p>", " after thebreak" }, // not a first child: leading run kept as one space; breaks dropped
        { "<p><b/> \n\t </p>", "" }, // whitespace only: leading run skipped even when not first
        { "<p>already one space </p>", "already one space " }, // nothing to change: kept as it is
        { "<p><b/> after</p>", " after" },
        { "<p>two  spaces</p>", "two spaces" },
        { "<p> lead</p>", "lead" },
        { "<p xml:space=\"preserve\">  kept\n  as is </p>", "  kept\n  as is " },
        { "<p>a\x01"
          "b</p>",
            "a\x01"
            "b" },
    };
    for (const Case& c : cases) {
        QByteArray xml = QByteArray("<r>") + c.xml + "</r>";
        if (xml.contains('\x01'))
            continue; // XML 1.0 cannot carry U+0001; covered below on a built node
        auto document = parseXML(xml.constData());
        auto* text = dynamic_cast<QVXMLText*>(document->documentElement()->firstChild()->lastChild().get());
        ASSERT_NE(text, nullptr) << c.xml;
        text->normalizeContent();
        EXPECT_EQ(text->string(), QString::fromUtf8(c.expected)) << c.xml;
    }

    auto built = QVXMLText::textWithString(QStringLiteral("\u00e9\u0001  x"));
    built->normalizeContent();
    EXPECT_EQ(built->string(), QStringLiteral("\u00e9\u0001 x"));
    built->setString("  again  ");
    built->normalizeContent(); // runs once per node
    EXPECT_EQ(built->string(), "  again  ");
    EXPECT_TRUE(built->isNormalized());
}

// Long texts are checked eight bytes at a time: whatever normalising must change is found at every offset,
// across the words' edges too (two spaces astride one), and a control character normalising keeps stays.
TEST(QVXMLText, NormalizeContentFindsChangesAtEveryOffset)
{
    const QString collapsed = QStringLiteral("ab cd\u00e9f gh ij kl mn op qr st uv wx yz");
    struct Fault {
        const char* name;
        QString inserted;
        bool afterSpace; // put right after a space, else between two letters
    };
    const Fault faults[] = {
        { "a second space", QStringLiteral(" "), true },
        { "a tab after a space", QStringLiteral("\t"), true },
        { "a line feed", QStringLiteral("\n"), false },
        { "a carriage return and line feed", QStringLiteral("\r\n"), false },
        { "a form feed", QStringLiteral("\f"), false },
    };
    for (const Fault& fault : faults) {
        for (qsizetype at = 1; at < collapsed.size(); ++at) {
            const bool afterSpace = collapsed.at(at - 1) == u' ';
            if (afterSpace != fault.afterSpace || collapsed.at(at) == u' ')
                continue;
            SCOPED_TRACE(std::string(fault.name) + " at " + std::to_string(at));
            auto text = QVXMLText::textWithString(QString(collapsed).insert(at, fault.inserted));
            text->normalizeContent();
            EXPECT_EQ(text->string(), collapsed);
        }
    }
    // A vertical tab is no whitespace to normalising, and keeps two spaces around it apart.
    const QString kept = QStringLiteral("abcdefg \u000B hijklmnop \u000B");
    auto text = QVXMLText::textWithString(kept);
    text->normalizeContent();
    EXPECT_EQ(text->string(), kept);
}

// xml:space is looked up from the text's parent to the root, the nearest one saying "preserve" or "default"
// deciding, and may come from the document type's defaults.
TEST(QVXMLText, NormalizeContentFollowsXmlSpace)
{
    struct Case {
        const char* xml; // the text is the last text of the document's last element
        const char* expected;
    };
    const Case cases[] = {
        { "<r xml:space=\"preserve\"><p> a  b</p></r>", " a  b" },
        { "<r xml:space=\"preserve\"><p xml:space=\"default\"> a  b</p></r>", "a b" },
        { "<r xml:space=\"default\"><q xml:space=\"preserve\"><p> a  b</p></q></r>", " a  b" },
        { "<r xmlns:o=\"urn:o\" o:space=\"preserve\" space=\"preserve\"><p> a  b</p></r>", "a b" },
        { "<!DOCTYPE r [<!ATTLIST p xml:space (default|preserve) 'preserve'>]><r><p> a  b</p></r>", " a  b" },
        { "<!DOCTYPE r [<!ATTLIST q xml:space (default|preserve) 'preserve'>]><r><p> a  b</p></r>", "a b" },
    };
    for (const Case& c : cases) {
        auto document = parseXML(c.xml);
        RefPtr<QVXMLNode> node = document->documentElement();
        while (node && node->lastChild())
            node = node->lastChild();
        auto* text = dynamic_cast<QVXMLText*>(node.get());
        ASSERT_NE(text, nullptr) << c.xml;
        text->normalizeContent();
        EXPECT_EQ(text->string(), QString::fromUtf8(c.expected)) << c.xml;
    }
}

TEST(QVXMLText, WhitespaceTest)
{
    EXPECT_TRUE(QVXMLText::textWithString(" \t\r\n")->isWhitespace());
    EXPECT_TRUE(QVXMLText::textWithString("")->isWhitespace());
    EXPECT_FALSE(QVXMLText::textWithString(" x ")->isWhitespace());
    EXPECT_EQ(QVXMLText::text()->nodeName(), "#text");
}

TEST(QVXMLAttr, SetValueReadsBackAsGivenWithoutEvents)
{
    auto document = parseXML("<r k=\"old\"/>");
    auto root = document->documentElement();
    QStringList log;
    RecordingListener listener(&log, "l");
    root->addListener(&listener, QVXMLAttrModifiedEvent, false);
    RefPtr<QVXMLAttr> attribute = root->firstAttribute();
    attribute->setValue("a & b <c>");
    EXPECT_EQ(attribute->value(), "a & b <c>");
    EXPECT_EQ(root->getAttribute("k"), "a & b <c>");
    EXPECT_EQ(bodyXML(*document), "<r k=\"a &amp; b &lt;c&gt;\"/>");
    attribute->setValue(QString());
    EXPECT_EQ(attribute->value(), "");
    EXPECT_TRUE(attribute->specified());
    EXPECT_TRUE(log.isEmpty());
}
