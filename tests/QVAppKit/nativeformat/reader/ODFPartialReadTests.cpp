// Reading only the start of a text: where the read may stop, and what it reports.

#include "ODFReaderTestSupport.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

namespace {

ODFRead readStart(const QString& body, qint64 length, const QString& head = odfTestStyles())
{
    ODFRead result;
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, odfTestBaseURL() }, { QVStopReadingAfterLengthOption, length } };
    result.ok = OpenDocAdditions::initWithODF(*result.storage, odfDocument(body, head), options, &result.attributes, &result.error);
    return result;
}

bool isPartial(const ODFRead& read) { return read.attributes.value(QVPartialTextDocumentAttribute).toBool(); }

// Ten characters with the paragraph end.
QString paragraph(const char* text) { return QStringLiteral("<text:p text:style-name=\"Body_20_Text\">%1</text:p>").arg(QString::fromUtf8(text)); }

} // namespace

TEST(ODFPartialRead, StopsOnlyAtTheEndOfAParagraphOfTheBody)
{
    // Each body reaches the length inside a structure that must not be split; the read goes on to the
    // first paragraph of the body itself that ends after it.
    struct Case {
        const char* name;
        QString body;
        QString expected;
    };
    const QString after = paragraph("after 678");
    const Case cases[] = {
        { "paragraphs", paragraph("first 678") + paragraph("second 78") + after, QStringLiteral("first 678\nsecond 78\n") },
        { "heading", QStringLiteral("<text:h text:outline-level=\"1\">Heading 1</text:h>") + paragraph("second 78") + after,
            QStringLiteral("Heading 1\nsecond 78\n") },
        { "list", QStringLiteral("<text:list><text:list-item><text:p>item one</text:p></text:list-item>"
                                 "<text:list-item><text:p>item two</text:p></text:list-item>"
                                 "<text:list-item><text:p>item three</text:p></text:list-item></text:list>")
                + paragraph("closing 8") + after,
            QStringLiteral("item one\nitem two\nitem three\nclosing 8\n") },
        { "table", QStringLiteral("<table:table><table:table-row><table:table-cell><text:p>cell one 9</text:p></table:table-cell>"
                                  "<table:table-cell><text:p>cell two 9</text:p></table:table-cell></table:table-row>"
                                  "<table:table-row><table:table-cell><text:p>cell three</text:p></table:table-cell></table:table-row></table:table>")
                + paragraph("closing 8") + after,
            QStringLiteral("cell one 9\ncell two 9\ncell three\nclosing 8\n") },
        { "section", QStringLiteral("<text:section text:name=\"S\"><text:p>inside 78</text:p><text:p>inside two</text:p></text:section>") + paragraph("closing 8") + after,
            QStringLiteral("inside 78\ninside two\nclosing 8\n") },
        { "note", QStringLiteral("<text:p>noted<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
                                 "<text:note-body><text:p>a long note body</text:p><text:p>a second one</text:p></text:note-body></text:note> here</text:p>")
                + after,
            QStringLiteral("noted here\nafter 678\n") },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const ODFRead read = readStart(test.body, 12);
        ASSERT_TRUE(read.ok) << read.error.message().toStdString();
        EXPECT_EQ(read.text(), test.expected);
        EXPECT_TRUE(isPartial(read));
    }
}

TEST(ODFPartialRead, AReadThatReachesTheEndIsTheWholeText)
{
    // Shorter than the length, or no length at all: the same text as a whole read, reported complete.
    const QString body = paragraph("first 678") + QStringLiteral("<text:h text:outline-level=\"1\" text:id=\"h1\">Heading 1</text:h>") + paragraph("last 5678");
    const ODFRead whole = readODF(odfDocument(body, odfTestStyles()));
    ASSERT_TRUE(whole.ok);
    for (const qint64 length : { qint64(0), qint64(-5), qint64(1000) }) {
        SCOPED_TRACE(length);
        const ODFRead read = readStart(body, length);
        ASSERT_TRUE(read.ok) << read.error.message().toStdString();
        EXPECT_EQ(read.text(), whole.text());
        EXPECT_FALSE(read.attributes.contains(QVPartialTextDocumentAttribute));
        EXPECT_EQ(read.attributes.keys(), whole.attributes.keys());
    }
}

TEST(ODFPartialRead, WhatIsOpenAtTheStopIsClosedAtItsEnd)
{
    // A scene whose text goes on past the stop ends where the read ended; a bookmark begun before the stop
    // and ended after it stays inside the text read; the style sheet is the file's whole.
    const QString body = QStringLiteral("<text:h text:outline-level=\"1\" text:id=\"c1\">Chapter</text:h>")
        + QStringLiteral("<text:p text:style-name=\"Body_20_Text\">first <text:bookmark-start text:name=\"b\"/>678</text:p>")
        + paragraph("second 78") + QStringLiteral("<text:p>more<text:bookmark-end text:name=\"b\"/></text:p>");
    const ODFRead read = readStart(body, 15);
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    ASSERT_EQ(read.text(), QStringLiteral("Chapter\nfirst 678\n"));
    EXPECT_TRUE(isPartial(read));
    qv::Range run;
    auto* scene = read.storage->attribute(QVOutlineElementAttributeName, 8, &run).object<QVOutline>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->range(), qv::Range(8, 10));
    auto* marker = read.attributes.value(QVReferencesDocumentAttribute).toDictionary().value(QStringLiteral("b")).object<QXTextMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_LE(marker->range().end(), read.storage->length());
    EXPECT_TRUE(read.attributes.contains(QVStylesheetDocumentAttribute));
    // Editing can go on: no batch of the read is left open.
    read.storage->appendString(QStringLiteral("typed"), {});
    EXPECT_TRUE(read.text().endsWith(QStringLiteral("typed")));
}
