/*
 * Exercises the general import and export actions, whose file type is an option and not fixed by
 * the class. The formatIndex option settles the type and the extension together, and the export
 * then writes in that type, with RTF when it is missing or unknown. Other tests check that styles
 * are turned into characters without touching the caller's text, and that the importer skips what
 * it cannot read. The Word and OpenDocument round trip runs only where LibreOffice is found.
 */
#include "ActionsTestSupport.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttachment.h"

#include <QFileInfo>

using actionstest::Actions;
using actionstest::paragraphStyle;
using actionstest::storageOf;
using actionstest::textDictionary;

namespace {

// Gives an empty array when the file cannot be opened, so the comparisons that use it fail with a
// plain mismatch.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PlatformActionsTests, TheFormatChoiceSetsTheTypeAndTheNameExtension)
{
    Actions actions;
    qv::Ref<QVAction> exporter = actions.make(QStringLiteral("CocoaExportAction"));
    // RTF is the type before an option is set, which the RTF export further down relies on.
    EXPECT_EQ(exporter->parameters().value(QStringLiteral("outputUTI")).toString(), QStringLiteral("public.rtf"));
    // The name is set before the format because choosing a format rewrites the extension of the
    // name already there.
    exporter->setOption(QStringLiteral("newFileName"), QStringLiteral("draft.rtf"));
    // One exporter goes through the rows in order, so each row starts from the name the row before
    // left: "draft.docx" becomes "draft.html", then "draft.doc". Index 9 has no format of its own
    // and falls back to RTF.
    const struct {
        qint64 index;
        const char* type;
        const char* name;
    } formats[] = {
        { 4, "org.openxmlformats.wordprocessingml.document", "draft.docx" },
        { 1, "public.html", "draft.html" },
        { 2, "com.microsoft.word.doc", "draft.doc" },
        { 3, "public.plain-text", "draft.txt" },
        { 5, "org.oasis-open.opendocument.text", "draft.odt" },
        { 9, "public.rtf", "draft.rtf" },
        { 0, "public.rtf", "draft.rtf" },
    };
    for (const auto& format : formats) {
        exporter->setOption(QStringLiteral("formatIndex"), format.index);
        EXPECT_EQ(exporter->parameters().value(QStringLiteral("outputUTI")).toString(), QString::fromLatin1(format.type)) << format.index;
        EXPECT_EQ(exporter->parameters().value(QStringLiteral("newFileName")).toString(), QString::fromLatin1(format.name)) << format.index;
    }
}

TEST(PlatformActionsTests, WithoutAKnownTypeTheExportIsRTF)
{
    Actions actions;
    const qv::ValueDictionary text = textDictionary(qv::make<qv::TextStorage>(QStringLiteral("Plain words")));
    for (const char* type : { "", "com.example.unknown" }) {
        // The length of the type keeps the two names apart: "out-0.data" and "out-19.data". The
        // extension .data gives no hint of a format.
        qv::Ref<QVAction> exporter = actions.exporter(QStringLiteral("CocoaExportAction"), QStringLiteral("out-%1.data").arg(QString::fromLatin1(type).size()));
        // The empty entry stands for a missing key, so the key is removed and not set to an empty
        // string.
        if (*type)
            exporter->parameters().insert(QStringLiteral("outputUTI"), QString::fromLatin1(type));
        else
            exporter->parameters().remove(QStringLiteral("outputUTI"));
        std::optional<qv::Value> written = exporter->runWithInput(qv::ValueArray { text }, nullptr);
        ASSERT_TRUE(written && written->toArray().size() == 1) << type;
        // Looks at the first bytes and not at the name, since the name says nothing about the
        // format here.
        EXPECT_TRUE(contents(written->toArray().first().toString()).startsWith("{\\rtf1")) << type;
    }
}

// A text whose "Chapter Title" paragraphs are upper case and start a page, with an attachment.
qv::Ref<qv::TextStorage> chapters()
{
    qv::Ref<QVStyle> title = paragraphStyle(QStringLiteral("Chapter Title"));
    // The value 2 gives upper case, as the expected texts below show.
    title->setTextTransform(2);
    title->setPageBreakBefore(true);
    qv::Ref<QVStyle> body = paragraphStyle(QStringLiteral("Body"));
    auto text = qv::make<qv::TextStorage>();
    text->appendString(QStringLiteral("Chapter one\n"), { { QVParagraphStyleAttributeName, qv::Value(title) } });
    text->appendString(QStringLiteral("Body text"), { { QVParagraphStyleAttributeName, qv::Value(body) } });
    // An attachment sits on a character of its own, U+FFFC, the object replacement character. The
    // attribute alone would have no place in the text.
    text->appendString(QString(QChar(0xFFFC)), { { QVParagraphStyleAttributeName, qv::Value(body) }, { qv::AttachmentAttributeName, qv::Value(qv::TextAttachment::create()) } });
    text->appendString(QStringLiteral("\n"), { { QVParagraphStyleAttributeName, qv::Value(body) } });
    // Two title paragraphs in one piece. Each of them asks for a page break before it, yet
    // together they should start just one page.
    text->appendString(QStringLiteral("Chapter two\nSecond title line\n"), { { QVParagraphStyleAttributeName, qv::Value(title) } });
    text->appendString(QStringLiteral("More"), { { QVParagraphStyleAttributeName, qv::Value(body) } });
    return text;
}

TEST(PlatformActionsTests, StylesBecomeTextInACopyAndTheGivenTextStaysAsItWas)
{
    Actions actions;
    qv::Ref<qv::TextStorage> text = chapters();
    // Taken before the first export and compared after both, so a change by either one would show.
    const QString before = text->string();
    qv::Ref<QVAction> plain = actions.exporter(QStringLiteral("CocoaExportAction"), QStringLiteral("chapters"));
    plain->setOption(QStringLiteral("formatIndex"), 3);
    std::optional<qv::Value> written = plain->runWithInput(qv::ValueArray { textDictionary(text) }, nullptr);
    ASSERT_TRUE(written && written->toArray().size() == 1);
    // Plain text: transforms applied, attachments gone, no form feeds.
    EXPECT_EQ(QString::fromUtf8(contents(written->toArray().first().toString())), QStringLiteral("CHAPTER ONE\nBody text\nCHAPTER TWO\nSECOND TITLE LINE\nMore"));
    EXPECT_EQ(text->string(), before);

    // RTF: a form feed before each later run of titles (one for two title paragraphs in a row), none at
    // the start of the text; read back, the titles are upper case.
    qv::Ref<QVAction> rtf = actions.exporter(QStringLiteral("CocoaExportAction"), QStringLiteral("chapters"));
    written = rtf->runWithInput(qv::ValueArray { textDictionary(text) }, nullptr);
    ASSERT_TRUE(written && written->toArray().size() == 1);
    std::optional<qv::Value> back = actions.make(QStringLiteral("RTFImportAction"))->runWithInput(written->toArray(), nullptr);
    ASSERT_TRUE(back && back->toArray().size() == 1);
    const QString read = storageOf(back->toArray().first()).string();
    // Three paragraphs carry the title style. The first is at the start of the text and the third
    // follows another title, which leaves one form feed, before "Chapter two".
    EXPECT_EQ(read.count(QChar(u'\f')), 1) << read.toStdString();
    EXPECT_TRUE(read.startsWith(QStringLiteral("CHAPTER ONE\n"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("\fCHAPTER TWO\nSECOND TITLE LINE"))) << read.toStdString();
    EXPECT_EQ(text->string(), before);
}

TEST(PlatformActionsTests, TheImporterReadsWhatItCanAndReportsTheRest)
{
    Actions actions;
    const QString page = actions.write(QStringLiteral("page.html"), "<html><body><p>A <b>bold</b> page</p></body></html>");
    const QString notes = actions.write(QStringLiteral("notes.txt"), "Plain notes");
    // Placed second of four, so that the texts after it move up: the notes are result 1 and the
    // package is result 2.
    const QString picture = actions.write(QStringLiteral("picture.png"), "\x89PNG not text");
    const QString rtfd = actions.folder.filePath(QStringLiteral("doc.rtfd"));
    // An RTFD document is a folder with the text in TXT.rtf, so the folder is made before the file
    // is written into it.
    QDir().mkpath(rtfd);
    actions.write(QStringLiteral("doc.rtfd/TXT.rtf"), "{\\rtf1\\ansi Inside the package\\par}");
    qv::Error error;
    std::optional<qv::Value> read = actions.make(QStringLiteral("CocoaImportAction"))->runWithInput(qv::ValueArray { page, picture, notes, rtfd }, &error);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->toArray().size(), 3);
    EXPECT_EQ(storageOf(read->toArray()[0]).string().trimmed(), QStringLiteral("A bold page"));
    qv::TextStorage& plain = storageOf(read->toArray()[1]);
    EXPECT_EQ(plain.string(), QStringLiteral("Plain notes"));
    // The text file carries no font, so the one found on its first character was given by the
    // importer.
    const auto* font = plain.attribute(qv::FontAttributeName, 0).object<qv::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 12);
    EXPECT_TRUE(storageOf(read->toArray()[2]).string().contains(QStringLiteral("Inside the package")));
    // The total counts the inputs and not the texts that came back, and the package counts as one
    // file.
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("1 of 4 files could not be imported."));
    EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("picture.png")));
}

TEST(PlatformActionsTests, WordAndOpenDocumentFilesGoThroughLibreOffice)
{
    // Checked before anything is written, so a machine without the program reports a skip and not
    // a failed export.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Actions actions;
    const qv::ValueDictionary text = textDictionary(qv::make<qv::TextStorage>(QStringLiteral("Words for the office")));
    // Index 4 is docx and 5 is odt. Both exports use the base name "office" and differ by the
    // extension that the format gives.
    for (qint64 format : { 4, 5 }) {
        qv::Ref<QVAction> exporter = actions.exporter(QStringLiteral("CocoaExportAction"), QStringLiteral("office"));
        exporter->setOption(QStringLiteral("formatIndex"), format);
        qv::Error error;
        std::optional<qv::Value> written = exporter->runWithInput(qv::ValueArray { text }, &error);
        ASSERT_TRUE(written && written->toArray().size() == 1) << error.message().toStdString();
        const QString path = written->toArray().first().toString();
        EXPECT_TRUE(contents(path).startsWith("PK")) << path.toStdString(); // a zip, as both formats are
        // The file just written is the input, so this step fails when either direction of the
        // conversion does.
        std::optional<qv::Value> read = actions.make(QStringLiteral("CocoaImportAction"))->runWithInput(qv::ValueArray { path }, &error);
        ASSERT_TRUE(read && read->toArray().size() == 1) << error.message().toStdString();
        EXPECT_TRUE(storageOf(read->toArray().first()).string().contains(QStringLiteral("Words for the office"))) << path.toStdString();
    }
}

} // namespace
