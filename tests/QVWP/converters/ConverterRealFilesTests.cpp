// Our converters against other programs: RTF written by LibreOffice and pandoc (committed fixtures) and by
// Word and TextEdit (the shared peer corpus, read in place), and our RTF, HTML and Markdown read by
// LibreOffice, xmllint and pandoc.

#include "QVWP/converters/ExternalTools.h"
#include "QVWP/converters/StyledTextBuilder.h"
#include "QVWP/converters/html/QXHTMLWriter.h"
#include "QVWP/converters/markdown/QXMarkdownWriter.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/converters/rtf/RTFTestSupport.h"
#include "support/PeerCorpus.h"
#include "support/TestSourceDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives empty bytes, so a missing file shows up as a failed
// expectation in the caller.
QByteArray fileContents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString fixture(const char* name)
{
    return qvtest::sourcePath(QStringLiteral("fixtures/rtf/")) + QString::fromUtf8(name);
}

// The paragraphs of a text with blanks at their ends and empty paragraphs left out.
QStringList paragraphs(const QString& text)
{
    // Programs differ in how many blank lines and how much padding they put between paragraphs.
    // Dropping both lets texts be compared paragraph by paragraph: "A\n\n B " gives A and B.
    QStringList result;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\n\u2029\u2028]")))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    return result;
}

// The start is an offset into the whole text, ready for attribute lookups; it is -1 when nothing
// was found.
struct ParagraphInfo {
    qint64 start;
    QString text;
};

// Takes the first occurrence of the needle and widens that position to the paragraph around it, so
// the text returned also holds a list marker that stands before the needle.
ParagraphInfo paragraphContaining(const RTFRead& read, const QString& needle)
{
    const QString text = read.text();
    const qint64 at = text.indexOf(needle);
    if (at < 0)
        return { -1, {} };
    const qv::Range range = read.storage->paragraphRangeForRange({ at, 0 });
    return { range.location, text.mid(range.location, range.length) };
}

// Looks at the first character of the word's first occurrence. A missing word or font answers
// false.
bool traitAt(const RTFRead& read, const QString& word, quint64 trait)
{
    const qint64 at = read.text().indexOf(word);
    auto* font = at < 0 ? nullptr : read.storage->attribute(qv::FontAttributeName, at).object<qv::Font>();
    return font && (font->traits() & trait);
}

// What both fixtures hold: the story page as LibreOffice and pandoc wrote it.
void expectStory(const RTFRead& read)
{
    // The helper has to return void, because a fatal gtest assertion leaves the function with a
    // plain return.
    ASSERT_TRUE(read.ok()) << read.error.localizedFailureReason().toStdString();
    const QString text = read.text();
    for (const char* expected : { "Chapter One", "The Café", "She ordered a café crème and said “déjà vu” twice — Привет, 東京.", "First bullet", "Second bullet", "Step one",
             "Step two", "Braces {like these} and a back\\slash stay text." })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // A lower bound, since the two programs need not split the page into the same number of
    // paragraphs.
    EXPECT_GE(paragraphs(text).size(), 10);

    // Answers -1 when the paragraph has no style record, which keeps that case apart from level 0,
    // the level expected of body text.
    auto header = [&](const char* word) {
        const ParagraphInfo paragraph = paragraphContaining(read, QString::fromUtf8(word));
        auto* record = read.storage->attribute(qv::ParagraphStyleAttributeName, paragraph.start).object<qv::ParagraphStyle>();
        return record ? record->headerLevel() : -1;
    };
    EXPECT_EQ(header("Chapter One"), 1);
    EXPECT_EQ(header("The Café"), 2);
    EXPECT_EQ(header("It was"), 0);
    EXPECT_TRUE(traitAt(read, QStringLiteral("bright"), qv::FontTrait::Bold));
    EXPECT_FALSE(traitAt(read, QStringLiteral("cold day"), qv::FontTrait::Bold));
    EXPECT_TRUE(traitAt(read, QStringLiteral("April"), qv::FontTrait::Italic));
    EXPECT_EQ(read.storage->attribute(qv::UnderlineStyleAttributeName, text.indexOf(QStringLiteral("striking"))).toInteger(), 1);
    EXPECT_EQ(read.storage->attribute(qv::LinkAttributeName, text.indexOf(QStringLiteral("story site"))).toUrl(), QUrl(QStringLiteral("https://example.com/story")));
    EXPECT_TRUE(read.attributes.value(QStringLiteral("hasLinks")).toBool());
}

TEST(ConverterRealFilesTests, ReadsRTFWrittenByLibreOffice)
{
    RTFRead read = readRTF(fileContents(fixture("libreoffice/story.rtf")));
    expectStory(read);
    // LibreOffice keeps the lists in list tables: the items are list paragraphs.
    for (const char* item : { "First bullet", "Step two" }) {
        const ParagraphInfo paragraph = paragraphContaining(read, QString::fromUtf8(item));
        auto* record = read.storage->attribute(qv::ParagraphStyleAttributeName, paragraph.start).object<qv::ParagraphStyle>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->textLists().size(), 1) << item;
    }
    // And its style sheet: the heading style by name, with its outline level.
    auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    // Fatal, because the next line dereferences the sheet.
    ASSERT_NE(sheet, nullptr);
    qv::RefPtr<QVStyle> heading = sheet->styleForDisplayName(QStringLiteral("Heading 1"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->outlineLevel(), 1);
}

TEST(ConverterRealFilesTests, ReadsRTFWrittenByPandoc)
{
    RTFRead read = readRTF(fileContents(fixture("pandoc/story.rtf")));
    expectStory(read);
    // pandoc writes list markers as text before a tab.
    EXPECT_TRUE(paragraphContaining(read, QStringLiteral("First bullet")).text.startsWith(QStringLiteral("\u2022\tFirst bullet")));
    EXPECT_TRUE(paragraphContaining(read, QStringLiteral("Step two")).text.startsWith(QStringLiteral("2.\tStep two")));
}

TEST(ConverterRealFilesTests, ReadsPeerRTFFromWordAndTextEdit)
{
    // The corpus lives outside the repository, so its absence skips the test instead of failing
    // it.
    const QString folder = testsupport::peerCorpusFolder(QStringLiteral("rtf"));
    if (folder.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QStringLiteral("rtf"), "RTF files");
    const QDir peers(folder);
    struct Case {
        const char* file;
        const char* contains;
    };
    const Case cases[] = {
        { "word_Headings.rtf", "Heading" },
        { "word2002_RtfParserTest_1.rtf", "Hello world in {RTF}\u2026" },
        { "textedit_RtfParserTest_6.rtf", "" },
        { "textedit_RegexKitLite_License.rtf", "Redistribution" },
    };
    for (const Case& c : cases) {
        RTFRead read = readRTF(fileContents(peers.filePath(QString::fromUtf8(c.file))));
        ASSERT_TRUE(read.ok()) << c.file << ": " << read.error.localizedFailureReason().toStdString();
        // Checked apart from ok(), since the RTF reader can still return text from input that ends
        // too early.
        EXPECT_FALSE(read.attributes.contains(QVRTFTruncatedDocumentAttribute)) << c.file;
        EXPECT_GE(paragraphs(read.text()).size(), 1) << c.file;
        EXPECT_TRUE(read.text().contains(QString::fromUtf8(c.contains))) << c.file;
    }
    // Word's headings come with their outline levels, TextEdit's bullets as list paragraphs.
    RTFRead headings = readRTF(fileContents(peers.filePath(QStringLiteral("word_Headings.rtf"))));
    bool sawHeading = false;
    // The walk covers the whole text and the flag is only ever raised, so one heading run is
    // enough and later body runs cannot clear it.
    headings.storage->forEachRun({ 0, headings.storage->length() }, [&](qv::Range, const qv::ValueDictionary& attributes) {
        auto* record = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        sawHeading = sawHeading || (record && record->headerLevel() >= 1);
    });
    EXPECT_TRUE(sawHeading);
    RTFRead license = readRTF(fileContents(peers.filePath(QStringLiteral("textedit_RegexKitLite_License.rtf"))));
    bool sawList = false;
    license.storage->forEachRun({ 0, license.storage->length() }, [&](qv::Range, const qv::ValueDictionary& attributes) {
        auto* record = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        sawList = sawList || (record && !record->textLists().isEmpty());
    });
    EXPECT_TRUE(sawList);
}

// The sample every writer is checked with: headings, emphasis, a list and text that looks like markup.
StyledTextBuilder sample()
{
    StyledTextBuilder b;
    // The runs of the mixed paragraph start from the same body attributes, so they differ in the
    // font trait alone.
    const auto body = b.attributes("Body Text");
    b.paragraph("Heading 1", QStringLiteral("The Title"));
    b.paragraph({ { QStringLiteral("A "), body }, { QStringLiteral("bold"), StyledTextBuilder::withTrait(body, qv::FontTrait::Bold) }, { QStringLiteral(" and "), body },
        { QStringLiteral("italic"), StyledTextBuilder::withTrait(body, qv::FontTrait::Italic) }, { QStringLiteral(" word."), body } });
    // The ampersand and angle brackets need escaping in HTML, as the stars, braces, backslash and
    // hash of the next paragraph do in Markdown or RTF.
    b.paragraph("Heading 2", QStringLiteral("Caf\u00e9 & <Co>"));
    b.paragraph("Body Text", QStringLiteral("Stars *here* and {braces} \\ and # hash, \u041f\u0440\u0438\u0432\u0435\u0442."));
    // Body text that Markdown would take for a numbered list unless the writer escapes it.
    b.paragraph("Body Text", QStringLiteral("1. Not a list item"));
    b.paragraph("Body Text", QStringLiteral("Last paragraph."));
    return b;
}

// The plain text of sample(), in the same order. Change the two together; the Markdown test also
// refers to these paragraphs by index.
const QStringList sampleParagraphs = { QStringLiteral("The Title"), QStringLiteral("A bold and italic word."), QStringLiteral("Caf\u00e9 & <Co>"),
    QStringLiteral("Stars *here* and {braces} \\ and # hash, \u041f\u0440\u0438\u0432\u0435\u0442."), QStringLiteral("1. Not a list item"), QStringLiteral("Last paragraph.") };

TEST(ConverterRealFilesTests, LibreOfficeReadsOurRTF)
{
    // The macro skips by returning, so it must stand in the test body itself and before any work
    // that needs the program.
    QV_REQUIRE_TOOL("soffice");
    StyledTextBuilder b = sample();
    const qv::ValueDictionary attributes = b.documentAttributes();
    std::optional<QByteArray> rtf = QVRTFWriter::dataFromAttributedString(*b.text, &attributes);
    ASSERT_TRUE(rtf);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("sample.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*rtf);
    // Closing flushes the buffered bytes to disk before the other process opens the file.
    file.close();
    // A profile inside the temporary folder keeps the run apart from the user's own LibreOffice
    // settings and from an instance that is already open. The option takes a URL, not a plain
    // path.
    const QString profile = QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString();
    // The converter names its result after the input, so sample.rtf becomes sample.txt in the
    // output folder.
    std::optional<ToolRun> run = runTool(toolPath(QStringLiteral("soffice")),
        { QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
            QStringLiteral("--outdir"), folder.path(), file.fileName() });
    ASSERT_TRUE(run);
    // If the conversion wrote nothing, this text is empty and the comparison below fails, printing
    // what the program reported.
    const QString text = QString::fromUtf8(fileContents(folder.filePath(QStringLiteral("sample.txt"))));
    EXPECT_EQ(paragraphs(text), sampleParagraphs) << run->errors.toStdString();
}

TEST(ConverterRealFilesTests, OurHTMLIsValidAndPandocReadsItBack)
{
    QV_REQUIRE_TOOL("xmllint");
    QV_REQUIRE_TOOL("pandoc");
    StyledTextBuilder b = sample();
    auto writer = qv::make<QXHTMLWriter>(b.text);
    writer->setIncludeParagraphStyles(true);
    std::optional<QByteArray> page = writer->dataFromRange({ 0, b.text->length() }, b.documentAttributes(), nullptr);
    ASSERT_TRUE(page);
    // The "-" makes xmllint read the page from standard input, and --noout keeps it from printing
    // the parsed tree.
    std::optional<ToolRun> lint = runTool(toolPath(QStringLiteral("xmllint")), { QStringLiteral("--html"), QStringLiteral("--noout"), QStringLiteral("-") }, *page);
    ASSERT_TRUE(lint);
    EXPECT_EQ(lint->exitCode, 0) << lint->errors.toStdString();
    // Standard error must be empty as well, so a complaint printed along with exit code 0 still
    // fails the test.
    EXPECT_TRUE(lint->errors.isEmpty()) << lint->errors.toStdString();
    // Without --wrap=none pandoc may break a long paragraph over several lines, and paragraphs()
    // would count each line as a paragraph.
    std::optional<ToolRun> plain = runTool(toolPath(QStringLiteral("pandoc")), { QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"), QStringLiteral("plain"), QStringLiteral("--wrap=none") }, *page);
    ASSERT_TRUE(plain);
    EXPECT_EQ(paragraphs(QString::fromUtf8(plain->output)), sampleParagraphs) << plain->output.toStdString();
}

// The blocks of pandoc's JSON: (type, plain text, whether it holds Strong, whether it holds Emph).
struct Block {
    QString type;
    // Stays 0 for blocks that are not headers.
    int level { 0 };
    QString text;
    bool strong { false };
    bool emph { false };
};

// Flattens a tree of inline nodes into the block's text in reading order. For the sample's second
// paragraph the pieces "A", space, Strong holding "bold" and so on join to "A bold and italic
// word." Node types not named here add nothing, so their text would be missing from the
// comparison.
void inlineText(const QJsonArray& inlines, Block& block)
{
    for (const QJsonValue& value : inlines) {
        const QJsonObject node = value.toObject();
        const QString type = node.value(QStringLiteral("t")).toString();
        if (type == QLatin1String("Str"))
            block.text += node.value(QStringLiteral("c")).toString();
        else if (type == QLatin1String("Space") || type == QLatin1String("SoftBreak"))
            block.text += QLatin1Char(' ');
        else if (type == QLatin1String("Strong") || type == QLatin1String("Emph")) {
            (type == QLatin1String("Strong") ? block.strong : block.emph) = true;
            // The recursion writes to the same block, so emphasis nested in bold text raises both
            // flags and loses no words.
            inlineText(node.value(QStringLiteral("c")).toArray(), block);
        }
    }
}

TEST(ConverterRealFilesTests, PandocReadsOurMarkdown)
{
    QV_REQUIRE_TOOL("pandoc");
    StyledTextBuilder b = sample();
    std::optional<QByteArray> markdown = qv::make<QXMarkdownWriter>(b.text)->dataFromRange({ 0, b.text->length() }, {}, nullptr);
    ASSERT_TRUE(markdown);
    std::optional<ToolRun> run = runTool(toolPath(QStringLiteral("pandoc")), { QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"), QStringLiteral("json") }, *markdown);
    ASSERT_TRUE(run);
    ASSERT_EQ(run->exitCode, 0) << run->errors.toStdString();
    QList<Block> blocks;
    for (const QJsonValue& value : QJsonDocument::fromJson(run->output).object().value(QStringLiteral("blocks")).toArray()) {
        const QJsonObject node = value.toObject();
        Block block;
        block.type = node.value(QStringLiteral("t")).toString();
        // A Header's content is an array of level, attributes and inlines, hence the indexes 0 and
        // 2; a Para's content is the inline array itself.
        if (block.type == QLatin1String("Header")) {
            const QJsonArray content = node.value(QStringLiteral("c")).toArray();
            block.level = content.at(0).toInt();
            inlineText(content.at(2).toArray(), block);
        } else {
            inlineText(node.value(QStringLiteral("c")).toArray(), block);
        }
        blocks << block;
    }
    // Fatal, because the checks below index both lists in step; a paragraph split or merged by the
    // Markdown would shift the rest.
    ASSERT_EQ(blocks.size(), sampleParagraphs.size()) << markdown->toStdString();
    for (qsizetype i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i].text, sampleParagraphs[i]) << markdown->toStdString();
    EXPECT_EQ(blocks[0].type, QStringLiteral("Header"));
    EXPECT_EQ(blocks[0].level, 1);
    EXPECT_EQ(blocks[2].level, 2);
    EXPECT_EQ(blocks[1].type, QStringLiteral("Para"));
    EXPECT_TRUE(blocks[1].strong);
    EXPECT_TRUE(blocks[1].emph);
    // The stars around "here" must come back as plain characters, not as emphasis.
    EXPECT_FALSE(blocks[3].strong || blocks[3].emph);
    // Unescaped, "1. Not a list item" would come back as an ordered list instead of a paragraph.
    EXPECT_EQ(blocks[4].type, QStringLiteral("Para"));
}

} // namespace
