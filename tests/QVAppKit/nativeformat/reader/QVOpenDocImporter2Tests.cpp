/*
 * Feeds small OpenDocument files, built as strings, through the reader and compares what comes
 * out: the text in the storage, the attributes on its runs, the document attributes and the error.
 * The usual path is odfDocument, which puts body, head and meta fragments into a whole document,
 * and then readODF, which returns an ODFRead with storage, attributes, error and result flag. Some
 * tests call OpenDocAdditions::initWithODF or QVOpenDocImporter2 directly, where options, a
 * delegate or the reader's own style sheets matter. Many expectations are character positions, so
 * changing a sample text moves the numbers after it.
 */
#include "ODFReaderTestSupport.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/model/nativeformat/ODFValues.h"
#include "QVAppKit/model/nativeformat/reader/ODFImageReference.h"
#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"

#include <QTimeZone>

namespace {

// Entries of the read text as "start+length level identifier title".
QStringList entries(const qv::AttributedString& text)
{
    // The range covers the whole text, and values that are not a QVOutline are passed over.
    // Identifier and title go into one arg call, which keeps a percent sequence in the identifier
    // from being filled with the title. An empty identifier shows as two spaces after the level,
    // as in "12+13 0  It was".
    QStringList list;
    text.enumerateAttribute(QVOutlineElementAttributeName, qv::Range(0, text.length()), 0, [&](const qv::Value& value, qv::Range run, bool&) {
        if (auto* entry = value.object<QVOutline>())
            list << QStringLiteral("%1+%2 %3 %4 %5").arg(run.location).arg(run.length).arg(entry->level()).arg(entry->identifier(), entry->title());
    });
    return list;
}

// Hands out a pointer without a reference of its own, so the text has to outlive its use. The run,
// when asked for, is searched over the whole text, so it shows how far the marker reaches on both
// sides of the index.
QXTextMarker* markerAt(const qv::AttributedString& text, qint64 index, qv::Range* run = nullptr)
{
    return text.attribute(QXTextMarkerAttributeName, index, run, qv::Range(0, text.length())).object<QXTextMarker>();
}

// Style and content are filled in by one arg call, so a percent sequence in the style name or the
// content stays as written.
QString paragraph(const QString& content, const QString& style = QStringLiteral("Body_20_Text"))
{
    return QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>").arg(style, content);
}

} // namespace

// MARK: Failures

TEST(QVOpenDocImporter2, EveryFailureIsTheReadErrorWithItsMessage)
{
    // The case of the nested body expects the message of the processing instruction that follows
    // the inner office:text, the same one the plain processing instruction case gives. The second
    // body is put in by replacing the closing office:body tag, so it stands beside the first and
    // not inside it.
    const struct {
        const char* name;
        QByteArray document;
        QString reason; // empty: any reason
    } cases[] = {
        { "malformed XML", QByteArrayLiteral("<office:document><office:body><office:text><text:p>open"), QString() },
        { "not XML at all", QByteArrayLiteral("\x01\x02 plain bytes"), QString() },
        { "body inside a body", odfDocument(QStringLiteral("<office:text><text:p>x</text:p></office:text><text:p>a<?pi?></text:p>")), QStringLiteral("Unexpected token 7") },
        { "second body", odfDocument(paragraph(QStringLiteral("one"))).replace("</office:body>", "<office:text><text:p>two</text:p></office:text></office:body>"),
            QStringLiteral("Logic error") },
        { "processing instruction in a paragraph", odfDocument(QStringLiteral("<text:p>a<?target data?>b</text:p>")), QStringLiteral("Unexpected token 7") },
        { "margin in percent", odfDocument(QString(), QStringLiteral("<office:styles><style:style style:name=\"S\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-left=\"10%\"/></style:style></office:styles>")),
            QStringLiteral("Percent values not supported") },
        { "unnamed named map", odfDocument(QString(), QStringLiteral("<office:settings><config:config-item-set config:name=\"qv:documentSettings\"><config:config-item-map-named/></config:config-item-set></office:settings>")),
            QStringLiteral("Unnamed config-item-map-named") },
        { "tab stops outside a style", odfDocument(QString(), QStringLiteral("<office:styles><style:tab-stops/></office:styles>")),
            QStringLiteral("Invalid parameter not satisfying: [style isKindOfClass:[QVStyle class]]") },
        { "header text outside a master page", odfDocument(QString(), QStringLiteral("<office:master-styles><style:header><text:p>h</text:p></style:header></office:master-styles>")), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ODFRead read = readODF(c.document);
        EXPECT_FALSE(read.ok);
        // Domain and code are the same for every case; what went wrong can be told only from the
        // failure reason.
        EXPECT_EQ(read.error.domain(), "Quorvel IO");
        EXPECT_EQ(read.error.code(), 100);
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(read.error.localizedFailureReason(), c.reason);
        } else {
            EXPECT_FALSE(read.error.localizedFailureReason().isEmpty());
        }
        // The dictionary stays empty even where the failure comes late, as with the processing
        // instruction in the body.
        EXPECT_TRUE(read.attributes.isEmpty());
        // No editing batch is left open on the storage.
        EXPECT_EQ(read.storage->editingDepth(), 0);
    }
}

// A missing base URL ends the call with false, and the error keeps the domain it came with, so a
// caller cannot rely on the error being set. The storage is emptied all the same: the old text is
// gone although nothing took its place.
TEST(QVOpenDocImporter2, WithoutABaseURLNothingIsReadAndNoErrorIsGiven)
{
    auto storage = QVStyledTextStorage::create();
    storage->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("old"));
    qv::Error error(QStringLiteral("untouched"), 7, QString());
    qv::ValueDictionary attributes;
    EXPECT_FALSE(OpenDocAdditions::initWithODF(*storage, odfDocument(paragraph(QStringLiteral("x"))), {}, &attributes, &error));
    EXPECT_EQ(error.domain(), "untouched");
    EXPECT_EQ(storage->length(), 0);
}

// The attributes pointer is null here, so a caller with no use for document attributes may leave
// it out. The old text must be gone from the result, since reading replaces the content of the
// storage and does not append to it.
TEST(QVOpenDocImporter2, TheStorageIsEmptiedFirstAndABaseURLMayBeAString)
{
    auto storage = QVStyledTextStorage::create();
    storage->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("old text\n"));
    qv::Error error;
    ASSERT_TRUE(OpenDocAdditions::initWithODF(*storage, odfDocument(paragraph(QStringLiteral("new"))),
        { { NSBaseURLDocumentOption, odfTestBaseURL().toString() } }, nullptr, &error));
    EXPECT_EQ(storage->string(), "new\n");
}

// MARK: Dispatch

TEST(QVOpenDocImporter2, ElementsAreDispatchedByLocalNameAlone)
{
    // The first paragraph belongs to a namespace foreign to the format and still reads as a
    // paragraph, as its local name p decides. The soft page break at the end of the last one adds
    // no character.
    const QString body = QStringLiteral(
        "<foreign:p xmlns:foreign=\"urn:other\">Foreign paragraph</foreign:p>"
        "<text:p>Field: <text:user-defined text:name=\"Title\">Night</text:user-defined> and <text:user-defined text:name=\"Nope\">plain</text:user-defined></text:p>"
        "<text:p>A<text:s/>B<text:tab/>C<text:line-break/>D<text:soft-page-break/></text:p>");
    // The paragraph nested in meta:creation-date must not turn up in the body, although its name
    // is that of a body paragraph, and neither may the title. The generator comes back as a
    // document attribute.
    const QString meta = QStringLiteral("<meta:user-defined meta:name=\"Title\">Night</meta:user-defined>"
                                        "<meta:creation-date>2020-01-01<text:p>never</text:p></meta:creation-date>"
                                        "<dc:title>Dropped title</dc:title><meta:generator>Tool/1</meta:generator>");
    ODFRead read = readODF(odfDocument(body, QString(), meta));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    EXPECT_EQ(read.text(), QStringLiteral("Foreign paragraph\nField: Night and plain\nA B\tC\u2028D\n"));
    // text:user-defined naming a meta value is one read-only span; an unknown name leaves plain text.
    const qint64 night = read.text().indexOf(QStringLiteral("Night"));
    qv::Range run;
    auto* span = read.storage->attribute(QVTextSpanAttributeName, night, &run).object<QVTextSpan>();
    ASSERT_TRUE(span);
    EXPECT_FALSE(span->isEditable());
    // Five characters for "Night": the span ends with the field and does not reach into the words
    // after it.
    EXPECT_EQ(run, qv::Range(night, 5));
    EXPECT_TRUE(read.storage->attribute(QVTextSpanAttributeName, read.text().indexOf(QStringLiteral("plain"))).isNull());
    EXPECT_EQ(read.attributes.value(QVQuorvelVersionDocumentAttribute).toString(), "Tool/1");
}

TEST(QVOpenDocImporter2, WhiteSpaceOnlyTextCountsOnlyInsideSpans)
{
    // Spaces written straight into the paragraph go and the three in the span stay, so the first
    // paragraph takes positions 0 to 3 with its line end. The "a" is then at 4 and the styled
    // space at 5.
    ODFRead read = readODF(odfDocument(QStringLiteral("<text:p>  <text:span>   </text:span>  </text:p><text:p>a<text:span text:style-name=\"Emphasis\"> </text:span>b</text:p>"), odfTestStyles()));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.text(), "   \na b\n");
    auto* emphasis = read.storage->attribute(QVTextStyleAttributeName, 5).object<QVStyle>();
    ASSERT_TRUE(emphasis);
    EXPECT_EQ(emphasis->styleName(), "Emphasis");
}

// text:tab, text:s and text:line-break are the characters they stand for; text written as bare
// characters (our files so far) reads exactly as it stands.
TEST(QVOpenDocImporter2, TabsSpacesAndLineBreaksInElementFormAreTheirCharacters)
{
    // The second paragraph tries text:s with its count absent, 3, 0, x and 999999999. Zero is
    // treated like an unreadable count: it gives one space, not none.
    const QString body = QStringLiteral(
        "<text:p>Name:<text:tab/>Mara</text:p>"
        "<text:p>a<text:s/>b<text:s text:c=\"3\"/>c<text:s text:c=\"0\"/>d<text:s text:c=\"x\"/>e<text:s text:c=\"999999999\"/></text:p>"
        "<text:p>line<text:line-break/>next</text:p>"
        "<text:p><text:span text:style-name=\"Emphasis\"><text:s text:c=\"2\"/>x<text:tab/></text:span>y</text:p>"
        "<text:p>bare\ttab   and spaces</text:p>");
    ODFRead read = readODF(odfDocument(body, odfTestStyles()));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    // Five paragraphs give six pieces, because the text ends with a line end and split leaves an
    // empty string after it.
    const QStringList paragraphs = read.text().split(u'\n');
    ASSERT_EQ(paragraphs.size(), 6);
    EXPECT_EQ(paragraphs[0], QStringLiteral("Name:\tMara"));
    // Absent or unreadable counts are one space; a count is held to a thousand.
    EXPECT_EQ(paragraphs[1], QStringLiteral("a b   c d e") + QString(1000, u' '));
    EXPECT_EQ(paragraphs[2], QStringLiteral("line\u2028next"));
    EXPECT_EQ(paragraphs[3], QStringLiteral("  x\ty"));
    EXPECT_EQ(paragraphs[4], QStringLiteral("bare\ttab   and spaces"));
    // The characters take the style of the element around them.
    const qint64 spaces = read.text().indexOf(QStringLiteral("  x"));
    qv::Range run;
    auto* emphasis = read.storage->attribute(QVTextStyleAttributeName, spaces, &run).object<QVStyle>();
    ASSERT_TRUE(emphasis);
    // Two spaces, x and the tab make four; y stands outside the span and ends the run.
    EXPECT_EQ(run, qv::Range(spaces, 4));
}

// A line end written inside a paragraph is white space, no new paragraph: with the white space around
// it, it reads as one space, or as none at a line's start or after a space. The element forms keep
// their characters.
TEST(QVOpenDocImporter2, LineEndsInsideAParagraphReadAsOneSpace)
{
    // What a line end turns into depends on the character read before it, even across element
    // borders: the space after "one" swallows the line end that opens the span behind it. After a
    // line break it gives nothing, after a tab it still gives a space. Next to text:s the counts
    // add up: one space from the line end and two from the element make the three before "two".
    const struct {
        const char* body;
        const char16_t* text;
    } cases[] = {
        { "<text:p>one\ntwo</text:p>", u"one two\n" },
        { "<text:p>one\r\n\t  two\n\nthree</text:p>", u"one two three\n" },
        { "<text:p>\n  one</text:p><text:p>two</text:p>", u"one\ntwo\n" },
        { "<text:p>one \n two</text:p>", u"one two\n" },
        { "<text:p>one <text:span text:style-name=\"Emphasis\">\ntwo</text:span>\nthree</text:p>", u"one two three\n" },
        { "<text:p>one<text:line-break/>\n  two</text:p>", u"one\u2028two\n" },
        { "<text:p>one\n<text:s text:c=\"2\"/>two<text:tab/>\nthree</text:p>", u"one   two\t three\n" },
        { "<text:p>bare\ttab   kept</text:p>", u"bare\ttab   kept\n" },
        { "<text:h text:outline-level=\"1\">Act\nOne</text:h>", u"Act One\n" },
    };
    for (const auto& c : cases) {
        ODFRead read = readODF(odfDocument(QString::fromUtf8(c.body), odfTestStyles()));
        ASSERT_TRUE(read.ok) << c.body << ": " << read.error.message().toStdString();
        EXPECT_EQ(read.text(), QString::fromUtf16(c.text)) << c.body;
    }
}

// Rows of spaces cannot blow a small file up: past ten million spaces in all, each element is one.
TEST(QVOpenDocImporter2, SpaceElementsHaveABudget)
{
    QString body = QStringLiteral("<text:p>");
    for (int i = 0; i < 10001; ++i)
        body += QStringLiteral("<text:s text:c=\"1000\"/>");
    body += QStringLiteral("<text:s text:c=\"1000\"/></text:p>");
    ODFRead read = readODF(odfDocument(body));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    // 10002 elements ask for 1000 spaces each. The first 10000 use up the ten million, the last
    // two give one space each, and the paragraph's line end is the final character: 10000000 + 2 +
    // 1.
    EXPECT_EQ(read.text().size(), 10'000'000 + 2 + 1);
}

// MARK: Values

TEST(QVOpenDocImporter2, PropertyValuesAndSettingsReadAsTheFormatSays)
{
    // The settings hold a number that is too large, a fraction, an empty string, an indexed map
    // with an empty entry, and an item set without the qv prefix. The styles give the parent a
    // size in points and the child a size in percent.
    const QString head = QStringLiteral(
        "<office:settings><config:config-item-set config:name=\"qv:documentSettings\">"
        "<config:config-item config:name=\"big\" config:type=\"long\">5000000000</config:config-item>"
        "<config:config-item config:name=\"ratio\" config:type=\"double\">1.5</config:config-item>"
        "<config:config-item config:name=\"empty\" config:type=\"string\"/>"
        "<config:config-item-map-indexed config:name=\"Completions\">"
        "<config:config-item-map-entry><config:config-item config:name=\"stringValue\" config:type=\"string\">INT.</config:config-item></config:config-item-map-entry>"
        "<config:config-item-map-entry/>"
        "</config:config-item-map-indexed></config:config-item-set>"
        "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item config:name=\"x\" config:type=\"int\">1</config:config-item></config:config-item-set>"
        "</office:settings>"
        "<office:styles>"
        "<style:style style:name=\"Body_20_Text\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"12pt\"/></style:style>"
        "<style:style style:name=\"Big\" style:family=\"paragraph\" style:parent-style-name=\"Body_20_Text\"><style:text-properties fo:font-size=\"120%\" fo:color=\"#0af\"/></style:style>"
        "</office:styles>");
    ODFRead read = readODF(odfDocument(paragraph(QStringLiteral("x"), QStringLiteral("Big")), head));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    const qv::ValueDictionary settings = read.attributes.value(QVSettingsDocumentAttribute).toDictionary();
    // Only the item set with the qv prefix is kept, under its name without that prefix; the one
    // called ooo:view-settings leaves no key.
    EXPECT_EQ(settings.keys(), QStringList { QStringLiteral("documentSettings") });
    const qv::ValueDictionary document = settings.value(QStringLiteral("documentSettings")).toDictionary();
    // 5000000000 does not fit a signed 32-bit integer and is held to the largest one, 2147483647,
    // instead of wrapping around.
    EXPECT_EQ(document.value(QStringLiteral("big")).toInteger(), 2147483647);
    EXPECT_EQ(document.value(QStringLiteral("ratio")).toDouble(), 1.5);
    // An empty string item leaves no key at all, so code that reads the settings cannot tell it
    // from an item that was never written.
    EXPECT_FALSE(document.contains(QStringLiteral("empty")));
    const qv::ValueArray completions = document.value(QStringLiteral("Completions")).toArray();
    // Two map entries are written, but the one without items is dropped and leaves no empty
    // dictionary in the array.
    ASSERT_EQ(completions.size(), 1);
    EXPECT_EQ(completions.first().toDictionary().value(QStringLiteral("stringValue")).toString(), "INT.");

    auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_TRUE(sheet);
    qv::RefPtr<QVStyle> big = sheet->styleForName(QStringLiteral("Big"));
    ASSERT_TRUE(big);
    // 120 percent of the parent's 12 points: 12 * 1.2 = 14.4. The percentage is resolved against
    // the parent style, so asking the child gives a size in points.
    EXPECT_DOUBLE_EQ(big->fontSize(), 14.4);
    // Each digit of the short colour form is doubled: 0, a, f become 00, aa, ff.
    EXPECT_EQ(ODFValues::hexStringValueForColor(big->foregroundColor().get()), "#00aaff");
}

TEST(QVOpenDocImporter2, LoneBookmarksStandAfterTheCharacterBeforeThemOrBeforeTheFirst)
{
    // The first paragraph takes positions 0 to 13, thirteen characters and the line end. So the
    // "a" of the second is at 14 and "word" runs from 16 to 19.
    ODFRead read = readODF(odfDocument(QStringLiteral("<text:p><text:bookmark text:name=\"start\"/>0123456789<text:bookmark text:name=\"ten\"/>abc</text:p>"
                                                      "<text:p>a <text:bookmark-start text:name=\"word\"/>word<text:bookmark-end text:name=\"word\"/> b</text:p>")));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    qv::Range run;
    // A lone bookmark has no length of its own and is put on one neighbouring character: here the
    // digit 9 at position 9, with IconAfter telling that the mark stands behind it.
    QXTextMarker* ten = markerAt(*read.storage, 9, &run);
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->identifier(), "ten");
    EXPECT_EQ(run, qv::Range(9, 1));
    EXPECT_EQ(ten->textMarkerLocation(), QXTextMarker::IconAfter);
    EXPECT_EQ(ten->textMarkerType(), QXTextMarker::Bookmark);
    // No character comes before this bookmark, so it takes the first character of the text, and
    // IconBefore tells that it stands in front.
    QXTextMarker* start = markerAt(*read.storage, 0, &run);
    ASSERT_TRUE(start);
    EXPECT_EQ(run, qv::Range(0, 1));
    EXPECT_EQ(start->textMarkerLocation(), QXTextMarker::IconBefore);

    // A start and end pair covers the characters between the two marks, here the four of "word",
    // so there is no side to choose.
    QXTextMarker* word = markerAt(*read.storage, 16, &run);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->identifier(), "word");
    EXPECT_EQ(run, qv::Range(16, 4));
    EXPECT_EQ(word->textMarkerLocation(), QXTextMarker::CoversRange);
    // The references hand out the markers the text carries.
    EXPECT_EQ(read.attributes.value(QVReferencesDocumentAttribute).toDictionary().value(QStringLiteral("word")).object<QXTextMarker>(), word);
}

// MARK: Body

// The body's characters and runs go into the storage in one edit however many runs it has, and what is
// read while they are gathered (a mark's place, an outline entry's range and title) still counts them.
TEST(QVOpenDocImporter2, TheBodyGoesIntoTheStorageInOneEditWithItsRuns)
{
    // Counts only replacements that bring text, so clearing the storage before the read does not
    // show up in the number.
    struct Replacements : QVXMLStorageDelegate {
        int withText = 0;
        void textStorageWillReplaceCharactersInRange(QVXMLStorage&, qv::Range, const QString& string) override { withText += !string.isEmpty(); }
    } replacements;
    QString body;
    for (int i = 0; i < 20; ++i)
        body += paragraph(QStringLiteral("plain <text:span text:style-name=\"Emphasis\">marked</text:span> plain"));
    // A picture is one more run of the same edit.
    body += paragraph(QStringLiteral("<draw:frame><draw:image xlink:href=\"missing.png\"/></draw:frame>"));
    body += QStringLiteral("<text:p>x<text:bookmark-start text:name=\"end\"/>yz<text:bookmark-end text:name=\"end\"/></text:p>");
    // The read is spelled out here instead of going through readODF, because the delegate has to
    // be on the storage before reading starts.
    ODFRead read;
    read.storage->setDelegate(&replacements);
    read.ok = OpenDocAdditions::initWithODF(*read.storage, odfDocument(body, odfTestStyles()), { { NSBaseURLDocumentOption, odfTestBaseURL() } }, &read.attributes, &read.error);
    // The delegate is a local object and only the read is to be counted, so it is taken off as
    // soon as that ends.
    read.storage->setDelegate(nullptr);
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    EXPECT_EQ(replacements.withText, 1);

    const QString text = read.text();
    EXPECT_EQ(text.count(QStringLiteral("plain marked plain\n")), 20);
    qv::Range run;
    // U+FFFC is the character that stands for an attachment in the text, so the picture takes one
    // position and its attribute covers exactly that one.
    const qint64 picture = text.indexOf(QChar(0xFFFC));
    ASSERT_GE(picture, 0);
    EXPECT_TRUE(read.storage->attribute(qv::AttachmentAttributeName, picture, &run).object<qv::TextAttachment>());
    EXPECT_EQ(run, qv::Range(picture, 1));
    // Every marked word is a run of its own, in the span's style.
    const qv::ValueDictionary plain = read.storage->attributesAtIndex(text.indexOf(QStringLiteral("plain")));
    for (qsizetype at = text.indexOf(QStringLiteral("marked")); at >= 0; at = text.indexOf(QStringLiteral("marked"), at + 1)) {
        // The run must be the six letters of "marked"; a style that spilled over to the words
        // beside it would make it longer.
        const qv::ValueDictionary marked = read.storage->attributesAtIndex(at, &run);
        EXPECT_EQ(run, qv::Range(at, 6));
        EXPECT_NE(marked, plain);
    }
    // The bookmark opens when x is the last character gathered, so it starts one after it and
    // covers the two letters y and z.
    const qint64 x = text.indexOf(QStringLiteral("xyz"));
    QXTextMarker* end = markerAt(*read.storage, x + 1, &run);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->identifier(), "end");
    EXPECT_EQ(run, qv::Range(x + 1, 2));

    // Entries between headings: each range and untitled title comes from the gathered text.
    ODFRead outlined = readODF(odfDocument(QStringLiteral("<text:h text:outline-level=\"1\" text:style-name=\"Heading_20_1\">Opening</text:h>") + body
            + QStringLiteral("<text:h text:outline-level=\"1\" text:style-name=\"Heading_20_1\">Closing</text:h>"),
        odfTestStyles()));
    ASSERT_TRUE(outlined.ok) << outlined.error.message().toStdString();
    const qint64 closing = outlined.text().indexOf(QStringLiteral("Closing"));
    // "Opening" and its line end make 8 characters, so the second entry starts at 8 and its length
    // is the position of "Closing" minus 8. It has level 0 and no identifier, and takes the text
    // of its first paragraph as its title. The last entry is again 7 letters and a line end.
    EXPECT_EQ(entries(*outlined.storage), (QStringList {
                                              QStringLiteral("0+8 1  Opening"),
                                              QStringLiteral("8+%1 0  plain marked plain").arg(closing - 8),
                                              QStringLiteral("%1+8 1  Closing").arg(closing),
                                          }));
}

// A span takes its style over the attributes of its own paragraph: the outline entry of its scene among
// them, in whatever scene and paragraph style it stands.
TEST(QVOpenDocImporter2, SpansApplyTheirStyleOverTheirOwnParagraphAndScene)
{
    // The same span is put after "plain " in different surroundings: under three headings, in a
    // paragraph of the Scene style, in an ordinary one after it, and in a paragraph with an
    // annotation.
    const QString span = QStringLiteral("<text:span text:style-name=\"Emphasis\">marked</text:span>");
    QString body;
    for (const char* chapter : { "One", "Two", "Three" }) {
        body += QStringLiteral("<text:h text:outline-level=\"1\" text:style-name=\"Heading_20_1\">%1</text:h>").arg(QLatin1String(chapter));
        body += paragraph(QStringLiteral("plain ") + span) + paragraph(QStringLiteral("plain ") + span);
    }
    body += paragraph(QStringLiteral("plain ") + span, QStringLiteral("Scene")) + paragraph(QStringLiteral("plain ") + span);
    // The annotation repeats the words and the span of its paragraph. They go to the comment and
    // not to the body, and reading a span there must not upset the attributes of the text around
    // the annotation.
    body += QStringLiteral("<text:p>plain ") + span + QStringLiteral("<office:annotation><text:p>plain ") + span + QStringLiteral("</text:p></office:annotation></text:p>");
    ODFRead read = readODF(odfDocument(body, odfTestStyles()));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_TRUE(sheet);
    const qv::RefPtr<QVStyle> emphasis = sheet->styleForName(QStringLiteral("Emphasis"));
    ASSERT_TRUE(emphasis);

    const QString text = read.text();
    int spans = 0;
    for (qsizetype at = text.indexOf(QStringLiteral("marked")); at >= 0; at = text.indexOf(QStringLiteral("marked"), at + 1), ++spans) {
        // The space before "marked" belongs to the same paragraph but not to the span, so its
        // attributes are the base. Applying the emphasis style to them by hand must give just what
        // the reader stored; an outline entry taken over from another scene would make the two
        // differ.
        qv::ValueDictionary expected = read.storage->attributesAtIndex(at - 1);
        emphasis->applyToAttributes(expected);
        EXPECT_EQ(read.storage->attributesAtIndex(at), expected) << "span " << spans;
        EXPECT_TRUE(read.storage->attribute(QVOutlineElementAttributeName, at).object<QVOutline>()) << "span " << spans;
    }
    // Two in each of three chapters, two in the Scene paragraph and the one after it, one in the
    // annotated paragraph: 6 + 2 + 1. The span inside the annotation is not among them.
    EXPECT_EQ(spans, 9);
}

// Entries follow one another without gaps, and their lengths count the line ends. "Chapter One"
// gives 0+12, "It was" and "late." give 7 + 6 = 13, "Dark" gives 5, and the last two paragraphs
// give 14 + 11 = 25.
TEST(QVOpenDocImporter2, HeadingsAndFollowingParagraphsMakeOutlineEntries)
{
    // Three marks try what opens an entry. The one with an id keeps it and supplies the title,
    // which comes back in upper case as NIGHT. The one without an id has its string value taken as
    // identifier and the paragraph's text as title. The mark for other-index opens nothing, so
    // "Same scene" stays in the entry before it.
    ODFRead read = readODF(odfDocument(QStringLiteral("<text:h text:outline-level=\"1\" text:style-name=\"Heading_20_1\" text:id=\"h1\">Chapter One</text:h>")
            + paragraph(QStringLiteral("It was")) + paragraph(QStringLiteral("late."))
            + QStringLiteral("<text:p text:style-name=\"Scene\"><text:user-index-mark qv:id=\"s2\" text:string-value=\"Night\" text:index-name=\"story-outline\"/>Dark</text:p>"
                             "<text:p text:style-name=\"Body_20_Text\"><text:user-index-mark text:string-value=\"Marked\" text:index-name=\"story-outline\"/>Its own title</text:p>"
                             "<text:p><text:user-index-mark qv:id=\"other\" text:index-name=\"other-index\"/>Same scene</text:p>"),
        odfTestStyles(), QStringLiteral("<meta:generator>Quorvel</meta:generator>")));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    EXPECT_EQ(entries(*read.storage), (QStringList {
                                          QStringLiteral("0+12 1 h1 Chapter One"),
                                          QStringLiteral("12+13 0  It was"),
                                          QStringLiteral("25+5 0 s2 NIGHT"),
                                          QStringLiteral("30+25 0 Marked Its own title"),
                                      }));
    // The heading's paragraph record carries its level.
    EXPECT_EQ(read.storage->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>()->headerLevel(), 1);
}

TEST(QVOpenDocImporter2, EmptyBodiesHaveNoEntryAndEmptyScenesAreUntitled)
{
    // An empty body is read successfully and leaves an empty storage, so a length of zero alone
    // does not mean failure.
    ODFRead empty = readODF(odfDocument(QString()));
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.storage->length(), 0);
    EXPECT_TRUE(empty.attributes.value(QVReferencesDocumentAttribute).toDictionary().isEmpty());

    // A scene mark at the very end of the text, in an empty paragraph's place: its entry is untitled.
    ODFRead read = readODF(odfDocument(QStringLiteral("<text:h text:outline-level=\"2\">Part</text:h><text:p/>")));
    ASSERT_TRUE(read.ok);
    // The heading has 5 characters with its line end, and the empty paragraph is a line end alone,
    // hence 5+1. Identifier and title are both empty, which leaves two spaces after the level.
    EXPECT_EQ(entries(*read.storage), (QStringList { QStringLiteral("0+5 2  Part"), QStringLiteral("5+1 0  ") }));
    // Nothing follows this heading, so no level 0 entry may be made for the empty rest of the
    // text.
    ODFRead end = readODF(odfDocument(QStringLiteral("<text:h text:outline-level=\"1\">Part</text:h>")));
    ASSERT_TRUE(end.ok);
    EXPECT_EQ(entries(*end.storage), QStringList { QStringLiteral("0+5 1  Part") });
}

TEST(QVOpenDocImporter2, ListItemsGetTheirMarkersBack)
{
    // Level 1 has only a suffix and gives "1."; level 2 has a prefix and a suffix around a letter
    // and gives "(a)". Only level 2 has level properties, and the checks at the end of the test
    // depend on that difference.
    const QString head = QStringLiteral(
        "<office:automatic-styles><text:list-style style:name=\"L1\">"
        "<text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" style:num-format=\"1\"/>"
        "<text:list-level-style-number text:level=\"2\" style:num-prefix=\"(\" style:num-suffix=\")\" style:num-format=\"a\">"
        "<style:list-level-properties text:space-before=\"0.25in\"/></text:list-level-style-number>"
        "</text:list-style></office:automatic-styles>");
    // The inner list stands directly in the outer list, not inside one of its items, and must
    // still count as the second level.
    const QString body = QStringLiteral(
        "<text:list text:style-name=\"L1\">"
        "<text:list-item><text:p>one</text:p></text:list-item>"
        "<text:list><text:list-item><text:p>inner</text:p></text:list-item><text:list-item><text:p>inner two</text:p></text:list-item></text:list>"
        "<text:list-item><text:p>two</text:p><text:p>two again</text:p></text:list-item>"
        "<text:list-item><text:p>three</text:p></text:list-item>"
        "</text:list><text:p>after</text:p>");
    ODFRead read = readODF(odfDocument(body, head));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    // Each item paragraph starts with a tab, its marker and another tab, and these are characters
    // of the text like any others. The second paragraph of item two repeats "2." instead of
    // counting on. The nested list does not disturb the outer count: 1, then (a) and (b), then 2.
    EXPECT_EQ(read.text(), "\t1.\tone\n\t(a)\tinner\n\t(b)\tinner two\n\t2.\ttwo\n\t2.\ttwo again\n\t3.\tthree\nafter\n");
    // Items carry their nest of lists; the paragraph after the list none.
    auto listsAt = [&](const QString& words) {
        auto* record = read.storage->attribute(qv::ParagraphStyleAttributeName, read.text().indexOf(words)).object<qv::ParagraphStyle>();
        // -1 keeps a paragraph without a paragraph record apart from one whose record has no
        // lists, so "after" passes only with a record present.
        return record ? record->textLists().size() : -1;
    };
    EXPECT_EQ(listsAt(QStringLiteral("one")), 1);
    EXPECT_EQ(listsAt(QStringLiteral("inner two")), 2);
    EXPECT_EQ(listsAt(QStringLiteral("after")), 0);

    // The level properties belong to the automatic list style's own level, not to the style sheet's.
    auto reader = qv::make<QVOpenDocImporter2>();
    // The reader object is used directly because it gives access to the style sheet and the
    // automatic styles separately. The document has both named styles and the automatic list
    // style, so a level or property put on the wrong side would show.
    ASSERT_TRUE(reader->importData(odfDocument(body, odfTestStyles() + head), odfTestBaseURL(), nullptr));
    EXPECT_TRUE(reader->stylesheet()->listStyles().isEmpty());
    ASSERT_EQ(reader->automaticStyles()->listStyles().size(), 1);
    const QVListStyle& automatic = reader->automaticStyles()->listStyles().first();
    EXPECT_TRUE(automatic.isAutomaticStyle());
    ASSERT_EQ(automatic.listLevels().size(), 2);
    // Both levels are checked, since properties attached to the first level instead of the second
    // would otherwise go unnoticed.
    EXPECT_TRUE(automatic.listLevels().at(0)->listLevelProperties()->properties().isEmpty());
    EXPECT_FALSE(automatic.listLevels().at(1)->listLevelProperties()->properties().isEmpty());
}

TEST(QVOpenDocImporter2, FieldsLinksAndCommentsInTheBody)
{
    // The paragraphs hold in turn a page number field, a relative link and one with a script
    // scheme, a comment at a point, a comment on a marked range, and a comment whose range does
    // not exist.
    const QString body = QStringLiteral(
        "<text:p>Page<text:page-number text:page-adjust=\"2\" style:num-format=\"i\"/></text:p>"
        "<text:p>See <text:a xlink:type=\"simple\" xlink:href=\"notes/a%20b.html#top\">notes</text:a> and <text:a xlink:href=\"javascript:alert(1)\">this</text:a>.</text:p>"
        "<text:p>Said<office:annotation qv:id=\"c1\"><dc:date>2014-03-05T14:22:10-0800</dc:date><text:p>A remark</text:p></office:annotation> so.</text:p>"
        "<text:p><text:reference-mark-start text:name=\"c2\"/>range<text:reference-mark-end text:name=\"c2\"/>"
        "<office:annotation qv:annotation-reference=\"c2\"><dc:date>not a date</dc:date><text:p>One</text:p><text:p>Two</text:p></office:annotation></text:p>"
        "<text:p>x<office:annotation qv:annotation-reference=\"missing\"><text:p>dropped</text:p></office:annotation></text:p>");
    ODFRead read = readODF(odfDocument(body));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    // The positions below count from this text: "Page#" and its line end take 0 to 5, "See" starts
    // at 6, "notes" at 10, "this" at 20, "Said" at 26 and "range" at 35. Annotations add no
    // characters.
    EXPECT_EQ(read.text(), "Page#\nSee notes and this.\nSaid so.\nrange\nx\n");

    qv::Range run;
    auto* field = read.storage->attribute(QVTextSpanAttributeName, 4, &run).object<QVPageNumberField>();
    ASSERT_TRUE(field);
    // The field takes one character, shown as # in the text; page adjustment and number format are
    // kept on the span object, not in the characters.
    EXPECT_EQ(run, qv::Range(4, 1));
    EXPECT_EQ(field->pageAdjust(), 2);
    EXPECT_EQ(field->numFormat(), "i");

    // Links resolve against the file's URL and are kept whatever their scheme.
    EXPECT_EQ(read.storage->attribute(qv::LinkAttributeName, 10).toUrl(), odfTestBaseURL().resolved(QUrl(QStringLiteral("notes/a%20b.html#top"))));
    EXPECT_EQ(read.storage->attribute(qv::LinkAttributeName, 20).toUrl(), QUrl(QStringLiteral("javascript:alert(1)")));

    // This comment names no range, so like a lone bookmark it sits on the character before it, the
    // "d" of "Said" at 29.
    QXTextMarker* point = markerAt(*read.storage, 29, &run);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->identifier(), "c1");
    EXPECT_EQ(point->textMarkerType(), QXTextMarker::Comment);
    EXPECT_EQ(point->textMarkerLocation(), QXTextMarker::IconAfter);
    EXPECT_EQ(run, qv::Range(29, 1));
    EXPECT_EQ(point->representedObject().toString(), "A remark");
    // The offset -0800 is written without a colon and must still be understood. 14:22:10 at eight
    // hours behind UTC is 22:22:10 UTC on the same day.
    EXPECT_EQ(point->date(), QDateTime(QDate(2014, 3, 5), QTime(22, 22, 10), QTimeZone::utc()));

    // The annotation comes after its range and finds it through the shared name c2. The marker
    // then covers the five letters of "range" and has the type of a comment, not of a bookmark.
    QXTextMarker* ranged = markerAt(*read.storage, 35, &run);
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->identifier(), "c2");
    EXPECT_EQ(ranged->textMarkerType(), QXTextMarker::Comment);
    EXPECT_EQ(run, qv::Range(35, 5));
    // The paragraphs of a comment are joined by a line end, with none after the last.
    EXPECT_EQ(ranged->representedObject().toString(), "One\nTwo");
    // A date that cannot be read leaves the marker's date invalid and does not make the whole read
    // fail.
    EXPECT_FALSE(ranged->date().isValid());
    // These are c1 and c2. The comment that refers to a missing name leaves neither a marker nor
    // its text.
    EXPECT_EQ(read.attributes.value(QVReferencesDocumentAttribute).toDictionary().size(), 2);
}

TEST(QVOpenDocImporter2, MarksOutsideTheBodyTextAreIgnored)
{
    // The header holds a bookmark, a comment and a list, each of which would leave a marker or
    // characters in the body if it were taken for body content.
    const QString head = QStringLiteral(
        "<office:master-styles><style:master-page style:name=\"Standard\"><style:header>"
        "<text:p><text:bookmark text:name=\"inHeader\"/>Chapter<office:annotation qv:id=\"headerNote\"><text:p>n</text:p></office:annotation></text:p>"
        "<text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>"
        "</style:header></style:master-page></office:master-styles>");
    // One annotation stands inside another, and the outer one also has a bookmark among its own
    // words.
    const QString body = QStringLiteral("<text:p>Body<office:annotation qv:id=\"outer\"><text:p>outer<text:bookmark text:name=\"inComment\"/></text:p>"
                                        "<office:annotation qv:id=\"inner\"><text:p>inner</text:p></office:annotation></office:annotation></text:p>");
    ODFRead read = readODF(odfDocument(body, head));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    EXPECT_EQ(read.text(), "Body\n");
    const qv::ValueDictionary references = read.attributes.value(QVReferencesDocumentAttribute).toDictionary();
    // Of inHeader, headerNote, inComment, inner and outer, just the last stands in the body text
    // itself, so it is the only reference.
    EXPECT_EQ(references.keys(), QStringList { QStringLiteral("outer") });
    // The words of the inner annotation are not added to the outer comment either.
    EXPECT_EQ(references.value(QStringLiteral("outer")).object<QXTextMarker>()->representedObject().toString(), "outer");
    auto* standard = read.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    ASSERT_TRUE(standard);
    // A list in a header keeps its text there.
    EXPECT_EQ(standard->header()->string(), "Chapter\nitem");
}

TEST(QVOpenDocImporter2, MissingImagesBecomePlaceholdersNamedAfterTheirFile)
{
    // A picture that cannot be found does not make the read fail. It keeps its place as one
    // character between a and b, so the positions after it are those it would have with the
    // picture there.
    ODFRead read = readODF(odfDocument(QStringLiteral("<text:p>a<draw:frame svg:width=\"320px\" svg:height=\"200.5px\"><draw:image xlink:href=\"images/missing.png\"/></draw:frame>b</text:p>")));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    EXPECT_EQ(read.text(), QStringLiteral("a\uFFFCb\n"));
    auto* attachment = read.storage->attribute(qv::AttachmentAttributeName, 1).object<qv::TextAttachment>();
    ASSERT_TRUE(attachment);
    auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get());
    ASSERT_TRUE(cell);
    // The placeholder depends on the frame's size, so the expected one is made here for 320 by
    // 200.5. The half pixel in the height has to survive the reading of the length.
    EXPECT_EQ(cell->image(), ODFImageReference::missingImagePlaceholder(QSizeF(320, 200.5)));
    EXPECT_EQ(cell->image().deviceIndependentSize(), QSizeF(320, 200.5)) << "at its frame's size";
    EXPECT_TRUE(cell->canResize());
    // The cell keeps the resolved location of the picture, so the reference is not lost although
    // there were no bytes to load.
    EXPECT_EQ(cell->resourceIdentifier(), odfTestBaseURL().resolved(QUrl(QStringLiteral("images/missing.png"))).toString());
    // The wrapper bears the last part of the path as its name but holds no data, so code that uses
    // the contents of attachments has to expect empty ones.
    ASSERT_TRUE(attachment->fileWrapper());
    EXPECT_EQ(attachment->fileWrapper()->preferredFilename(), "missing.png");
    EXPECT_TRUE(attachment->fileWrapper()->regularFileContents().isEmpty());
}

// MARK: Head

TEST(QVOpenDocImporter2, StylesByFamilyDefaultStylesAndFontFaces)
{
    // Scene_20_Heading names Action as its next and tab style before Action is declared, so those
    // names cannot be resolved at the moment they are read. Its tab stops are given out of order,
    // 1in before 36pt, and the second one has no type.
    const QString head = QStringLiteral(
        "<office:font-face-decls><style:font-face style:name=\"Courier Prime\" svg:font-family=\"'Courier Prime'\" style:font-family-generic=\"modern\"/></office:font-face-decls>"
        "<office:styles>"
        "<style:default-style style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"start\"/></style:default-style>"
        "<style:default-style style:family=\"graphic\"/>"
        "<style:style style:name=\"Scene_20_Heading\" style:family=\"paragraph\" style:display-name=\"Scene Heading\" style:next-style-name=\"Action\" qv:tab-style-name=\"Action\">"
        "<style:paragraph-properties><style:tab-stops><style:tab-stop style:position=\"1in\" style:type=\"right\"/><style:tab-stop style:position=\"36pt\"/></style:tab-stops></style:paragraph-properties></style:style>"
        "<style:style style:name=\"Action\" style:family=\"paragraph\"/>"
        "<style:style style:name=\"Strong\" style:family=\"text\"/>"
        "<style:style style:name=\"Pictures\" style:family=\"graphic\"/>"
        "<style:style style:name=\"NoFamily\"/>"
        "</office:styles>");
    ODFRead read = readODF(odfDocument(QString(), head));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_TRUE(sheet);
    QStringList styles;
    for (const qv::Ref<QVStyle>& style : sheet->styles())
        styles << QStringLiteral("%1 %2 %3").arg(style->styleName()).arg(style->styleType()).arg(style->isDefaultStyle());
    // In these lines type 0 is the paragraph family and 2 the text family. A style without a
    // family counts as a paragraph style, and a default style gets the name Default_20_Style.
    // Graphic styles do not appear because the sheet keeps them in a list of their own.
    EXPECT_EQ(styles, (QStringList { QStringLiteral("Default_20_Style 0 1"), QStringLiteral("Scene_20_Heading 0 0"), QStringLiteral("Action 0 0"), QStringLiteral("Strong 2 0"), QStringLiteral("NoFamily 0 0") }));
    const QList<qv::Ref<QVGraphicStyle>> graphics = sheet->graphicStyles();
    ASSERT_EQ(graphics.size(), 2);
    EXPECT_EQ(graphics.at(0)->styleName(), "Default_20_Style");
    EXPECT_EQ(graphics.at(1)->styleName(), "Pictures");

    qv::RefPtr<QVStyle> heading = sheet->styleForName(QStringLiteral("Scene_20_Heading"));
    EXPECT_EQ(heading->displayName(), "Scene Heading");
    // The pointers are compared, so the next style must be the very object the sheet hands out for
    // Action and not a copy of it. The same holds for the tab style.
    EXPECT_EQ(heading->nextStyle().get(), sheet->styleForName(QStringLiteral("Action")).get());
    EXPECT_EQ(heading->tabStyle().get(), sheet->styleForName(QStringLiteral("Action")).get());
    const qv::TextTabList tabs = heading->tabStops();
    ASSERT_EQ(tabs.size(), 2);
    // The stops come back sorted by position: 36pt first, then 1in as 72 points. A stop without a
    // type is a left one.
    EXPECT_EQ(tabs.at(0)->location(), 36);
    EXPECT_EQ(tabs.at(0)->tabStopType(), qv::TextTab::Left);
    EXPECT_EQ(tabs.at(1)->location(), 72);
    EXPECT_EQ(tabs.at(1)->tabStopType(), qv::TextTab::Right);

    ASSERT_EQ(sheet->fontTable()->fonts().size(), 1);
    // The single quotes are part of the family name as written in the file and are not taken off.
    EXPECT_EQ(sheet->fontTable()->fonts().first()->fontFamilyName(), "'Courier Prime'");
    EXPECT_EQ(sheet->fontTable()->fonts().first()->genericFontFamilyName(), "modern");
}

// An outline numbers its levels: a bullet level in it (the writer has no form for one there) is read as
// the outline's numbered level of that number, its properties kept, so the text can be written back; a
// bullet level of a plain list stays one.
TEST(QVOpenDocImporter2, ABulletLevelInTheOutlineStyleIsReadAsANumberedLevel)
{
    // The bullet element is used both in the outline and in a plain list, so the same element has
    // to be read according to the style that holds it.
    const QString head = QStringLiteral(
        "<office:styles>"
        "<text:outline-style><text:outline-level-style text:level=\"1\" style:num-format=\"1\"/>"
        "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"*\" text:style-name=\"Heading_20_2\">"
        "<style:list-level-properties text:space-before=\"0.5in\"/></text:list-level-style-bullet></text:outline-style>"
        "<text:list-style style:name=\"Bullets\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"-\"/></text:list-style>"
        "</office:styles>");
    ODFRead read = readODF(odfDocument(paragraph(QStringLiteral("Words")), head));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_TRUE(sheet);
    // The outline style shares one list with the named list styles, in the order of the file: the
    // outline is at 0 and Bullets at 1.
    ASSERT_EQ(sheet->listStyles().size(), 2);
    const QVListStyle& outline = *sheet->listStyles().at(0);
    ASSERT_TRUE(outline.isOutlineStyle());
    ASSERT_EQ(outline.listLevels().size(), 2);
    // The cast gives null for a level that stayed a bullet. Level number and style name have to
    // come over from the bullet element, as the checks after it show.
    auto* second = dynamic_cast<QVListNumberLevelStyle*>(outline.listLevels().at(1).ptr());
    ASSERT_TRUE(second) << "the bullet level became a numbered one";
    EXPECT_EQ(second->level(), 2u);
    EXPECT_EQ(second->styleName(), "Heading_20_2");
    const QVListStyle& bullets = *sheet->listStyles().at(1);
    ASSERT_EQ(bullets.listLevels().size(), 1);
    EXPECT_FALSE(dynamic_cast<QVListNumberLevelStyle*>(bullets.listLevels().at(0).ptr()));

    const std::optional<QByteArray> written = OpenDocAdditions::ODFFromRange(*read.storage, qv::Range(0, read.storage->length()), read.attributes);
    ASSERT_TRUE(written) << "what is read can be written";
    // The tag looked for closes right after the level, so it is found only if the level number is
    // written as its sole attribute.
    const qsizetype secondLevel = written->indexOf("<text:outline-level-style text:level=\"2\">");
    ASSERT_GE(secondLevel, 0) << written->constData();
    // The search starts at the level's opening tag and the result must lie before its closing tag,
    // so a property written into another level does not pass. If nothing is found the result is
    // -1, which fails the first half of the condition because secondLevel is at least 0.
    const qsizetype spaceBefore = written->indexOf("text:space-before=", secondLevel);
    EXPECT_TRUE(spaceBefore > secondLevel && spaceBefore < written->indexOf("</text:outline-level-style>", secondLevel))
        << "with its properties: " << written->constData();
    EXPECT_TRUE(written->contains("<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"-\"/>")) << written->constData();
}

TEST(QVOpenDocImporter2, MasterPagesFindTheirLayoutsOrMakeOne)
{
    // Standard names a known layout, Other an unknown one, and the third master page has no name
    // of its own although its layout is known.
    const QString head = QStringLiteral(
        "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
        "<style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\"/>"
        "<style:header-style><style:header-footer-properties fo:min-height=\"12pt\"/></style:header-style></style:page-layout></office:automatic-styles>"
        "<office:master-styles>"
        "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header><text:p>Chapter</text:p></style:header>"
        "<style:header-left><text:p>Left</text:p></style:header-left><qv:footer-first><text:p>First</text:p></qv:footer-first></style:master-page>"
        "<style:master-page style:name=\"Other\" style:page-layout-name=\"unknown\"/>"
        "<style:master-page style:page-layout-name=\"pm1\"/>"
        "</office:master-styles>");
    ODFRead read = readODF(odfDocument(paragraph(QStringLiteral("x")), head));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    const qv::ValueDictionary pages = read.attributes.value(QVMasterPagesKey).toDictionary();
    // The page without a name is left out of the dictionary, which is keyed by name. The keys come
    // in alphabetical order, not in that of the file.
    EXPECT_EQ(pages.keys(), (QStringList { QStringLiteral("Other"), QStringLiteral("Standard") }));
    auto* standard = pages.value(QStringLiteral("Standard")).object<QVMasterPage>();
    EXPECT_EQ(standard->pageLayout()->name(), "pm1");
    // Inches become points at 72 to the inch: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_EQ(standard->pageLayout()->pageSize(), QSizeF(612, 792));
    EXPECT_EQ(standard->pageLayout()->headerStyle()->minimumHeight(), 12);
    EXPECT_EQ(standard->header()->string(), "Chapter");
    // No attribute in the sample asks for different headers; the flag follows from the presence of
    // a left header. The first footer sets its flag in the same way.
    EXPECT_TRUE(standard->differentHeaders());
    EXPECT_EQ(standard->leftHeader()->string(), "Left");
    EXPECT_TRUE(standard->differentFirstFooter());
    EXPECT_EQ(standard->firstFooter()->string(), "First");
    // A first footer does not stand in for the ordinary one, so code that asks for the footer has
    // to expect null.
    EXPECT_FALSE(standard->footer());
    auto* other = pages.value(QStringLiteral("Other")).object<QVMasterPage>();
    // An unknown layout name does not leave the page without a layout: it gets one with the paper
    // size of the default print settings.
    ASSERT_TRUE(other->pageLayout());
    EXPECT_EQ(other->pageLayout()->pageSize(), qv::PrintInfo::defaultPrintInfo().paperSize);
}

TEST(QVOpenDocImporter2, ADocumentWithoutSettingsOrStylesReportsNeither)
{
    ODFRead read = readODF(odfDocument(paragraph(QStringLiteral("x"))));
    ASSERT_TRUE(read.ok);
    // The list is exact: settings, style sheet and master pages have no key when the document has
    // none of them, so a caller must be ready for their absence. The references are reported even
    // though the text has no marks.
    EXPECT_EQ(read.attributes.keys(), (QStringList { NSBaseURLDocumentOption, QVReferencesDocumentAttribute }));
}

TEST(QVOpenDocImporter2, AutomaticStylesStandForTheNamedStylesTheyRefine)
{
    // P1 refines a named style and P2 refines P1. No paragraph uses P2, so it takes part only in
    // the reading of the styles.
    const QString automatic = QStringLiteral(
        "<office:automatic-styles><style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Body_20_Text\">"
        "<style:paragraph-properties fo:text-align=\"center\"/></style:style>"
        "<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"P1\"/></office:automatic-styles>");
    // "centred" and its line end take 8 characters, so the paragraph with the unknown style name
    // starts at position 8.
    const QString body = paragraph(QStringLiteral("centred"), QStringLiteral("P1")) + paragraph(QStringLiteral("unknown"), QStringLiteral("Nowhere"));
    ODFRead read = readODF(odfDocument(body, odfTestStyles() + automatic));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    // The style recorded on the text is the named parent, so the name P1 is not visible here. What
    // P1 adds shows in the paragraph record instead, where centred alignment reads as 2.
    auto* named = read.storage->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->styleName(), "Body_20_Text");
    EXPECT_EQ(read.storage->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>()->alignment(), 2);
    // An unknown name falls back to the default paragraph style.
    EXPECT_TRUE(read.storage->attribute(QVParagraphStyleAttributeName, 8).object<QVStyle>()->isDefaultStyle());

    // Without office:styles the automatic styles still read (their parents resolve to nothing).
    ODFRead alone = readODF(odfDocument(body, automatic));
    ASSERT_TRUE(alone.ok) << alone.error.message().toStdString();
    EXPECT_EQ(alone.text(), "centred\nunknown\n");
    // The centring is set in P1 itself, so it holds although the parent Body_20_Text is not in
    // this document.
    EXPECT_EQ(alone.storage->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>()->alignment(), 2);
}

TEST(QVOpenDocImporter2, TheTextFieldHasItsOwnKeyInTheElementTable)
{
    auto reader = qv::make<QVOpenDocImporter2>();
    // The same local name can lead to different handlers: user-defined is a field in the text
    // namespace and a meta item in the meta namespace. For p and header-first the namespace tried
    // makes no difference.
    const struct {
        QString localName;
        QString namespaceURI;
        const char* startHandler;
    } cases[] = {
        { QStringLiteral("user-defined"), ODTextNamespace, "startField" },
        { QStringLiteral("user-defined"), ODMetaNamespace, "startMetaItem" },
        { QStringLiteral("p"), QStringLiteral("urn:other"), "startParagraph" },
        { QStringLiteral("header-first"), QVQuorvelNamespace, "startHeader" },
        { QStringLiteral("header-first"), ODStyleNamespace, "startHeader" },
    };
    for (const auto& c : cases) {
        const QVXMLImporterInfo* info = reader->infoForLocalName(c.localName, c.namespaceURI);
        ASSERT_TRUE(info) << c.localName.toStdString();
        EXPECT_STREQ(info->startHandler, c.startHandler);
    }
    // A name that merely begins like the field's key must not match it.
    EXPECT_EQ(reader->infoForLocalName(QStringLiteral("text-user-defined-x"), ODTextNamespace), nullptr);
    // Spans are read although there is no record for them, so a null result from this lookup does
    // not by itself mean that an element is ignored.
    EXPECT_EQ(reader->infoForLocalName(QStringLiteral("span"), ODTextNamespace), nullptr);
}

TEST(QVOpenDocImporter2, NamesAreFoundWholeAndOnlyInTheirNamespaces)
{
    auto reader = qv::make<QVOpenDocImporter2>();
    // The name tab gives a handler in the text namespace and nothing in the style namespace, while
    // tab-stop is found even under the text namespace. Under an unknown namespace user-defined is
    // a meta item, so the field handler depends on the text namespace being named.
    const struct {
        QString localName;
        QString namespaceURI;
        const char* startHandler; // null: no record
    } cases[] = {
        { QStringLiteral("header-footer-properties"), ODStyleNamespace, "startHeaderFooterProperties" },
        { QStringLiteral("header-footer-propertiesx"), ODStyleNamespace, nullptr },
        { QStringLiteral("tab"), ODTextNamespace, "startTab" },
        { QStringLiteral("tab"), ODStyleNamespace, nullptr },
        { QStringLiteral("s"), ODTextNamespace, "startSpaces" },
        { QStringLiteral("tab-stop"), ODTextNamespace, "startTabStop" },
        { QStringLiteral("user-defined"), QStringLiteral("urn:other"), "startMetaItem" },
        { QStringLiteral("p\u00E9"), ODTextNamespace, nullptr },
        { QStringLiteral("\u00FF"), ODTextNamespace, nullptr },
        { QStringLiteral("p\u0000"), ODTextNamespace, nullptr },
        { QString(), ODTextNamespace, nullptr },
    };
    for (const auto& c : cases) {
        // Characters beyond ASCII and a zero character have to take part in the comparison. If
        // they were dropped, or the name were cut at the zero, "p" followed by one of them would
        // be taken for a paragraph.
        const QVXMLImporterInfo* info = reader->infoForLocalName(c.localName, c.namespaceURI);
        // Without a record there is no handler to compare, so the case ends here and the null
        // pointer is not followed.
        if (!c.startHandler) {
            EXPECT_EQ(info, nullptr) << c.localName.toStdString();
            continue;
        }
        ASSERT_TRUE(info) << c.localName.toStdString();
        EXPECT_STREQ(info->startHandler, c.startHandler);
    }
}
