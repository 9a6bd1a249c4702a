#include "QVAppKit/model/nativeformat/ODFElementSink.h"

#include <gtest/gtest.h>

namespace {

void sinkFontFaces(ODFElementSink& sink)
{
    sink.startElement(QStringLiteral("office"), QStringLiteral("font-face-decls"));
    sink.emptyElement(QStringLiteral("style"), QStringLiteral("font-face"), { { QStringLiteral("style:name"), QStringLiteral("Serif & Co") } });
    sink.endElement();
}

void sinkAutomaticStyles(ODFElementSink& sink, int styles)
{
    sink.startElement(QStringLiteral("office"), QStringLiteral("automatic-styles"));
    for (int i = 0; i < styles; ++i) {
        sink.startElement(QStringLiteral("style"), QStringLiteral("style"));
        sink.attribute(QStringLiteral("style"), QStringLiteral("name"), QStringLiteral("P%1").arg(i + 1));
        sink.emptyElement(QStringLiteral("style"), QStringLiteral("paragraph-properties"), { { QStringLiteral("fo:margin-left"), QStringLiteral("%1pt").arg(i) } });
        sink.endElement();
    }
    sink.endElement();
}

// A document with a place for the font faces before the body and for the automatic styles after it;
// `inPlace` writes both parts right there instead of leaving slots.
QByteArray sinkDocument(bool inPlace, int paragraphs, int styles)
{
    ODFStreamSink sink;
    sink.startDocument();
    sink.startElement(QStringLiteral("office"), QStringLiteral("document"));
    sink.attribute(QStringLiteral("office"), QStringLiteral("version"), QStringLiteral("1.2"));
    if (inPlace)
        sinkFontFaces(sink);
    else
        sink.reserveSlot();
    sink.startElement(QStringLiteral("office"), QStringLiteral("body"));
    for (int p = 0; p < paragraphs; ++p) {
        sink.startElement(QStringLiteral("text"), QStringLiteral("p"));
        sink.attribute(QStringLiteral("text"), QStringLiteral("style-name"), QStringLiteral("P%1").arg(p % 3 + 1));
        sink.text(QStringLiteral("Line %1: a < b & \"c\"\u00E9").arg(p));
        sink.endElement();
    }
    sink.endElement();
    if (inPlace)
        sinkAutomaticStyles(sink, styles);
    else
        sink.reserveSlot();
    sink.endElement();
    if (inPlace)
        return sink.takeOutput();
    ODFStreamSink faces(1);
    sinkFontFaces(faces);
    ODFStreamSink automatic(1);
    sinkAutomaticStyles(automatic, styles);
    return sink.takeOutput({ &faces, &automatic });
}

} // namespace

// Parts written into their slots at the end give the very bytes of the same elements written in place,
// for short and long bodies and parts of any size.
TEST(ODFStreamSink, SlotsFilledAtTheEndMatchElementsWrittenInPlace)
{
    struct Case {
        int paragraphs;
        int styles;
    };
    for (const Case c : { Case { 0, 0 }, Case { 1, 1 }, Case { 3, 40 }, Case { 5000, 2 }, Case { 2000, 3000 } }) {
        SCOPED_TRACE(testing::Message() << c.paragraphs << " paragraphs, " << c.styles << " styles");
        const QByteArray slotted = sinkDocument(false, c.paragraphs, c.styles);
        EXPECT_EQ(slotted, sinkDocument(true, c.paragraphs, c.styles));
        EXPECT_TRUE(slotted.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<office:document office:version=\"1.2\">\n  "
                                       "<office:font-face-decls>\n    <style:font-face style:name=\"Serif &amp; Co\"/>\n  </office:font-face-decls>\n"));
        EXPECT_TRUE(slotted.endsWith("\n</office:document>\n"));
    }
}

TEST(ODFStreamSink, TextIsEscapedOnOneLineWithItsElement)
{
    const QByteArray written = sinkDocument(false, 1, 1);
    EXPECT_TRUE(written.contains("    <text:p text:style-name=\"P1\">Line 0: a &lt; b &amp; \"c\"\xC3\xA9</text:p>\n")) << written.constData();
}

TEST(ODFStreamSink, OutputIsTakenOnceTheDocumentIsComplete)
{
    ODFStreamSink open;
    open.startElement(QStringLiteral("office"), QStringLiteral("document"));
    EXPECT_THROW(open.takeOutput(), ODFWriteFailure);
    ODFStreamSink slotted;
    slotted.startElement(QStringLiteral("office"), QStringLiteral("document"));
    slotted.reserveSlot();
    slotted.endElement();
    EXPECT_THROW(slotted.takeOutput(), ODFWriteFailure); // a slot without its part
}

// An attribute given again keeps its place and takes the later value, longer or shorter than the first,
// with the attributes after it and the element's content as they were.
TEST(ODFStreamSink, AttributeGivenAgainTakesTheLaterValueInItsPlace)
{
    struct Case {
        const char* first;
        const char* later;
        const char* expected;
    };
    const Case cases[] = {
        { "P1", "P12345678901234567890", "<text:p text:style-name=\"P12345678901234567890\" text:id=\"x\">Words</text:p>" },
        { "P12345678901234567890", "P2", "<text:p text:style-name=\"P2\" text:id=\"x\">Words</text:p>" },
        { "P1", "a \"b\" & c", "<text:p text:style-name=\"a &quot;b&quot; &amp; c\" text:id=\"x\">Words</text:p>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later);
        ODFStreamSink sink;
        sink.startElement(QStringLiteral("office"), QStringLiteral("text"));
        sink.startElement(QStringLiteral("text"), QStringLiteral("p"));
        sink.attribute(QStringLiteral("text"), QStringLiteral("style-name"), QString::fromUtf8(c.first));
        sink.attribute(QStringLiteral("text"), QStringLiteral("id"), QStringLiteral("x"));
        sink.attribute(QStringLiteral("text"), QStringLiteral("style-name"), QString::fromUtf8(c.later));
        sink.text(u"Words");
        sink.endElement();
        sink.endElement();
        const QByteArray written = sink.takeOutput();
        EXPECT_EQ(written, QByteArray("<office:text>\n  ") + c.expected + "\n</office:text>\n");
    }
}
