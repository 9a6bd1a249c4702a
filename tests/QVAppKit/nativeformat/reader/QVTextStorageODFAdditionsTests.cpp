/*
 * Checks what reading an OpenDocument file yields beyond plain text: outline elements, links, tab
 * styles, the outline template and the word count. The tests of whole files build a document with
 * odfDocument, pass it through readODF and inspect the returned storage and document attributes.
 * Conversion of older files is tested first as a whole, then where it must not happen, and then
 * its two template steps are called directly on small arrays. The conversion tests share the
 * constants below, so an edit there shifts the offsets they assert.
 */
#include "ODFReaderTestSupport.h"

#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/textobjects/QVOutline.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// With a null defaultStyle the key is left out altogether, so the entry counts as one that names
// no style and processOutlineTemplate has to find one.
qv::ValueDictionary level(const char* displayName, const char* defaultStyle = nullptr)
{
    qv::ValueDictionary entry { { QStringLiteral("displayName"), QString::fromUtf8(displayName) } };
    if (defaultStyle)
        entry.insert(QStringLiteral("defaultStyle"), QString::fromUtf8(defaultStyle));
    return entry;
}

QStringList displayNames(const qv::ValueArray& outlineTemplate)
{
    QStringList names;
    for (const qv::Value& entry : outlineTemplate)
        names << entry.toDictionary().value(QStringLiteral("displayName")).toString() + u'/' + entry.toDictionary().value(QStringLiteral("defaultStyle")).toString();
    return names;
}

// Settings holding an outline template, as the writer writes them.
QString templateSettings(const QStringList& names)
{
    QString entries;
    for (const QString& name : names)
        entries += QStringLiteral("<config:config-item-map-entry><config:config-item config:name=\"displayName\" config:type=\"string\">%1</config:config-item></config:config-item-map-entry>").arg(name);
    return QStringLiteral("<office:settings><config:config-item-set config:name=\"qv:outlineSettings\">"
                          "<config:config-item-map-indexed config:name=\"outlineLevelSettings\">%1</config:config-item-map-indexed>"
                          "</config:config-item-set></office:settings>")
        .arg(entries);
}

// No style here carries a tab style, so those seen after the read come from the conversion. Names
// keep the _20_ form of a space, and the tests look styles up by that same form.
const QString olderStyles = QStringLiteral(
    "<office:styles><style:style style:name=\"Body_20_Text\" style:family=\"paragraph\"/>"
    "<style:style style:name=\"Chapter_20_Title\" style:family=\"paragraph\" style:default-outline-level=\"1\"/>"
    "<style:style style:name=\"Section_20_Title\" style:family=\"paragraph\" style:default-outline-level=\"2\"/>"
    "<style:style style:name=\"Section_20_Text\" style:family=\"paragraph\"/>"
    "<style:style style:name=\"Section_20_Separator\" style:family=\"paragraph\"/></office:styles>");

// The order matters: s1 is followed by body text and gets converted, while s2 stands directly
// before another heading and is left alone. The first two paragraphs take 9 and 11 characters with
// their newlines, which gives the offset 20 used below.
const QString olderBody = QStringLiteral(
    "<text:h text:outline-level=\"2\" text:style-name=\"Section_20_Title\" text:id=\"s1\">Part One</text:h>"
    "<text:p text:style-name=\"Body_20_Text\">Body text.</text:p>"
    "<text:h text:outline-level=\"2\" text:style-name=\"Section_20_Title\" text:id=\"s2\">Part Two</text:h>"
    "<text:h text:outline-level=\"1\" text:style-name=\"Chapter_20_Title\" text:id=\"c1\">Chapter</text:h>");

} // namespace

TEST(QVTextStorageODFAdditions, OlderFilesAreConverted)
{
    ODFRead read = readODF(odfDocument(olderBody, templateSettings({ QStringLiteral("Scene"), QStringLiteral("Chapter"), QStringLiteral("Section") }) + olderStyles));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    EXPECT_EQ(read.text(), "Part One\nBody text.\nPart Two\nChapter\n");

    // The section heading and its text are one scene; its first line links to the file and identifier.
    qv::Range run;
    // The limit is the whole text, so run reports the full stretch of the scene: 9 characters of
    // heading plus 11 of body text, newlines included.
    auto* scene = read.storage->attribute(QVOutlineElementAttributeName, 0, &run, qv::Range(0, read.storage->length())).object<QVOutline>();
    ASSERT_TRUE(scene);
    EXPECT_EQ(run, qv::Range(0, 20));
    EXPECT_EQ(scene->level(), 0);
    EXPECT_EQ(scene->identifier(), "s1");
    EXPECT_EQ(scene->range(), qv::Range(0, 20));
    const QUrl link(odfTestBaseURL().toString() + QStringLiteral("#s1"));
    EXPECT_EQ(read.storage->attribute(qv::LinkAttributeName, 0, &run).toUrl(), link);
    EXPECT_EQ(run, qv::Range(0, 8));
    auto* span = read.storage->attribute(QVTextSpanAttributeName, 0).object<QVLinkSpan>();
    ASSERT_TRUE(span);
    EXPECT_FALSE(span->isEditable());
    EXPECT_EQ(span->link().toUrl(), link);
    EXPECT_EQ(read.storage->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>()->headerLevel(), 0);

    // A heading followed by another heading is left as it was.
    auto* second = read.storage->attribute(QVOutlineElementAttributeName, 20).object<QVOutline>();
    EXPECT_EQ(second->level(), 2);
    EXPECT_TRUE(read.storage->attribute(qv::LinkAttributeName, 20).isNull());

    // The sheet's section styles get their tab styles; Section Title is no heading any more.
    auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    auto named = [&](const char* name) { return sheet->styleForName(QString::fromUtf8(name)); };
    // Section_20_Text and Section_20_Separator point at each other, while Chapter_20_Title and
    // Section_20_Title both lead into that pair. Code that follows tab styles must therefore not
    // expect the chain to end.
    EXPECT_EQ(named("Chapter_20_Title")->tabStyle().get(), named("Section_20_Text").get());
    EXPECT_EQ(named("Section_20_Text")->tabStyle().get(), named("Section_20_Separator").get());
    EXPECT_EQ(named("Section_20_Separator")->tabStyle().get(), named("Section_20_Text").get());
    EXPECT_EQ(named("Section_20_Title")->tabStyle().get(), named("Section_20_Text").get());
    EXPECT_EQ(named("Section_20_Title")->headerLevel(), 0);

    // The template's last level, Section, moves to the front; then every level names its style.
    const qv::ValueArray outlineTemplate = read.attributes.value(QVSettingsDocumentAttribute).toDictionary().value(QStringLiteral("outlineSettings")).toDictionary().value(QStringLiteral("outlineLevelSettings")).toArray();
    // Three entries go in and two come out. Rotation gives Section, Scene, Chapter; Section takes
    // Body_20_Text and Scene the level 1 style, but Section_20_Title has just lost level 2, so
    // nothing matches Chapter and it is dropped.
    EXPECT_EQ(displayNames(outlineTemplate), (QStringList { QStringLiteral("Section/Body_20_Text"), QStringLiteral("Scene/Chapter_20_Title") }));
}

TEST(QVTextStorageODFAdditions, FilesWithAGeneratorOrMarkersAreNotConverted)
{
    const QString withMarker = olderBody + QStringLiteral("<text:p><text:bookmark text:name=\"b\"/>x</text:p>");
    const QString withGenerator = QStringLiteral("<meta:generator>Quorvel/0.1 (converter:1.3)</meta:generator>");
    // Each document has just one of the two reasons to skip conversion: the first has a bookmark
    // and no generator, the second a generator and no bookmark. Either alone must leave the
    // heading at level 2.
    for (const QByteArray& document : { odfDocument(withMarker, olderStyles), odfDocument(olderBody, olderStyles, withGenerator) }) {
        ODFRead read = readODF(document);
        ASSERT_TRUE(read.ok) << read.error.message().toStdString();
        EXPECT_EQ(read.storage->attribute(QVOutlineElementAttributeName, 0).object<QVOutline>()->level(), 2);
        EXPECT_TRUE(read.storage->attribute(qv::LinkAttributeName, 0).isNull());
        auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
        EXPECT_FALSE(sheet->styleForName(QStringLiteral("Chapter_20_Title"))->tabStyle());
        EXPECT_EQ(sheet->styleForName(QStringLiteral("Section_20_Title"))->headerLevel(), 2);
    }
}

TEST(QVTextStorageODFAdditions, OutlineTemplatesAreRotatedAndCompleted)
{
    const qv::ValueArray sectionLast { level("Scene"), level("Chapter"), level("Section") };
    EXPECT_EQ(displayNames(OpenDocAdditions::updateOutlineTemplate(sectionLast)), (QStringList { "Section/", "Scene/", "Chapter/" }));
    const qv::ValueArray other { level("Section"), level("Scene") };
    EXPECT_EQ(displayNames(OpenDocAdditions::updateOutlineTemplate(other)), displayNames(other));
    EXPECT_TRUE(OpenDocAdditions::updateOutlineTemplate({}).isEmpty());

    // A sheet with a level-1 style and none of level 2: the walk stops at level 2.
    auto sheet = qv::make<QVStylesheet>();
    auto body = qv::make<QVStyle>();
    body->setStyleName(QStringLiteral("Body"));
    sheet->addStyle(body);
    auto chapter = qv::make<QVStyle>();
    chapter->setStyleName(QStringLiteral("Chapter"));
    chapter->setHeaderLevel(1);
    sheet->addStyle(chapter);
    const qv::ValueArray three { level("Scene"), level("Chapter"), level("Part") };
    // Entry index and header level go together: Scene at 0 gets Body, Chapter at 1 gets the style
    // of level 1, and Part at 2 finds no style and is cut off.
    EXPECT_EQ(displayNames(*OpenDocAdditions::processOutlineTemplate(three, sheet.ptr())), (QStringList { "Scene/Body", "Chapter/Chapter" }));
    // An entry that names its style keeps it and counts as a level.
    const qv::ValueArray named { level("Scene", "Own"), level("Chapter"), level("Part", "Part") };
    // Part survives here although the sheet has no level 2 style, because it brings its own. Scene
    // keeps Own instead of Body yet still fills level 0, so Chapter is matched with level 1 as
    // before.
    EXPECT_EQ(displayNames(*OpenDocAdditions::processOutlineTemplate(named, sheet.ptr())), (QStringList { "Scene/Own", "Chapter/Chapter", "Part/Part" }));
    // No sheet gives no result at all, whereas an empty template with a sheet gives a result that
    // holds an empty array, which is why the next line can dereference it.
    EXPECT_FALSE(OpenDocAdditions::processOutlineTemplate(three, nullptr));
    EXPECT_TRUE(OpenDocAdditions::processOutlineTemplate({}, sheet.ptr())->isEmpty());
}

TEST(QVTextStorageODFAdditions, StyleAdditionsAndTheTemplateNeedTheDocumentAttributes)
{
    // These settings disagree with the style elements below. Body_20_Text gains Heading_20_1 as
    // its tab style, and Heading_20_1, which the file points at Body_20_Text, is redirected to a
    // style that does not exist.
    const QString settings = QStringLiteral(
        "<office:settings><config:config-item-set config:name=\"qv:documentSettings\"><config:config-item-map-named config:name=\"styleAdditions\">"
        "<config:config-item-map-entry config:name=\"Body_20_Text\"><config:config-item config:name=\"tabStyle\" config:type=\"string\">Heading_20_1</config:config-item></config:config-item-map-entry>"
        "<config:config-item-map-entry config:name=\"Heading_20_1\"><config:config-item config:name=\"tabStyle\" config:type=\"string\">Missing</config:config-item></config:config-item-map-entry>"
        "</config:config-item-map-named></config:config-item-set></office:settings>");
    const QString styles = QStringLiteral(
        "<office:styles><style:style style:name=\"Body_20_Text\" style:family=\"paragraph\"/>"
        "<style:style style:name=\"Heading_20_1\" style:family=\"paragraph\" qv:tab-style-name=\"Body_20_Text\"/></office:styles>");
    // A generator keeps the conversion of older files from running, so the tab styles come from
    // the settings and the style elements alone.
    const QString meta = QStringLiteral("<meta:generator>Quorvel</meta:generator>");

    ODFRead read = readODF(odfDocument(QString(), settings + styles, meta));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    EXPECT_EQ(sheet->styleForName(QStringLiteral("Body_20_Text"))->tabStyle().get(), sheet->styleForName(QStringLiteral("Heading_20_1")).get());
    // A tab style that does not exist clears the one the file gave.
    EXPECT_FALSE(sheet->styleForName(QStringLiteral("Heading_20_1"))->tabStyle());

    // Without the document-attribute out-parameter nothing of that runs (and nothing fails).
    ODFRead bare = readODF(odfDocument(QStringLiteral("<text:p>x</text:p>"), settings + styles, meta), odfTestBaseURL(), false);
    EXPECT_TRUE(bare.ok);
    EXPECT_EQ(bare.text(), "x\n");
}

TEST(QVTextStorageODFAdditions, DocumentTypesNamingHttpAreNotFetched)
{
    // Non-blocking, because accept at the end must return at once when no connection is waiting; a
    // blocking socket would hang the test.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in address is still 0, so the system picks a free one; getsockname then writes it
    // back for use in the URL.
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Listening starts before the read, so a connection attempt would be queued by the system and
    // seen by the later accept.
    ASSERT_EQ(::listen(server, 4), 0);

    QByteArray document = odfDocument(QStringLiteral("<text:p>kept</text:p>"));
    // The closing tag has a slash after the bracket and so does not match. The port is stored in
    // network byte order and needs ntohs before it is printed.
    document.replace("<office:document", QStringLiteral("<!DOCTYPE office:document SYSTEM \"http://127.0.0.1:%1/office.dtd\">\n<office:document").arg(ntohs(address.sin_port)).toUtf8());
    ODFRead read = readODF(document);
    EXPECT_TRUE(read.ok) << read.error.message().toStdString();
    EXPECT_EQ(read.text(), "kept\n");
    EXPECT_LT(::accept(server, nullptr, nullptr), 0);
    ::close(server);
}

TEST(QVTextStorageODFAdditions, AReadTextKeepsItsRunningWordCount)
{
    // Words split over spans and paragraphs, an apostrophe, a number and a comment whose words are not
    // the text's: the running count after the read equals a count of the finished text.
    const QString body = QStringLiteral(
        "<text:h text:outline-level=\"1\">Chapter One</text:h>"
        "<text:p>It was a dark<text:span text:style-name=\"T1\">er</text:span> night, isn't it?</text:p>"
        "<text:p>Room <text:span>4</text:span>2.5 had<office:annotation><dc:creator>Ann</dc:creator>"
        "<text:p>three more words</text:p></office:annotation> two doors.</text:p>"
        "<text:p/>");
    auto storage = QVXMLStorage::create();
    qv::Error error;
    ASSERT_TRUE(OpenDocAdditions::initWithODF(*storage, odfDocument(body), { { NSBaseURLDocumentOption, odfTestBaseURL() } }, nullptr, &error))
        << error.message().toStdString();
    EXPECT_EQ(storage->string(), QStringLiteral("Chapter One\nIt was a darker night, isn't it?\nRoom 42.5 had two doors.\n\n"));
    // Two words in the heading; seven in the second paragraph, where "dark" and "er" join to one
    // and "isn't" is one; five in the third, where "4" and "2.5" join to 42.5. The annotation's
    // three words and its author add none.
    EXPECT_EQ(storage->wordCount(), 14);
    EXPECT_EQ(storage->wordCount(), QVWPAdditions::wordsInRange(*storage, qv::Range(0, storage->length())));
}
