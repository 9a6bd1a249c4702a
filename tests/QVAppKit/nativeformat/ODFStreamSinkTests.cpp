#include "QVAppKit/model/nativeformat/ODFElementSink.h"

#include <gtest/gtest.h>

#include <vector>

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

namespace {

// What the sink makes of `text` inside an element, and of `value` as an attribute's value.
QByteArray writtenText(const std::vector<QString>& pieces)
{
    ODFStreamSink sink;
    sink.startElement(QStringLiteral("text"), QStringLiteral("p"));
    for (const QString& piece : pieces)
        sink.text(piece);
    sink.endElement();
    return sink.takeOutput();
}

QByteArray writtenValue(const QString& value)
{
    ODFStreamSink sink;
    sink.startElement(QStringLiteral("text"), QStringLiteral("p"));
    sink.attribute(QStringLiteral("text"), QStringLiteral("v"), value);
    sink.endElement();
    const QByteArray written = sink.takeOutput();
    const qsizetype start = written.indexOf("=\"") + 2;
    return written.mid(start, written.lastIndexOf('"') - start);
}

} // namespace

// Text and attribute values are escaped alike wherever a character stands in a long stretch of plain
// letters: each character (a surrogate pair as one) is written as it is written alone, for markup
// characters, controls kept, escaped and left out, quotes, non-ASCII, pairs and lone surrogates.
TEST(ODFStreamSink, EscapingDoesNotDependOnWhereACharacterStands)
{
    const std::vector<QString> specials { QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("&"), QStringLiteral("\""),
        QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\t"), QString(QChar(0x01)), QString(QChar(0x1F)), QString(QChar(0x7F)),
        QString(QChar(0xE9)), QString(QChar(0x2028)), QString(QChar(0xFFFE)), QString::fromUtf16(u"\U0001F600"), QString(QChar(0xD800)),
        QString(QChar(0xDC00)), QStringLiteral(" "), QStringLiteral("~") };
    for (const QString& special : specials) {
        for (qsizetype at = 0; at <= 17; ++at) {
            for (qsizetype length : { 8, 9, 16, 18, 25 }) {
                if (at > length)
                    continue;
                const QString before = QString(at, u'x');
                const QString after = QString(length - at, u'y');
                SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(special.front().unicode()) << std::dec << " at " << at << " of " << length);
                EXPECT_EQ(writtenText({ before + special + after }), writtenText({ before, special, after }));
                EXPECT_EQ(writtenValue(before + special + after), writtenValue(before) + writtenValue(special) + writtenValue(after));
                // Two in a row, and one at each end of a block of eight.
                EXPECT_EQ(writtenText({ before + special + special + after }), writtenText({ before, special, special, after }));
            }
        }
    }
}

// Every character XML 1.0 can hold is written, in text and attribute values alike: the format
// characters a writer types (joiners, direction marks, soft hyphens, word joiners, emoji tags) carry
// spelling and meaning. Only what XML cannot hold at all is left out.
TEST(ODFStreamSink, EveryCharacterXMLCanHoldIsKeptAndOnlyTheRestLeftOut)
{
    struct Case {
        const char* name;
        QString character;
        bool kept;
    };
    const Case cases[] = {
        { "zero-width non-joiner", QString(QChar(0x200C)), true },
        { "zero-width joiner", QString(QChar(0x200D)), true },
        { "left-to-right mark", QString(QChar(0x200E)), true },
        { "right-to-left mark", QString(QChar(0x200F)), true },
        { "soft hyphen", QString(QChar(0x00AD)), true },
        { "word joiner", QString(QChar(0x2060)), true },
        { "byte order mark", QString(QChar(0xFEFF)), true },
        { "tag letter g", QString::fromUtf16(u"\U000E0067"), true },
        { "cancel tag", QString::fromUtf16(u"\U000E007F"), true },
        { "delete", QString(QChar(0x7F)), true },
        { "next line", QString(QChar(0x85)), true },
        { "start of heading", QString(QChar(0x01)), false },
        { "backspace", QString(QChar(0x08)), false },
        { "vertical tab", QString(QChar(0x0B)), false },
        { "unit separator", QString(QChar(0x1F)), false },
        { "U+FFFE", QString(QChar(0xFFFE)), false },
        { "U+FFFF", QString(QChar(0xFFFF)), false },
        { "lone high surrogate", QString(QChar(0xD83D)), false },
        { "lone low surrogate", QString(QChar(0xDE00)), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("a") + c.character + QStringLiteral("b");
        const QByteArray expected = c.kept ? QByteArray("a") + c.character.toUtf8() + "b" : QByteArray("ab");
        EXPECT_EQ(writtenText({ text }), "<text:p>" + expected + "</text:p>\n");
        EXPECT_EQ(writtenValue(text), expected);
    }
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
