/*
 * Checks the order in which the attributed string writer walks a text: the start and end frame,
 * paragraphs, attribute runs, and the markers that open, close or sit beside those runs. A
 * subclass logs each hook call as a short string, and the tests compare the whole log, so a
 * missing, extra or misplaced call fails. The first three tests go through dataFromRange; the last
 * calls the inline and marker steps directly, which leaves the frame and paragraph entries out of
 * the log.
 */
#include "QVWP/converters/writer/QXAttributedStringWriter.h"

#include "QVWP/storage/TextTestSupport.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

#include <gtest/gtest.h>

namespace {

// Records every hook call as a line: "span:<text>", "para:<location>", "cs"/"ce"/"c"/"bs"/"be" with the
// marker's range, "start", "end".
class RecordingWriter : public QXAttributedStringWriter {
public:
    using QXAttributedStringWriter::QXAttributedStringWriter;
    QStringList calls;

    void startEncoding() override { calls << QStringLiteral("start"); }
    void endEncoding() override { calls << QStringLiteral("end"); }
    qint64 encodeParagraphInRange(qv::Range range) override
    {
        // Logged before the base call, because the base goes on to write the paragraph's spans and
        // their entries have to follow this one.
        calls << QStringLiteral("para:%1").arg(range.location);
        return QXAttributedStringWriter::encodeParagraphInRange(range);
    }
    qint64 encodeSpanInRange(qv::Range range) override
    {
        // The base runs first here, since only its return value tells where the span ends; the
        // logged text is cut from the current string, which may be a pushed one.
        const qint64 end = QXAttributedStringWriter::encodeSpanInRange(range);
        calls << QStringLiteral("span:") + currentString().string().mid(range.location, end - range.location);
        return end;
    }
    void encodeComment(QXTextMarker& m) override { calls << QStringLiteral("c") + m.range().toString(); }
    void encodeCommentStart(QXTextMarker& m) override { calls << QStringLiteral("cs") + m.range().toString(); }
    void encodeCommentEnd(QXTextMarker& m) override { calls << QStringLiteral("ce") + m.range().toString(); }
    void encodeBookmarkStart(QXTextMarker& m) override { calls << QStringLiteral("bs") + m.range().toString(); }
    void encodeBookmarkEnd(QXTextMarker& m) override { calls << QStringLiteral("be") + m.range().toString(); }
};

qv::Ref<QXTextMarker> marker(quint64 type, quint64 location)
{
    auto m = qv::make<QXTextMarker>();
    m->setTextMarkerType(type);
    m->setTextMarkerLocation(location);
    return m;
}

// Makes a new writer for each call, so the log starts empty and holds one pass only.
QStringList write(const qv::Ref<qv::MutableAttributedString>& text, qv::Range range)
{
    auto writer = qv::make<RecordingWriter>(text);
    EXPECT_FALSE(writer->dataFromRange(range, {}, nullptr).has_value()); // the base writes no data
    return writer->calls;
}

TEST(QXAttributedStringWriterTests, BlocksParagraphsAndRunsInOrder)
{
    auto text = qv::MutableAttributedString::create(QStringLiteral("one two\nthree\n"));
    // The underline on "two" splits the first line into the runs "one " and "two". The line breaks
    // at 7 and 13 appear in no span, and the second paragraph starts at 8.
    text->addAttribute(qv::UnderlineStyleAttributeName, qint64(1), qv::Range { 4, 3 });
    EXPECT_EQ(write(text, { 0, text->length() }),
        (QStringList { "start", "para:0", "span:one ", "span:two", "para:8", "span:three", "end" }));
    // An empty range writes only the frame; a paragraph step finishes the paragraph it starts in.
    EXPECT_EQ(write(text, { 3, 0 }), (QStringList { "start", "end" }));
    // The range covers only the "e" at 2, yet the log runs on to the end of that line at 7;
    // "three" is not reached.
    EXPECT_EQ(write(text, { 2, 1 }), (QStringList { "start", "para:2", "span:e ", "span:two", "end" }));
}

TEST(QXAttributedStringWriterTests, CommentMarkersByLocation)
{
    // The comment lies on "cde", range {2, 3}, which also makes that text a run of its own. A
    // covering marker gives a start and an end entry around the run, an icon gives one entry
    // before or after it. The icon written before the run still has the range {0, 0}; in the other
    // cases the marker already carries {2, 3}.
    struct Case {
        quint64 location;
        QStringList expected;
    };
    const Case cases[] = {
        { QXTextMarker::CoversRange, { "start", "para:0", "span:ab", "cs{2, 3}", "span:cde", "ce{2, 3}", "span:f", "end" } },
        { QXTextMarker::IconBefore, { "start", "para:0", "span:ab", "c{0, 0}", "span:cde", "span:f", "end" } },
        { QXTextMarker::IconAfter, { "start", "para:0", "span:ab", "span:cde", "c{2, 3}", "span:f", "end" } },
    };
    for (const Case& c : cases) {
        auto text = qv::MutableAttributedString::create(QStringLiteral("abcdef"));
        text->addAttribute(QXTextMarkerAttributeName, marker(QXTextMarker::Comment, c.location), qv::Range { 2, 3 });
        EXPECT_EQ(write(text, { 0, 6 }), c.expected) << c.location;
    }
}

TEST(QXAttributedStringWriterTests, BookmarksAndMarkersOpenAtTheEnd)
{
    // The first bookmark sits before "a", so its start and end come together, ahead of the span
    // and with the range {0, 0}. The second covers "bc" and encloses it.
    auto text = qv::MutableAttributedString::create(QStringLiteral("abc"));
    text->addAttribute(QXTextMarkerAttributeName, marker(QXTextMarker::Bookmark, QXTextMarker::IconBefore), qv::Range { 0, 1 });
    text->addAttribute(QXTextMarkerAttributeName, marker(QXTextMarker::Bookmark, QXTextMarker::CoversRange), qv::Range { 1, 2 });
    // The second bookmark is still open after the last block and is closed by the body step.
    EXPECT_EQ(write(text, { 0, 3 }), (QStringList { "start", "para:0", "bs{0, 0}", "be{0, 0}", "span:a", "bs{1, 2}", "span:bc", "be{1, 2}", "end" }));
}

TEST(QXAttributedStringWriterTests, NestedStringsGetNoMarkersAndAttachmentsAreSkipped)
{
    auto text = qv::MutableAttributedString::create(QStringLiteral("a"));
    text->appendAttributedString(*qv::TextAttachment::attributedStringWithAttachment(qv::TextAttachment::create()));
    text->appendString(QStringLiteral("b"), {});
    auto writer = qv::make<RecordingWriter>(text);
    // The attachment takes up one character, so "b" is at 2 and the range needs length 3. The
    // attachment splits the text into two spans but logs nothing itself.
    writer->encodeInlinesInRange({ 0, 3 });
    EXPECT_EQ(writer->calls, (QStringList { "span:a", "span:b" }));

    auto nested = qv::MutableAttributedString::create(QStringLiteral("xy"));
    nested->addAttribute(QXTextMarkerAttributeName, marker(QXTextMarker::Comment, QXTextMarker::CoversRange), qv::Range { 0, 2 });
    writer->calls.clear();
    writer->pushAttributedString(nested);
    // The nested string does have a comment marker at 0, but while a string is pushed the marker
    // step reports NotFound and the spans come out without "cs" or "ce".
    EXPECT_EQ(writer->encodeTextMarkersAtLocation(0), qv::NotFound);
    writer->encodeInlinesInRange({ 0, 2 });
    EXPECT_EQ(writer->popAttributedString().ptr(), nested.ptr());
    EXPECT_EQ(writer->calls, (QStringList { "span:xy" }));
    // Compared by address: after the pop the writer must be back on the very string it was made
    // with, not on an equal one.
    EXPECT_EQ(&writer->currentString(), text.ptr());
}

} // namespace
