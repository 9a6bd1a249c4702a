// Line breaks, tables, notes and pictures: what word processors and converters write around the text,
// read as text a writer can work with.

#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/converters/rtf/RTFTestSupport.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"
#include "support/TestSourceDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives an empty array, so the failure shows up in the caller's checks
// and not here.
QByteArray fixtureContents(const char* name)
{
    QFile file(qvtest::sourcePath(QStringLiteral("fixtures/rtf/")) + QString::fromUtf8(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The digits can be put straight after \pngblip, where RTF expects picture data as hex text.
QByteArray pngHex(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toHex();
}

// A flat copy of what the tests compare: location says on which side of the range the icon stands,
// and identifier is the marker's key in the document's references dictionary.
struct Comment {
    QString text;
    qv::Range range;
    quint64 location;
    QString identifier;
};

// The comments of a read, in text order, as the storage carries them.
QList<Comment> commentsOf(const RTFRead& read)
{
    QList<Comment> comments;
    // A failed read gives an empty list, so the storage is not touched in that case.
    if (!read.ok())
        return comments;
    read.storage->enumerateAttribute(QXTextMarkerAttributeName, { 0, read.storage->length() }, 0, [&](const qv::Value& value, qv::Range range, bool&) {
        auto* marker = value.object<QXTextMarker>();
        // Other kinds of marker share this attribute and are skipped.
        if (!marker || marker->textMarkerType() != QXTextMarker::Comment)
            return;
        // Each comment is recorded twice, as an attribute on the text and as an entry in the
        // references dictionary. The marker's own range must agree with the run that carries it,
        // and the dictionary must hold this very object under its identifier.
        EXPECT_EQ(marker->range(), range);
        EXPECT_EQ(read.attributes.value(QVReferencesDocumentAttribute).toDictionary().value(marker->identifier()).objectPointer(), marker);
        comments.append({ marker->representedObject().toString(), range, marker->textMarkerLocation(), marker->identifier() });
    });
    return comments;
}

// Adds up characters, not runs, because neighbouring characters with the same attachment can be
// reported as one run. The read must have succeeded: the storage is used without a check.
qsizetype attachmentCount(const RTFRead& read)
{
    qsizetype count = 0;
    read.storage->enumerateAttribute(qv::AttachmentAttributeName, { 0, read.storage->length() }, 0, [&](const qv::Value& value, qv::Range range, bool&) {
        if (value.object<qv::TextAttachment>())
            count += range.length;
    });
    return count;
}

TEST(QVRTFTextStructureTests, LineBreaksAndTableCells)
{
    struct Case {
        const char* what;
        const char* rtf;
        const char16_t* expected;
    };
    // A row becomes one paragraph: tabs stand between its cells, and \row puts the line end where
    // the last cell's tab would be. That is why a \par inside a cell turns into U+2028, as a real
    // line end would split the row. An empty cell still gets its tab, so in "\tx" the x stays in
    // the second column. Once \pard has left the table, \par is a line end again.
    const Case cases[] = {
        { "line break", "{\\rtf1 line\\line break here}", u"line\u2028break here" },
        { "cells as Word and LibreOffice write them",
            "{\\rtf1 Before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl one\\cell two\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\pard\\intbl three\\cell four\\cell\\row\\pard After\\par}",
            u"Before\none\ttwo\nthree\tfour\nAfter\n" },
        { "cells as pandoc writes them", "{\\rtf1{\\trowd\\cellx1000\\cellx2000\\trkeep\\intbl{{\\pard\\intbl A\\par}\\cell}{{\\pard\\intbl B\\par}\\cell}\\intbl\\row}{\\pard After\\par}}",
            u"A\tB\nAfter\n" },
        { "empty first cell after a paragraph", "{\\rtf1 Before\\par\\pard\\intbl\\cell x\\cell\\row}", u"Before\n\tx\n" },
        { "cell of two paragraphs", "{\\rtf1\\pard\\intbl one\\par two\\cell three\\cell\\row}", u"one\u2028two\tthree\n" },
        { "table depth without intbl", "{\\rtf1\\pard\\itap1 a\\par b\\cell\\row}", u"a\u2028b\n" },
        { "pard ends the table", "{\\rtf1\\pard\\intbl a\\cell\\row\\pard b\\par c}", u"a\nb\nc" },
        { "row without cells", "{\\rtf1 a\\row b}", u"a\nb" },
        { "cell in a field result", "{\\rtf1{\\field{\\*\\fldinst X}{\\fldrslt a\\cell b}}}", u"a\tb" },
    };
    for (const Case& c : cases) {
        RTFRead read = readRTF(QByteArray(c.rtf));
        ASSERT_TRUE(read.ok()) << c.what;
        EXPECT_EQ(read.text(), QString::fromUtf16(c.expected)) << c.what;
    }
}

TEST(QVRTFTextStructureTests, FootnotesAndAnnotationsBecomeCommentsAtTheirPlace)
{
    // As Word writes them: the note's mark before its text, the annotation's author and reference in
    // groups of their own.
    RTFRead read = readRTF("{\\rtf1 Start{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Word note.\\par}\\par "
                           "Said{\\*\\atnid AB}{\\*\\atnauthor Ann}\\chatn{\\*\\annotation{\\*\\atnref 1}\\pard\\plain{\\chatn} A remark.} so.\\par}");
    ASSERT_TRUE(read.ok());
    // Neither the note texts nor their reference marks leave a character in the body.
    EXPECT_EQ(read.text(), QStringLiteral("Start\nSaid so.\n"));
    const QList<Comment> comments = commentsOf(read);
    ASSERT_EQ(comments.size(), 2);
    // The space after the mark and the closing \par are trimmed from the note.
    EXPECT_EQ(comments[0].text, QStringLiteral("Word note."));
    // A note covers the one character before it: index 4 is the "t" of "Start". For the second,
    // "Said" begins at 6, after the line end, so its "d" is at 9.
    EXPECT_EQ(comments[0].range, (qv::Range { 4, 1 }));
    EXPECT_EQ(comments[0].location, quint64(QXTextMarker::IconAfter));
    EXPECT_EQ(comments[1].text, QStringLiteral("A remark."));
    EXPECT_EQ(comments[1].range, (qv::Range { 9, 1 }));
    EXPECT_EQ(read.attributes.value(QVReferencesDocumentAttribute).toDictionary().size(), 2);
    // Identifiers are unique across reads: notes pasted into a text never replace its own comments.
    const QList<Comment> again = commentsOf(readRTF("{\\rtf1 a{\\footnote x}}"));
    ASSERT_EQ(again.size(), 1);
    EXPECT_NE(again[0].identifier, comments[0].identifier);
    EXPECT_NE(again[0].identifier, comments[1].identifier);
    EXPECT_NE(comments[0].identifier, comments[1].identifier);

    struct Case {
        const char* what;
        const char* rtf;
        const char16_t* text;
        qsizetype comments;
    };
    // A note needs a body character to hold on to. In a text without characters there is none and
    // the note is dropped, and one in a header yields no comment and adds nothing to the body.
    const Case cases[] = {
        { "ignorable form, as pandoc writes it", "{\\rtf1 a{\\*\\footnote\\chftn\\~ note}b}", u"ab", 1 },
        { "note before any text", "{\\rtf1{\\footnote first}Text}", u"Text", 1 },
        { "note in a header", "{\\rtf1{\\header H{\\footnote in the header}}Body}", u"Body", 0 },
        { "note in a text without characters", "{\\rtf1{\\footnote lonely}}", u"", 0 },
        { "two notes at one place", "{\\rtf1 x{\\footnote one}{\\footnote two}}", u"x", 2 },
    };
    for (const Case& c : cases) {
        RTFRead read = readRTF(QByteArray(c.rtf));
        ASSERT_TRUE(read.ok()) << c.what;
        EXPECT_EQ(read.text(), QString::fromUtf16(c.text)) << c.what;
        // Counted in the dictionary and not with commentsOf: the single character "x" can carry
        // only one marker as its attribute, while both notes are still listed here.
        EXPECT_EQ(read.attributes.value(QVReferencesDocumentAttribute).toDictionary().size(), c.comments) << c.what;
    }
    const QList<Comment> first = commentsOf(readRTF("{\\rtf1{\\footnote first}Text}"));
    ASSERT_EQ(first.size(), 1);
    // Nothing stands before this note, so it takes the first character after it, the "T", and the
    // icon moves to the front.
    EXPECT_EQ(first[0].range, (qv::Range { 0, 1 }));
    EXPECT_EQ(first[0].location, quint64(QXTextMarker::IconBefore));
}

TEST(QVRTFTextStructureTests, NotesPastTheLimitAreLeftOut)
{
    QByteArray rtf = "{\\rtf1 x";
    // All notes stand behind the same "x", so the limit applies to their number however little
    // text there is.
    for (qsizetype i = 0; i < QVRTFDocument::maxComments + 5; ++i)
        rtf += "{\\footnote n}";
    rtf += "}";
    auto document = qv::make<QVRTFDocument>();
    ASSERT_TRUE(document->initWithData(rtf, nullptr));
    EXPECT_EQ(document->comments().size(), QVRTFDocument::maxComments);
}

TEST(QVRTFTextStructureTests, PicturesWithAndWithoutShapeGroups)
{
    const QByteArray hex = pngHex(4, 2);
    struct Case {
        const char* what;
        QByteArray rtf;
        const char16_t* text;
    };
    // A shape picture is followed by a second copy for older readers. Only one may be taken, or
    // the text would show the picture twice. A metafile is left out entirely, without a
    // placeholder, and in the first case the size follows \pngblip, so the order of these words
    // must not matter.
    const Case cases[] = {
        { "bare, as pandoc writes it", "{\\rtf1 a{\\pict\\pngblip\\picw4\\pich2 " + hex + "}b}", u"a\uFFFCb" },
        { "shape picture with its copy for older readers", "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip " + hex + "}}{\\nonshppict{\\pict\\pngblip " + hex + "}}b}", u"a\uFFFCb" },
        { "in a field result", "{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE}{\\fldrslt{\\pict\\pngblip " + hex + "}}}}", u"\uFFFC" },
        { "metafile", "{\\rtf1 a{\\pict\\wmetafile8 0100090000}b}", u"ab" },
    };
    for (const Case& c : cases) {
        RTFRead read = readRTF(c.rtf);
        ASSERT_TRUE(read.ok()) << c.what;
        EXPECT_EQ(read.text(), QString::fromUtf16(c.text)) << c.what;
        // Each U+FFFC must have its attachment and the other way round. A placeholder without one
        // would pass the text comparison alone.
        EXPECT_EQ(attachmentCount(read), read.text().count(QChar(0xFFFC))) << c.what;
    }
}

// The same page, with a line break, a table, a footnote and (LibreOffice) a comment, as each program
// writes it.
TEST(QVRTFTextStructureTests, StructureWrittenByLibreOfficeAndPandoc)
{
    for (const char* name : { "libreoffice/structure.rtf", "pandoc/structure.rtf" }) {
        RTFRead read = readRTF(fixtureContents(name));
        ASSERT_TRUE(read.ok()) << name;
        QStringList paragraphs = read.text().split(QLatin1Char('\n'));
        // Blank paragraphs are dropped and the rest trimmed, so that differences in spacing
        // between the two programs don't count. Tabs between cells and the U+2028 lie inside a
        // paragraph and stay.
        paragraphs.removeAll(QString());
        for (QString& paragraph : paragraphs)
            paragraph = paragraph.trimmed();
        const QStringList start { QString::fromUtf16(u"The first line\u2028and the second, in one paragraph."), QStringLiteral("Name\tRole"),
            QStringLiteral("Ada\tcaptain"), QStringLiteral("Bo\tcook"), QStringLiteral("The crew sailed at dawn. Then the wind fell.") };
        ASSERT_GE(paragraphs.size(), start.size()) << name << "\n"
                                                   << read.text().toStdString();
        // Only the beginning is compared. What follows differs between the files and is covered by
        // the checks below.
        EXPECT_EQ(paragraphs.mid(0, start.size()), start) << name;

        const QList<Comment> comments = commentsOf(read);
        ASSERT_FALSE(comments.isEmpty()) << name;
        EXPECT_EQ(comments[0].text, QStringLiteral("The log says six.")) << name;
        // The note hangs on the character before it: "dawn." plus 4 is the full stop.
        EXPECT_EQ(comments[0].range.location, read.text().indexOf(QStringLiteral("dawn.")) + 4) << name;
        // Only the LibreOffice file has a second comment, anchored on the final "e" of "spoke".
        // The pandoc file is checked for its one picture instead.
        if (QByteArray(name).startsWith("libreoffice")) {
            ASSERT_EQ(comments.size(), 2);
            EXPECT_EQ(comments[1].text, QStringLiteral("Check the date."));
            EXPECT_EQ(comments[1].range.location, read.text().indexOf(QStringLiteral("spoke")) + 4);
        } else {
            EXPECT_EQ(attachmentCount(read), 1);
        }
    }
}

} // namespace
