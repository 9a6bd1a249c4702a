/*
 * Exercises the XHTML writer from styled text to finished page bytes, and checks the page by
 * searching it for exact markup fragments. StyledTextBuilder assembles the input text, the html()
 * helper sets the writer's two style switches, runs the export and decodes the result as UTF-8,
 * and the tests look for substrings in that string. The class name test skips the writer and calls
 * QXHTMLAdditions directly. The picture test also needs a real folder, because exporting writes
 * image files next to the page. On a mismatch most checks print the whole page, since a fragment
 * alone would not show what went wrong.
 */
#include "QVWP/converters/html/QXHTMLWriter.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/StyledTextBuilder.h"
#include "QVWP/converters/html/QXHTMLAdditions.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exports the full length of the text. Both style switches default to off, so a test gets plain
// tags and fixed classes unless it asks for generated style classes. The switches are set before
// dataFromRange, which produces the page. If the export returns nothing, the helper records a
// failure and returns an empty string, so the caller's checks still run and fail normally.
QString html(const qv::Ref<qv::MutableAttributedString>& text, const qv::ValueDictionary& attributes = {}, bool paragraphStyles = false, bool textStyles = false,
    const qv::ValueDictionary* options = nullptr)
{
    auto writer = qv::make<QXHTMLWriter>(text);
    writer->setIncludeParagraphStyles(paragraphStyles);
    writer->setIncludeTextStyles(textStyles);
    std::optional<QByteArray> data = writer->dataFromRange(qv::Range { 0, text->length() }, options, attributes, nullptr);
    EXPECT_TRUE(data.has_value());
    return QString::fromUtf8(data.value_or(QByteArray()));
}

TEST(QXHTMLWriterTests, EmptyTextHasAHeadAndAnEmptyBody)
{
    // The title is present but empty, which must give the fallback "Untitled" and not an empty
    // title element.
    const QString page = html(qv::MutableAttributedString::create(), { { NSTitleDocumentAttribute, QString() } });
    // startsWith pins the opening byte for byte, including line breaks and two-space indentation,
    // so a change to the page layout has to be repeated here.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
                                               "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n  <head>\n    <title>Untitled</title>\n    <style type=\"text/css\">")))
        << page.toStdString();
    // With no paragraphs the body collapses to a self-closing tag.
    EXPECT_TRUE(page.contains(QStringLiteral("<body/>"))) << page.toStdString();
}

TEST(QXHTMLWriterTests, ParagraphsHeadingsRunsAndEscaping)
{
    StyledTextBuilder b;
    const auto body = b.attributes("Body Text");
    b.paragraph("Heading 2", QStringLiteral("Title <b>&"));
    // The middle run carries both traits and must nest as bold outside italic. In the last run the
    // control character U+0001, which XML 1.0 does not allow, disappears, while the double quote
    // stays as it is because it needs no escape in element text.
    b.paragraph({ { QStringLiteral("plain "), body }, { QStringLiteral("both"), StyledTextBuilder::withTrait(StyledTextBuilder::withTrait(body, qv::FontTrait::Bold), qv::FontTrait::Italic) },
        { QStringLiteral(" \u0001x\"y"), body } });
    auto centred = body;
    // The paragraph style is an object held by reference, so a mutable copy is changed and put
    // back. Editing the shared record would also centre the runs built from the body attributes
    // above.
    auto record = centred.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
    record->setAlignment(2);
    centred.insert(qv::ParagraphStyleAttributeName, qv::Value(record));
    b.paragraph({ { QStringLiteral("middle"), centred } });
    // The title contains a closing title tag. Unescaped, it would end the element early and spill
    // the rest into the head.
    const QString page = html(b.text, { { NSTitleDocumentAttribute, QStringLiteral("A </title> & B") } });
    EXPECT_TRUE(page.contains(QStringLiteral("<title>A &lt;/title&gt; &amp; B</title>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<h2>Title &lt;b&gt;&amp;</h2>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<p>plain <b><i>both</i></b> x\"y</p>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<p class=\"center\">middle</p>"))) << page.toStdString();
}

TEST(QXHTMLWriterTests, StyleClassesAndAutomaticStyles)
{
    StyledTextBuilder b;
    b.paragraph("Heading 1", QStringLiteral("named"));
    // Starts from the Heading 1 attributes and changes just the head indent. The paragraph
    // therefore keeps its h1 element but no longer matches the named style, so it gets the
    // automatic class p1 in place of heading1.
    auto changed = b.attributes("Heading 1");
    auto record = changed.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
    record->setHeadIndent(20);
    changed.insert(qv::ParagraphStyleAttributeName, qv::Value(record));
    b.paragraph({ { QStringLiteral("local"), changed } });
    // Bold on top of Body Text is a character-level difference, so it becomes a span with the
    // automatic class t1. With text styles switched on, no b element is expected here.
    b.paragraph({ { QStringLiteral("bold"), StyledTextBuilder::withTrait(b.attributes("Body Text"), qv::FontTrait::Bold) } });
    const QString page = html(b.text, {}, true, true);
    EXPECT_TRUE(page.contains(QStringLiteral("<h1 class=\"heading1\">named</h1>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<h1 class=\"p1\">local</h1>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<span class=\"t1\">bold</span>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(".heading1 { font-family:"))) << page.toStdString();
    // Automatic rules must follow the named ones, because CSS lets the later of two equally
    // specific rules win. A missing .p1 rule also fails here, since indexOf then gives -1.
    EXPECT_GT(page.indexOf(QStringLiteral(".p1 { ")), page.indexOf(QStringLiteral(".heading1 { ")));
    EXPECT_TRUE(page.contains(QStringLiteral(".t1 { ")));
}

TEST(QXHTMLWriterTests, ClassNames)
{
    // Spaces start a new capitalised word, while other punctuation vanishes without doing so:
    // "INT./EXT. Line" becomes "intextLine". A name with no usable characters falls back to
    // "style", and a leading digit gets an "s" in front because a CSS class selector cannot begin
    // with a bare digit.
    const std::pair<const char*, const char*> cases[] = {
        { "Scene Heading", "sceneHeading" },
        { "block quote 2", "blockQuote2" },
        { "INT./EXT. Line", "intextLine" },
        { "P1", "p1" },
        { "!!!", "style" },
        { "2nd", "s2nd" },
    };
    for (auto [name, expected] : cases) {
        auto style = qv::make<QVStyle>();
        style->setDisplayName(QString::fromUtf8(name));
        EXPECT_EQ(QXHTMLAdditions::cssClassName(*style), QString::fromUtf8(expected)) << name;
    }
}

TEST(QXHTMLWriterTests, ListsLinksAndImages)
{
    StyledTextBuilder b;
    auto bullets = qv::TextList::create(QStringLiteral("{disc}"));
    auto inner = qv::TextList::create(QStringLiteral("{circle}"));
    b.listItem({ bullets }, 1, QStringLiteral("one"));
    // The second item lies in both lists, outer one first, which is how a nested level is
    // expressed.
    b.listItem({ bullets, inner }, 1, QStringLiteral("deep"));
    b.listItem({ bullets }, 2, QStringLiteral("two"));
    auto local = b.attributes("Body Text");
    local.insert(qv::LinkAttributeName, QUrl(QStringLiteral("file:///books/notes/other.html")));
    auto fragment = b.attributes("Body Text");
    fragment.insert(qv::LinkAttributeName, QStringLiteral("#part2"));
    auto script = b.attributes("Body Text");
    // A script address must not reach the page as a link, although its text must stay.
    script.insert(qv::LinkAttributeName, QStringLiteral("javascript:alert(1)"));
    b.paragraph({ { QStringLiteral("near"), local }, { QStringLiteral(" "), b.attributes("Body Text") }, { QStringLiteral("frag"), fragment },
        { QStringLiteral(" "), b.attributes("Body Text") }, { QStringLiteral("js"), script } });
    auto markerAttributes = b.attributes("Body Text");
    auto marker = qv::make<QXTextMarker>();
    marker->setTextMarkerType(QXTextMarker::ReferenceMark);
    // Fractional sizes are rounded to whole pixels: 100.4 by 50.6 is written as width 100 and
    // height 51.
    marker->setImageSize(QSizeF(100.4, 50.6));
    markerAttributes.insert(QXTextMarkerAttributeName, qv::Value(marker));
    b.text->appendAttributedString(*StyledTextBuilder::picture(QStringLiteral("scene.png"), QSize(4, 2), QSizeF(4, 2), markerAttributes));
    // The same file name is used a second time, so this picture must be saved as scene-1.png and
    // not overwrite the first. It has no marker with an image size, so its tag carries no width or
    // height.
    b.text->appendAttributedString(*StyledTextBuilder::picture(QStringLiteral("scene.png"), QSize(4, 2), QSizeF(4, 2), b.attributes("Body Text")));
    b.text->appendString(QStringLiteral("\n"), b.attributes("Body Text"));

    // The folder is deleted when this object goes out of scope, so the file checks have to stay
    // inside the test.
    QTemporaryDir folder;
    const QString images = folder.filePath(QStringLiteral("images"));
    // The base URL names the page itself. The images folder sits beside it, which is why the
    // expected sources are relative, as in "images/scene.png".
    const qv::ValueDictionary options { { QXBaseURLDocumentOption, QUrl::fromLocalFile(folder.filePath(QStringLiteral("page.html"))) } };
    qv::ValueDictionary attributes { { QXHTMLImagesDirectory, images } };
    const QString page = html(b.text, attributes, false, false, &options);
    // The nested list gets a list item of its own between "one" and "two", and the outer list
    // continues afterwards without being reopened.
    EXPECT_TRUE(page.contains(QStringLiteral("<ul>\n      <li>one</li>\n      <li>\n        <ul>\n          <li>deep</li>\n        </ul>\n      </li>\n      <li>two</li>\n    </ul>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"#part2\">frag</a>"))) << page.toStdString();
    // The space directly before "js" shows that no tag was opened around the text.
    EXPECT_TRUE(page.contains(QStringLiteral(" js</p>"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("javascript")));
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"images/scene.png\" alt=\"scene\" width=\"100\" height=\"51\"/>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"images/scene-1.png\" alt=\"scene-1\"/>"))) << page.toStdString();
    EXPECT_TRUE(QFile::exists(images + QStringLiteral("/scene.png")));
    EXPECT_TRUE(QFile::exists(images + QStringLiteral("/scene-1.png")));
}

} // namespace
