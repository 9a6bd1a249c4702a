/*
 * Checks the Markdown writer's output against complete expected strings, so blank lines, trailing
 * spaces and escapes all count. StyledTextBuilder supplies the styled text, and the markdown()
 * helper turns it into a string through dataFromRange. The last test goes through
 * fileWrapperFromRange instead, which returns either a text bundle directory or a single Markdown
 * file depending on the document type attribute. Paragraphs are expected to end with two newlines,
 * while neighbouring list items are separated by one.
 */
#include "QVWP/converters/markdown/QXMarkdownWriter.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/StyledTextBuilder.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/text/Color.h"

#include <gtest/gtest.h>

namespace {

// Converts the full length of the text with no document attributes. A failed export is recorded
// and then treated as empty output, so the caller's comparison still runs.
QString markdown(const qv::Ref<qv::MutableAttributedString>& text)
{
    auto writer = qv::make<QXMarkdownWriter>(text);
    std::optional<QByteArray> data = writer->dataFromRange(qv::Range { 0, text->length() }, {}, nullptr);
    EXPECT_TRUE(data.has_value());
    return QString::fromUtf8(data.value_or(QByteArray()));
}

TEST(QXMarkdownWriterTests, HeadingsParagraphsAndEmphasis)
{
    StyledTextBuilder b;
    const auto body = b.attributes("Body Text");
    auto colored = StyledTextBuilder::withTrait(body, qv::FontTrait::Bold);
    // Colour has no Markdown markup, yet it makes "ld" a separate run from the equally bold "bo".
    // Runs are marked one at a time, which gives "**bo****ld**".
    colored.insert(qv::ForegroundColorAttributeName, qv::Color::colorWithDeviceRed(1, 0, 0));
    b.paragraph("Heading 2", QStringLiteral("Title"));
    // The run "both " ends in a space, which must land outside the closing asterisks: "***both***
    // ". CommonMark does not close emphasis on a marker that follows white space.
    b.paragraph({ { QStringLiteral("a "), body }, { QStringLiteral("both "), StyledTextBuilder::withTrait(StyledTextBuilder::withTrait(body, qv::FontTrait::Bold), qv::FontTrait::Italic) },
        { QStringLiteral("bo"), StyledTextBuilder::withTrait(body, qv::FontTrait::Bold) }, { QStringLiteral("ld"), colored } });
    // An empty paragraph still contributes its two newlines, so four stand between the bold text
    // and "end".
    b.paragraph("Body Text", QString());
    b.paragraph("Body Text", QStringLiteral("end"));
    EXPECT_EQ(markdown(b.text), QStringLiteral("## **Title**\n\na ***both*** **bo****ld**\n\n\n\nend\n\n"));
}

TEST(QXMarkdownWriterTests, MarkupInTheTextIsEscaped)
{
    struct Case {
        QString text;
        QString expected;
    };
    // Characters that could start markup get a backslash, but the parentheses in "[e](f)" stay
    // plain, since escaping the brackets already prevents a link. A number at the start of a line
    // has its dot escaped, giving "1\.". The leading tab is dropped, because Markdown would read
    // an indented line as code.
    const Case cases[] = {
        { QStringLiteral("a *b* _c_ #d [e](f) <g> `h` \\"), QStringLiteral("a \\*b\\* \\_c\\_ \\#d \\[e\\](f) \\<g\\> \\`h\\` \\\\") },
        { QStringLiteral("# not a heading"), QStringLiteral("\\# not a heading") },
        { QStringLiteral("- not a list"), QStringLiteral("\\- not a list") },
        { QStringLiteral("1. not a list"), QStringLiteral("1\\. not a list") },
        { QStringLiteral("\tindented"), QStringLiteral("indented") },
        { QStringLiteral("AT&T @home ~x~ ^y^ $z$"), QStringLiteral("AT\\&T \\@home \\~x\\~ \\^y\\^ \\$z\\$") },
    };
    for (const Case& c : cases) {
        // A fresh builder for each case keeps the texts from accumulating.
        StyledTextBuilder b;
        b.paragraph("Body Text", c.text);
        EXPECT_EQ(markdown(b.text), c.expected + QStringLiteral("\n\n")) << c.text.toStdString();
    }
}

TEST(QXMarkdownWriterTests, Lists)
{
    StyledTextBuilder b;
    auto bullets = qv::TextList::create(QStringLiteral("{disc}"));
    auto inner = qv::TextList::create(QStringLiteral("{hyphen}"));
    auto roman = qv::TextList::create(QStringLiteral("{lower-roman}."));
    // The start number agrees with the item numbers 3 and 4 passed below. The output must count
    // from 3 as well, in decimal, because Markdown has no roman list markers.
    roman->setStartingItemNumber(3);
    b.listItem({ bullets }, 1, QStringLiteral("one"));
    b.listItem({ bullets, inner }, 1, QStringLiteral("deep"));
    b.listItem({ bullets }, 2, QStringLiteral("two"));
    b.paragraph("Body Text", QStringLiteral("between"));
    b.listItem({ roman }, 3, QStringLiteral("three"));
    b.listItem({ roman }, 4, QStringLiteral("four"));
    b.paragraph("Body Text", QStringLiteral("after"));
    // The nested item is indented by four spaces and gets an asterisk although its list uses
    // hyphens. Leaving a list for ordinary text adds a blank line, and so does starting a new one
    // after text.
    EXPECT_EQ(markdown(b.text), QStringLiteral("* one\n    * deep\n* two\n\nbetween\n\n3. three\n4. four\n\nafter\n\n"));
}

TEST(QXMarkdownWriterTests, ShortListParagraphsArePlainParagraphs)
{
    StyledTextBuilder b;
    qv::ValueDictionary attributes = b.attributes("Body Text");
    auto record = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
    // The style places the paragraph in a list, but its text is just "x" and a newline, with no
    // item marker in front. The writer must then give a plain paragraph and keep the "x".
    record->setTextLists({ qv::TextList::create(QStringLiteral("{disc}")) });
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(record));
    b.text->appendString(QStringLiteral("x\n"), attributes);
    EXPECT_EQ(markdown(b.text), QStringLiteral("x\n\n"));
}

TEST(QXMarkdownWriterTests, TextBundleHoldsInfoTextAndAssets)
{
    StyledTextBuilder b;
    b.paragraph("Body Text", QStringLiteral("see"));
    b.text->appendAttributedString(*StyledTextBuilder::picture(QStringLiteral("scene.png"), QSize(4, 4), QSizeF(4, 4), b.attributes("Body Text")));
    b.text->appendString(QStringLiteral("\n"), b.attributes("Body Text"));

    auto writer = qv::make<QXMarkdownWriter>(b.text);
    qv::Error error;
    // The document type attribute selects the bundle. The result is a directory wrapper held in
    // memory, so the test needs no temporary folder.
    auto bundle = writer->fileWrapperFromRange(qv::Range { 0, b.text->length() }, { { NSFileTypeDocumentAttribute, QXFileTypeDocumentAttributeTextBundle } }, &error);
    // ASSERT stops the test here and below because the following lines dereference the wrapper and
    // its entries.
    ASSERT_TRUE(bundle);
    ASSERT_TRUE(bundle->isDirectory());
    const auto& files = bundle->fileWrappers();
    ASSERT_TRUE(files.contains(QStringLiteral("info.json")));
    ASSERT_TRUE(files.contains(QStringLiteral("text.md")));
    ASSERT_TRUE(files.contains(QStringLiteral("assets")));
    // The picture is written as a reference into the assets folder, and its name must match the
    // key under which the image is stored there.
    EXPECT_EQ(QString::fromUtf8(files.find(QStringLiteral("text.md")).value()->regularFileContents()), QStringLiteral("see\n\n![](assets/scene.png)\n\n"));
    // The stored image must equal the builder's PNG data byte for byte, so the picture is carried
    // over without being encoded again.
    EXPECT_EQ(files.find(QStringLiteral("assets")).value()->fileWrappers().find(QStringLiteral("scene.png")).value()->regularFileContents(), StyledTextBuilder::pngData(4, 4));
    // The JSON is parsed and not compared as text, so key order and spacing are free to change.
    qv::Result<qv::Value> info = qv::JSONSerialization::JSONObjectWithData(files.find(QStringLiteral("info.json")).value()->regularFileContents());
    ASSERT_TRUE(info);
    const qv::ValueDictionary& object = info->toDictionary();
    EXPECT_EQ(object.value(QStringLiteral("version")).toInteger(), 2);
    EXPECT_EQ(object.value(QStringLiteral("type")).toString(), QStringLiteral("net.daringfireball.markdown"));
    EXPECT_TRUE(object.value(QStringLiteral("transient")).toBool());
    EXPECT_EQ(object.value(QStringLiteral("creatorIdentifier")).toString(), QStringLiteral("com.quorvel.quorvel"));

    // Without pictures there is no assets folder; without the bundle type a single Markdown file.
    StyledTextBuilder plain;
    plain.paragraph("Body Text", QStringLiteral("x"));
    // The writer is a temporary that ends with this statement, so the returned wrapper has to
    // stand on its own. Passing nullptr for the error is allowed.
    auto noAssets = qv::make<QXMarkdownWriter>(plain.text)->fileWrapperFromRange({ 0, plain.text->length() }, { { NSFileTypeDocumentAttribute, QXFileTypeDocumentAttributeTextBundle } }, nullptr);
    ASSERT_TRUE(noAssets);
    EXPECT_FALSE(noAssets->fileWrappers().contains(QStringLiteral("assets")));
    auto single = qv::make<QXMarkdownWriter>(plain.text)->fileWrapperFromRange({ 0, plain.text->length() }, {}, nullptr);
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->isRegularFile());
    // The single file holds the same Markdown that dataFromRange gives for one paragraph, with its
    // closing blank line.
    EXPECT_EQ(single->regularFileContents(), QByteArray("x\n\n"));
}

} // namespace
