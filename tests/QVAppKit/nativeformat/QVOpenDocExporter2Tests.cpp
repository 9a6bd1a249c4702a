/*
 * Builds small attributed texts, writes them with QVOpenDocExporter2 and compares the markup with
 * what is expected, down to the names of the automatic styles. Most tests go through the fixture:
 * append and addAttribute fill its text, write() turns it into a document and runs the
 * well-formedness and layout checks on the way, and body() or lines() strip the indentation so
 * that markup can be matched as one string. Tests that expect a failure call the exporter
 * directly, since write() would report it as a test failure. The last two tests hand the document
 * to LibreOffice, when it is installed, and compare the plain text it reads.
 */
#include "ODFWriterFixture.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/text/TextAttachment.h"

#include "QVWP/fonts/QVFontTable.h"
#include "platform/text/Color.h"
#include "platform/text/FontManager.h"

#include <QDir>
#include <QTimeZone>

namespace {

// The dictionary must already hold a paragraph style, as those from a style's attributes() do
// here: the result is dereferenced unchecked. The reference is good only while the record it names
// is held, so a caller that replaces the entry must not go on using it.
qv::ParagraphStyle& recordOf(qv::ValueDictionary& attributes)
{
    return *attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

// Changes a paragraph record by replacing it: the present one is copied, the copy is changed, and
// a copy of that goes into the dictionary. The record found there is never altered in place, so
// anything else that refers to it keeps its values.
void changeRecord(qv::ValueDictionary& attributes, const std::function<void(qv::MutableParagraphStyle&)>& change)
{
    auto record = recordOf(attributes).mutableCopy();
    change(*record);
    attributes.insert(qv::ParagraphStyleAttributeName, record->copy());
}

} // namespace

TEST_F(ODFWriterTest, FrameDeclaresTheTwelveNamespacesInOrder)
{
    append(QStringLiteral("Hello"));
    const QString document = write();
    const QStringList all = lines(document);
    EXPECT_EQ(all.first(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    QString root = QStringLiteral("<office:document");
    // The expected root is built from the same table the namespaces are declared in, so this loop
    // checks their order and form; the count of twelve further down is what notices an entry added
    // to the table or a namespace declared again on an inner element.
    for (const ODFNamespaceDeclaration& declaration : ODFNamespaceDeclarations)
        root += QStringLiteral(" xmlns:%1=\"%2\"").arg(declaration.prefix, declaration.uri);
    root += QStringLiteral(" office:version=\"1.0\" office:mimetype=\"application/vnd.oasis.opendocument.text\">");
    EXPECT_EQ(all.at(1), root);
    EXPECT_EQ(all.at(2), QStringLiteral("<office:meta>"));
    EXPECT_EQ(all.at(3), QStringLiteral("<meta:generator>%1</meta:generator>").arg(QVOpenDocExporter2::generator()));
    EXPECT_TRUE(QVOpenDocExporter2::generator().endsWith(QStringLiteral(" (converter:1.3)")));
    // No settings and no master pages given: neither element; the others are always there.
    EXPECT_FALSE(document.contains(QStringLiteral("office:settings")));
    EXPECT_FALSE(document.contains(QStringLiteral("office:master-styles")));
    EXPECT_EQ(document.count(QStringLiteral(" xmlns:")), 12);
    // The tags are searched without their closing bracket so that empty elements and elements with
    // attributes match as well. indexOf gives -1 for a missing one, which breaks the chain of
    // comparisons below, so that check covers presence as well as order.
    const qsizetype fonts = document.indexOf(QStringLiteral("<office:font-face-decls"));
    const qsizetype styles = document.indexOf(QStringLiteral("<office:styles"));
    const qsizetype automatic = document.indexOf(QStringLiteral("<office:automatic-styles"));
    const qsizetype bodyStart = document.indexOf(QStringLiteral("<office:body"));
    EXPECT_TRUE(fonts > 0 && fonts < styles && styles < automatic && automatic < bodyStart);
}

// A top-level entry whose value is a dictionary becomes a config-item-set named with the "qv:"
// prefix; an entry of another kind is passed over. Inside a set, a plain value becomes a
// config-item, a nested dictionary a map-named, an array in it a map-indexed, and each dictionary
// of the array a map-entry.
TEST_F(ODFWriterTest, SettingsBecomeConfigItems)
{
    append(QStringLiteral("x"));
    qv::ValueDictionary attributes = documentAttributes();
    attributes.insert(QVSettingsDocumentAttribute,
        qv::ValueDictionary {
            { QStringLiteral("documentSettings"),
                qv::ValueDictionary { { QStringLiteral("isScreenplay"), true }, { QStringLiteral("zoom"), 1.5 }, { QStringLiteral("count"), 3 },
                    { QStringLiteral("big"), qint64(1) << 40 }, { QStringLiteral("title"), QStringLiteral("A & B") },
                    { QStringLiteral("when"), QDateTime::currentDateTimeUtc() },
                    { QStringLiteral("completions"),
                        qv::ValueDictionary { { QStringLiteral("times"),
                            qv::ValueArray { qv::ValueDictionary { { QStringLiteral("stringValue"), QStringLiteral("DAY") } } } } } } } },
            { QStringLiteral("ignored"), QStringLiteral("not a set") },
        });
    const QString document = lines(write(attributes)).join(QString());
    EXPECT_TRUE(document.contains(QStringLiteral("<office:settings><config:config-item-set config:name=\"qv:documentSettings\">")));
    EXPECT_FALSE(document.contains(QStringLiteral("qv:ignored")));
    // Each item is looked for by itself, so the order of the items in the set is left open. The
    // number "big" is 1 shifted left by 40, 1099511627776, too large for an int; the double is
    // written with six decimals; the date has no config type and leaves an item with only its
    // name.
    for (const char* item : { "<config:config-item config:name=\"isScreenplay\" config:type=\"boolean\">true</config:config-item>",
             "<config:config-item config:name=\"zoom\" config:type=\"double\">1.500000</config:config-item>",
             "<config:config-item config:name=\"count\" config:type=\"int\">3</config:config-item>",
             "<config:config-item config:name=\"big\" config:type=\"long\">1099511627776</config:config-item>",
             "<config:config-item config:name=\"title\" config:type=\"string\">A &amp; B</config:config-item>",
             "<config:config-item config:name=\"when\"/>",
             "<config:config-item-map-named config:name=\"completions\"><config:config-item-map-indexed config:name=\"times\">"
             "<config:config-item-map-entry><config:config-item config:name=\"stringValue\" config:type=\"string\">DAY</config:config-item>"
             "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-map-named>" })
        EXPECT_TRUE(document.contains(QString::fromUtf8(item))) << item;

    // Only values that are not sets: an empty settings element.
    attributes.insert(QVSettingsDocumentAttribute, qv::ValueDictionary { { QStringLiteral("flag"), true } });
    // No joining of lines is needed here, because the empty element stands on one line by itself.
    EXPECT_TRUE(write(attributes).contains(QStringLiteral("<office:settings/>")));
}

TEST_F(ODFWriterTest, ConfigTypesComeFromTheNumbersTypeNotItsValue)
{
    // The number 3 is given once as a plain int and once as a qint64. The values are equal, so the
    // differing types "int" and "long" can only come from the type each was stored with; likewise
    // 2.0 stays a double although it is whole.
    append(QStringLiteral("x"));
    qv::ValueDictionary attributes = documentAttributes();
    attributes.insert(QVSettingsDocumentAttribute,
        qv::ValueDictionary { { QStringLiteral("documentSettings"),
            qv::ValueDictionary { { QStringLiteral("small"), short(-3) }, { QStringLiteral("wide"), qint64(3) },
                { QStringLiteral("plain"), 3 }, { QStringLiteral("ratio"), 0.5f }, { QStringLiteral("whole"), 2.0 } } } });
    const QString document = lines(write(attributes)).join(QString());
    for (const char* item : { "<config:config-item config:name=\"small\" config:type=\"short\">-3</config:config-item>",
             "<config:config-item config:name=\"wide\" config:type=\"long\">3</config:config-item>",
             "<config:config-item config:name=\"plain\" config:type=\"int\">3</config:config-item>",
             "<config:config-item config:name=\"whole\" config:type=\"double\">2.000000</config:config-item>",
             // A float has no config type of its own: the item keeps only its name.
             "<config:config-item config:name=\"ratio\"/>" })
        EXPECT_TRUE(document.contains(QString::fromUtf8(item))) << item;
}

// Covers an outline entry over a heading paragraph, which gives a text:h with its level and
// identifier, and one over body text, which leaves the text:p as it is and puts a user-index-mark
// with the entry's title at its start.
TEST_F(ODFWriterTest, HeadingsAndOutlineEntries)
{
    const qv::Range title = append(QStringLiteral("Title"), style("Heading 1"));
    const qv::Range plain = append(QStringLiteral("Scene text"));
    const qv::Range later = append(QStringLiteral("More text"));
    auto heading = qv::make<QVOutline>(title, 1);
    heading->setIdentifier(QStringLiteral("idHEADING"));
    addAttribute(QVOutlineElementAttributeName, heading, title);
    auto entry = qv::make<QVOutline>(plain, 10);
    entry->setIdentifier(QStringLiteral("idPLAIN"));
    entry->setTitle(QStringLiteral("The scene"));
    addAttribute(QVOutlineElementAttributeName, entry, plain);
    // An entry that starts inside its paragraph is not written.
    auto inside = qv::make<QVOutline>(qv::Range(later.location + 2, 3), 10);
    inside->setIdentifier(QStringLiteral("idINSIDE"));
    // The attribute starts with the paragraph while the entry's own range starts two characters
    // later. Leaving this entry out therefore depends on the range the entry holds, not on where
    // the attribute run begins.
    addAttribute(QVOutlineElementAttributeName, inside, qv::Range(later.location, 4));

    const QString written = body(write());
    // A space in a style's name is written as its hexadecimal code between underscores, so
    // "Heading 1" is referred to as "Heading_20_1" and "Body Text" as "Body_20_Text".
    EXPECT_TRUE(written.contains(QStringLiteral("<text:h text:outline-level=\"1\" text:style-name=\"Heading_20_1\" text:id=\"idHEADING\">Title</text:h>")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral(
        "<text:p text:style-name=\"Body_20_Text\"><text:user-index-mark qv:id=\"idPLAIN\" text:string-value=\"The scene\" text:index-name=\"story-outline\"/>Scene text</text:p>")))
        << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("idINSIDE")));
}

// List membership comes from the text lists in the paragraph record, while the marker is also
// present in the text between two tabs. The writer has to drop those characters, or a reader would
// show the bullet twice: once from the list style and once from the text.
TEST_F(ODFWriterTest, BulletItemsMakeOneListWithoutTheirMarkers)
{
    auto list = qv::TextList::create(QStringLiteral("{disc}"));
    auto nested = qv::TextList::create(QStringLiteral("{hyphen}"));
    const QString bullet = list->markerForItemNumber(1);
    // Makes the change that append applies to a paragraph's attributes. The inner function holds
    // its own copy of the lists, so it does not depend on how long the argument lives.
    auto inList = [&](const qv::TextListList& lists) {
        return [lists](qv::ValueDictionary& attributes) { changeRecord(attributes, [&](qv::MutableParagraphStyle& r) { r.setTextLists(lists); }); };
    };
    append(QStringLiteral("Before"));
    append(u'\t' + bullet + u'\t' + QStringLiteral("one"), style("Body Text"), inList({ list }));
    // The depth is the number of lists in the record: this paragraph names the outer list and then
    // the nested one, which puts it at level 2.
    append(u'\t' + nested->markerForItemNumber(1) + u'\t' + QStringLiteral("deeper"), style("Body Text"), inList({ list, nested }));
    append(u'\t' + bullet + u'\t' + QStringLiteral("two"), style("Body Text"), inList({ list }));
    append(QStringLiteral("After"));

    const QString document = write();
    const QString written = body(document);
    // The automatic list style describes both levels, in level order.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<text:list-style style:name=\"L1\">\\s*<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"%1\"/>"
                                                  "\\s*<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"%2\"/>")
                                       .arg(bullet, nested->markerForItemNumber(1)))
                    .match(document)
                    .hasMatch());
    // All three items must fall in a single outer list, so the nested list may not end it: "two"
    // goes on in L1 after "deeper". The nested list stands as a child of the outer list between
    // its items, without a style name of its own, and the paragraphs before and after stay
    // outside.
    const QRegularExpression pattern(QStringLiteral(
        "<text:p text:style-name=\"[^\"]+\">Before</text:p>"
        "<text:list text:style-name=\"L1\">"
        "<text:list-item><text:p text:style-name=\"[^\"]+\">one</text:p></text:list-item>"
        "<text:list><text:list-item><text:p text:style-name=\"[^\"]+\">deeper</text:p></text:list-item></text:list>"
        "<text:list-item><text:p text:style-name=\"[^\"]+\">two</text:p></text:list-item>"
        "</text:list>"
        "<text:p text:style-name=\"[^\"]+\">After</text:p>"));
    EXPECT_TRUE(pattern.match(written).hasMatch()) << written.toStdString();
}

// Three cases: a double space, where the first stays a character and the second becomes an
// element; a paragraph of nothing but spaces, where all three become one counted element in a
// span; and a bold word, which gets the first automatic text style.
TEST_F(ODFWriterTest, WhiteSpaceRunsAndCharacterStyles)
{
    append(QStringLiteral("a  b"));
    append(QStringLiteral("   "));
    const qv::Range bold = append(QStringLiteral("plain bold"));
    // "plain " is six characters long, so the four from there are the word "bold". Only that run
    // differs from the paragraph's style, which is why "plain " is expected without a span.
    text->addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*qv::Font::userFontOfSize(12), qv::FontTrait::Bold),
        qv::Range(bold.location + 6, 4));
    const QString document = write();
    const QString written = body(document);
    EXPECT_TRUE(written.contains(QStringLiteral(">a <text:s/>b</text:p>"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("\"><text:span><text:s text:c=\"3\"/></text:span></text:p>"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral(">plain <text:span text:style-name=\"T1\">bold</text:span></text:p>"))) << written.toStdString();
    EXPECT_TRUE(lines(document).join(QString()).contains(QStringLiteral(
        "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>")));
}

// What a reader of the format would fold is written in element form: tabs, line breaks, and spaces
// after the first of a row or where even the first would fold (at a paragraph's start, after white
// space). Elements standing for characters count as text: their paragraph stays on one line.
TEST_F(ODFWriterTest, TabsLineBreaksAndFoldedSpacesAreWrittenAsElements)
{
    // In the sixth case the space after the tab becomes an element although it stands alone, as it
    // follows white space; the two after the line break are both counted for the same reason.
    // Paragraphs of white space only are wrapped in a span. No-break spaces stay characters, and
    // the ordinary space between two of them does not fold.
    const struct {
        const char16_t* paragraph;
        const char* written;
    } cases[] = {
        { u"Name:\tMara", "Name:<text:tab/>Mara" },
        { u"one two", "one two" },
        { u"two   three", "two <text:s text:c=\"2\"/>three" },
        { u" lead", "<text:s/>lead" },
        { u"line\u2028next", "line<text:line-break/>next" },
        { u"a\t b\u2028  c", "a<text:tab/><text:s/>b<text:line-break/><text:s text:c=\"2\"/>c" },
        { u"end  ", "end <text:s/>" },
        { u"\t\t", "<text:span><text:tab/><text:tab/></text:span>" },
        { u"\u00a0 \u00a0", "<text:span>\u00a0 \u00a0</text:span>" },
    };
    for (const auto& testCase : cases)
        append(QString::fromUtf16(testCase.paragraph));
    const QString document = write();
    const QStringList paragraphs = body(document).split(QStringLiteral("</text:p>"));
    // What follows the last closing tag is one more piece of the split, so there may be more
    // pieces than cases; fewer would make the indexing below run past the end.
    ASSERT_GE(paragraphs.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The first '>' ends the paragraph's opening tag, so the comparison leaves out the style
        // name and starts with the content. Piece i belongs to case i because each case was
        // appended as one paragraph.
        const QString paragraph = paragraphs[qsizetype(i)];
        EXPECT_EQ(paragraph.mid(paragraph.indexOf(u'>') + 1), QString::fromUtf8(cases[i].written)) << i;
    }
}

// The same forms wherever the white space falls in a longer paragraph: after and before runs of plain
// letters of every length, so that it meets every place in the blocks plain text is passed over in.
TEST_F(ODFWriterTest, FoldedWhiteSpaceIsWrittenAsElementsWhereverItFalls)
{
    // A middle part must not start with a space: with no letters before it that space would open
    // the paragraph and become an element, while after a letter it would stay a character, so one
    // expected form could not serve all positions.
    const struct {
        const char16_t* middle;
        const char* written;
    } cases[] = {
        { u"Name:\tMara", "Name:<text:tab/>Mara" },
        { u"two   three", "two <text:s text:c=\"2\"/>three" },
        { u"line\u2028next", "line<text:line-break/>next" },
        { u"a\t b\u2028  c", "a<text:tab/><text:s/>b<text:line-break/><text:s text:c=\"2\"/>c" },
        { u"end  ", "end <text:s/>" },
        { u"x y z  w", "x y z <text:s/>w" },
        { u"a\u00a0 b  c", "a\u00a0 b <text:s/>c" },
    };
    const QString letters = QStringLiteral("abcdefghijklmnopq");
    QStringList expected;
    for (const auto& testCase : cases) {
        // Seven middles with 17 lengths before and 6 after give 714 paragraphs in one document.
        // With before at 3 and after at 1, the letters around the middle are "abc" and "q".
        for (qsizetype before = 0; before <= 16; ++before) {
            for (qsizetype after : { 0, 1, 7, 8, 9, 16 }) {
                append(letters.left(before) + QString::fromUtf16(testCase.middle) + letters.right(after));
                // Recorded in the same step as the paragraph is appended; the comparison below
                // pairs the two by index alone.
                expected << letters.left(before) + QString::fromUtf8(testCase.written) + letters.right(after);
            }
        }
    }
    const QString document = write();
    const QStringList paragraphs = body(document).split(QStringLiteral("</text:p>"));
    ASSERT_GE(paragraphs.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString paragraph = paragraphs[i];
        EXPECT_EQ(paragraph.mid(paragraph.indexOf(u'>') + 1), expected[i]) << i;
    }
}

// A text storage, whose runs the writer walks in the storage's contents, is written as a plain copy of its
// text is (read through the storage's own look-ups), and again so after an edit between two writes.
TEST_F(ODFWriterTest, AStorageIsWrittenAsACopyOfItsText)
{
    const qv::Ref<qv::Font> bold = qv::FontManager::sharedFontManager().convertFontToHaveTrait(*qv::Font::userFontOfSize(12), qv::FontTrait::Bold);
    for (int i = 0; i < 300; ++i) {
        // The offset of the bold run includes the number of digits in i, so that it falls at the
        // same place in the sentence for 7 and for 299. With the tab and the double space, each
        // paragraph holds several runs and both kinds of folded white space.
        const qv::Range paragraph = append(QStringLiteral("Paragraph %1 has\ta bold word and  two spaces").arg(i));
        addAttribute(qv::FontAttributeName, bold, qv::Range(paragraph.location + 16 + QString::number(i).size(), 4));
    }
    auto storage = QVStyledTextStorage::create();
    // Replacing the empty range of a new storage inserts the whole text with its attributes.
    storage->replaceCharactersInRange(qv::Range(0, 0), *text);
    // Writes without the fixture's checks and gives an empty array on failure. The caller must
    // test for that before it compares, since two failed writes would otherwise count as equal.
    auto written = [&](const qv::AttributedString& string) {
        QVOpenDocExporter2 writer;
        qv::Result<QByteArray> data = writer.ODFFromAttributedString(string, qv::Range(0, string.length()), documentAttributes());
        return data ? *data : QByteArray();
    };
    // The first round compares the storage as filled, the second after the edit made at the end of
    // the first. A writer that kept anything about the storage's runs from the earlier write would
    // differ from the fresh copy in the second round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QByteArray stored = written(*storage);
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored, written(*qv::make<qv::AttributedString>(*storage)));
        // Takes 900 characters out across many paragraphs and puts seven in, so the runs behind
        // the edit move by 893 places; the attribute added next splits or joins runs without
        // changing the length.
        storage->replaceCharactersInRange(qv::Range(40, 900), QStringLiteral("an edit"));
        storage->addAttribute(qv::FontAttributeName, bold, qv::Range(2000, 300));
    }
}

// A comment over a range is written in three parts: a start mark, an end mark, and right behind
// the end mark the annotation, which names the same identifier. The date and the comment's text
// are children of the annotation.
TEST_F(ODFWriterTest, CommentOverTextGivesReferenceMarksAndTheAnnotation)
{
    const qv::Range paragraph = append(QStringLiteral("xabcx"));
    auto comment = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("idNOTE"), qv::Range(1, 3));
    comment->setTextMarkerType(QXTextMarker::Comment);
    comment->setTextMarkerLocation(QXTextMarker::CoversRange);
    comment->setRepresentedObject(QStringLiteral("Check this"));
    // A time zone eight hours behind UTC makes the offset part of the test: 14:22:10 there is
    // 22:22:10 in UTC, the instant the parsed date is compared with further down.
    comment->setDate(QDateTime(QDate(2014, 3, 5), QTime(14, 22, 10), QTimeZone(-8 * 3600)));
    addAttribute(QXTextMarkerAttributeName, comment, qv::Range(paragraph.location + 1, 3));

    // Thai settings can bring Buddhist years, 2557 for 2014, or Thai digits into a formatted date.
    // Only the write runs under this locale, and the default is set back before any check can
    // leave the test.
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    const QString written = body(write());
    QLocale::setDefault(QLocale::c());
    const QRegularExpression pattern(QStringLiteral(
        "x<text:reference-mark-start text:name=\"idNOTE\"/>abc<text:reference-mark-end text:name=\"idNOTE\"/>"
        "<office:annotation qv:annotation-reference=\"idNOTE\"><dc:date>([^<]+)</dc:date>"
        "<text:p text:style-name=\"P\\d+\">Check this</text:p></office:annotation>x</text:p>"));
    const QRegularExpressionMatch match = pattern.match(written);
    // Must stop the test on a failure, because the captured date is read below.
    ASSERT_TRUE(match.hasMatch()) << written.toStdString();
    // A fixed form with Gregorian digits, whatever the user's locale; it names the same instant.
    auto formatter = qv::DateFormatter::create(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ"));
    ASSERT_TRUE(formatter);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d{4}$")).match(match.captured(1)).hasMatch());
    // The written offset may be any that fits the instant, so the text is parsed and compared as a
    // UTC time instead of letter by letter.
    EXPECT_EQ(formatter->dateFromString(match.captured(1)), comment->date().toUTC());
    EXPECT_EQ(comment->range(), qv::Range(paragraph.location + 1, 3));
}

// A marker whose range reaches over the last separator has no following character at which it
// could be closed. Its marks must still come before the end of office:text, or the document would
// break off an open bookmark.
TEST_F(ODFWriterTest, MarkersStillOpenAtTheEndCloseInsideTheTextElement)
{
    const qv::Range paragraph = append(QStringLiteral("end"));
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("idMARK"), qv::Range(0, 4));
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    bookmark->setTextMarkerLocation(QXTextMarker::IconAfter);
    // Over the last character and the separator: still open when the last paragraph ends.
    addAttribute(QXTextMarkerAttributeName, bookmark, qv::Range(paragraph.location + 2, 2));
    const QString written = body(write());
    // body() stops at the closing office:text tag, so a match at its end shows that the marks lie
    // inside that element and behind the last paragraph. With IconAfter the start mark, too, is
    // written at the end of the range and not before the "d".
    EXPECT_TRUE(written.endsWith(QStringLiteral("</text:p><text:bookmark-start text:name=\"idMARK\"/><text:bookmark-end text:name=\"idMARK\"/>")))
        << written.toStdString();
}

TEST_F(ODFWriterTest, PointBookmarkBeforeItsCharacter)
{
    const qv::Range paragraph = append(QStringLiteral("ab"));
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("idP"), qv::Range(0, 0));
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    bookmark->setTextMarkerLocation(QXTextMarker::IconBefore);
    // The attribute covers the "b", and with IconBefore both marks come ahead of it. In this case
    // the opening mark is a text:bookmark, not a text:bookmark-start.
    addAttribute(QXTextMarkerAttributeName, bookmark, qv::Range(paragraph.location + 1, 1));
    EXPECT_TRUE(body(write()).contains(QStringLiteral("a<text:bookmark text:name=\"idP\"/><text:bookmark-end text:name=\"idP\"/>b")));
}

// Two pictures with different resources share the graphic style fr1, because their style
// properties are equal. The frame takes its size from the image, in pixels, and the link is
// written relative to the document's base URL.
TEST_F(ODFWriterTest, ImagesAreFramesOfOneGraphicStyle)
{
    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    auto appendImage = [&](const QString& resource) {
        auto cell = QXResizableTextAttachmentCell::initImageCell(image);
        cell->setResourceIdentifier(resource);
        auto attachment = qv::TextAttachment::create();
        attachment->setAttachmentCell(cell);
        // U+FFFC is the character that stands for an attachment in the text. The attribute goes on
        // that one character and not on the paragraph separator.
        const qv::Range paragraph = append(QString(QChar(0xFFFC)));
        addAttribute(qv::AttachmentAttributeName, attachment, qv::Range(paragraph.location, 1));
    };
    appendImage(QStringLiteral("file:///project/Images/cat.png"));
    appendImage(QStringLiteral("file:///project/Images/dog.png"));
    // This attachment has neither cell nor file. Its placeholder must vanish too, which is why the
    // expected text is "xy" with nothing between the letters.
    const qv::Range bare = append(QStringLiteral("x\uFFFCy"));
    addAttribute(qv::AttachmentAttributeName, qv::TextAttachment::create(), qv::Range(bare.location + 1, 1));

    // The local variable hides the fixture's method of the same name, so the call needs this->.
    qv::ValueDictionary documentAttributes = this->documentAttributes();
    // From the folder Texts, the picture in the sibling folder Images is one step up and down
    // again: "../Images/cat.png".
    documentAttributes.insert(NSBaseURLDocumentOption, QUrl(QStringLiteral("file:///project/Texts/")));
    const QString document = write(documentAttributes);
    const QString written = body(document);
    EXPECT_TRUE(written.contains(QStringLiteral(
        "<draw:frame draw:style-name=\"fr1\" draw:name=\"fr1\" text:anchor-type=\"as-char\" svg:width=\"320px\" svg:height=\"200px\" draw:z-index=\"0\">"
        "<draw:image xlink:href=\"../Images/cat.png\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")))
        << written.toStdString();
    // Counted in the body only, so the style's own definition does not add to the two frames.
    EXPECT_EQ(written.count(QStringLiteral("draw:style-name=\"fr1\"")), 2);
    // An attachment without resource or file writes nothing.
    EXPECT_TRUE(written.contains(QStringLiteral(">xy</text:p>")));
    EXPECT_TRUE(lines(document).join(QString()).contains(QStringLiteral(
        "<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties style:vertical-pos=\"top\" style:vertical-rel=\"baseline\"/></style:style>")));
}

// Automatic paragraph styles are numbered in the order they are first needed. The default
// paragraph takes P1, the unchanged body paragraph needs none and names its own style, the spaced
// one takes P2 and the exact one P3; the last has the same values as the second of these and gets
// P2 again.
TEST_F(ODFWriterTest, AutomaticParagraphStylesAndTheirValues)
{
    append(QStringLiteral("default"), sheet->defaultParagraphStyle());
    append(QStringLiteral("body"));
    append(QStringLiteral("spaced"), style("Body Text"), [](qv::ValueDictionary& a) {
        changeRecord(a, [](qv::MutableParagraphStyle& r) { r.setLineHeightMultiple(1.5); });
    });
    append(QStringLiteral("exact"), style("Body Text"), [](qv::ValueDictionary& a) {
        // Equal minimum and maximum heights with no multiple are a fixed line height, written in
        // points as "12pt"; the multiple 1.5 of the paragraph before is written as the percentage
        // "150%".
        changeRecord(a, [](qv::MutableParagraphStyle& r) { r.setMinimumLineHeight(12); r.setMaximumLineHeight(12); r.setLineHeightMultiple(0); });
    });
    append(QStringLiteral("spaced again"), style("Body Text"), [](qv::ValueDictionary& a) {
        changeRecord(a, [](qv::MutableParagraphStyle& r) { r.setLineHeightMultiple(1.5); });
    });
    const QString document = write();
    const QString written = body(document);
    const QString all = lines(document).join(QString());
    EXPECT_TRUE(written.contains(QStringLiteral("<text:p text:style-name=\"P1\">default</text:p>"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<text:p text:style-name=\"Body_20_Text\">body</text:p>")));
    EXPECT_TRUE(written.contains(QStringLiteral("<text:p text:style-name=\"P2\">spaced</text:p>")));
    EXPECT_TRUE(written.contains(QStringLiteral("<text:p text:style-name=\"P3\">exact</text:p>")));
    EXPECT_TRUE(written.contains(QStringLiteral("<text:p text:style-name=\"P2\">spaced again</text:p>")));
    // The expected string ends with the opening tag of the properties, so whatever children they
    // have, such as tab stops, does not matter here.
    EXPECT_TRUE(all.contains(QStringLiteral(
        "<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"Body_20_Text\"><style:paragraph-properties fo:line-height=\"150%\">")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("<style:style style:name=\"P3\" style:family=\"paragraph\" style:parent-style-name=\"Body_20_Text\"><style:paragraph-properties fo:line-height=\"12pt\">")));
    // The styles' records have no tab stops, which differs from the platform's default stops.
    EXPECT_TRUE(all.contains(QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties><style:tab-stops/></style:paragraph-properties></style:style>")));
    // A fourth style would mean that the last paragraph was not matched with the earlier one of
    // equal values.
    EXPECT_FALSE(all.contains(QStringLiteral("style:name=\"P4\"")));
}

// Runs and paragraphs are given their styles by the values they hold: equal fonts, colours and
// records that are separate objects get the very styles shared ones get, also when runs of other
// styles come between them.
TEST_F(ODFWriterTest, EqualValuesInSeparateObjectsGetTheSameStyles)
{
    // Writes the same six paragraphs twice over, once with one font, colour and record object used
    // throughout and once with values asked for anew in each paragraph. It starts from a fresh
    // text each time, so the two documents can be compared whole.
    auto writeText = [&](bool shared) {
        text = qv::make<qv::MutableAttributedString>();
        const qv::Ref<qv::Font> base = qv::Font::userFontOfSize(12);
        const qv::Ref<qv::Font> sharedBold = qv::FontManager::sharedFontManager().convertFontToHaveTrait(*base, qv::FontTrait::Bold);
        const qv::Ref<qv::Color> sharedRed = qv::Color::colorWithDeviceRed(0.8, 0.1, 0.1);
        std::optional<qv::ValueDictionary> indented;
        for (int p = 0; p < 6; ++p) {
            const qv::Range paragraph = append(QStringLiteral("one two three four five"), style("Body Text"), [&](qv::ValueDictionary& a) {
                // Even paragraphs keep the plain Body Text record, so the indented ones never
                // stand next to each other and their style has to be found again after another has
                // been used.
                if (p % 2 == 0)
                    return;
                // The first indented paragraph, p = 1, has nothing to share yet and makes the
                // dictionary; p = 3 and p = 5 then take the very same one. When nothing is shared,
                // each goes on to make its own record.
                if (shared && indented) {
                    a = *indented;
                    return;
                }
                changeRecord(a, [](qv::MutableParagraphStyle& r) { r.setHeadIndent(18); });
                indented = a;
            });
            const qv::Ref<qv::Font> bold = shared ? sharedBold : qv::FontManager::sharedFontManager().convertFontToHaveTrait(*qv::Font::userFontOfSize(12), qv::FontTrait::Bold);
            const qv::Ref<qv::Color> red = shared ? sharedRed : qv::Color::colorWithDeviceRed(0.8, 0.1, 0.1);
            // In "one two three four five" the word "two" is at 4 and "four" at 14. The plain "
            // three " between them separates the bold run from the red one.
            addAttribute(qv::FontAttributeName, bold, qv::Range(paragraph.location + 4, 3));
            addAttribute(qv::ForegroundColorAttributeName, red, qv::Range(paragraph.location + 14, 4));
        }
        return write();
    };
    const QString shared = writeText(true);
    const QString separate = writeText(false);
    EXPECT_EQ(separate, shared);
    const QString written = body(separate);
    // Six paragraphs with the same two spans: bold is met first and is T1, red is T2. The
    // paragraph styles divide evenly, three indented ones as P1 and three plain ones.
    EXPECT_EQ(written.count(QStringLiteral("one <text:span text:style-name=\"T1\">two</text:span> three <text:span text:style-name=\"T2\">four</text:span> five")), 6)
        << written.toStdString();
    EXPECT_EQ(written.count(QStringLiteral("<text:p text:style-name=\"P1\">")), 3) << written.toStdString();
    EXPECT_EQ(written.count(QStringLiteral("<text:p text:style-name=\"Body_20_Text\">")), 3);
    const QString all = lines(separate).join(QString());
    EXPECT_FALSE(all.contains(QStringLiteral("style:name=\"T3\""))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("style:name=\"P2\"")));
}

TEST_F(ODFWriterTest, MasterPagesNameTheirLayouts)
{
    append(QStringLiteral("Body"));
    // The layout gets no name here. The write gives it "pm1" and leaves that name on the object,
    // which the check on layout->name() reads back.
    auto layout = qv::make<QVPageLayout>();
    layout->setPageSize(QSizeF(612, 792));
    auto standard = qv::make<QVMasterPage>(layout);
    standard->setName(QStringLiteral("Standard"));
    // The header text ends with a separator, and the expected header holds a single paragraph: the
    // final separator does not open an empty one.
    standard->setHeader(qv::AttributedString::create(QStringLiteral("Running head\n"), style("Body Text").attributes()));
    auto other = qv::make<QVMasterPage>(layout);
    other->setName(QStringLiteral("Other"));
    qv::ValueDictionary attributes = documentAttributes();
    attributes.insert(QVMasterPagesKey, qv::ValueDictionary { { QStringLiteral("Standard"), standard }, { QStringLiteral("Other"), other } });

    const QString all = lines(write(attributes)).join(QString());
    EXPECT_EQ(layout->name(), QStringLiteral("pm1"));
    // Both master pages use the one layout object, which must be defined once and referred to by
    // name.
    EXPECT_EQ(all.count(QStringLiteral("<style:page-layout style:name=\"pm1\">")), 1);
    EXPECT_TRUE(all.contains(QStringLiteral("<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header>"
                                            "<text:p text:style-name=\"Body_20_Text\">Running head</text:p></style:header></style:master-page>")))
        << all.toStdString();

    // Two different layouts of one name cannot both be written.
    auto clash = qv::make<QVPageLayout>();
    clash->setName(QStringLiteral("pm1"));
    // The dictionary refers to the same master page object, so the changed layout reaches the next
    // write without inserting it again. Now "Standard" and "Other" have separate layouts that both
    // claim "pm1", and the write must fail instead of letting one stand for both.
    other->setPageLayout(clash);
    QVOpenDocExporter2 writer;
    auto failed = writer.ODFFromAttributedString(*text, qv::Range(0, text->length()), attributes);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().localizedFailureReason().contains(QStringLiteral("Internal error")));

    // An empty dictionary is not the same as no entry: here the element is written empty, whereas
    // a document without the key has no office:master-styles at all.
    attributes.insert(QVMasterPagesKey, qv::ValueDictionary());
    EXPECT_TRUE(write(attributes).contains(QStringLiteral("<office:master-styles/>")));
}

TEST_F(ODFWriterTest, PageNumberFieldsAndLinks)
{
    // The digit "7" is at offset 5 and the word "see" at 10. The field's element takes the place
    // of the digit, so the number shown in the text is not written, while the link wraps its word
    // and keeps it.
    const qv::Range paragraph = append(QStringLiteral("Page 7 of see here"));
    auto field = qv::make<QVPageNumberField>();
    field->setPageAdjust(2);
    field->setNumFormat(QStringLiteral("i"));
    addAttribute(QVTextSpanAttributeName, field, qv::Range(paragraph.location + 5, 1));
    addAttribute(qv::LinkAttributeName, QUrl(QStringLiteral("https://example.com/a b")), qv::Range(paragraph.location + 10, 3));
    const QString written = body(write());
    // The space in the address comes out as "%20", and the link covers its word without a span.
    EXPECT_TRUE(written.contains(QStringLiteral(
        "Page <text:page-number text:page-adjust=\"2\" style:num-format=\"i\"/> of <text:a xlink:type=\"simple\" xlink:href=\"https://example.com/a%20b\">see</text:a> here")))
        << written.toStdString();
}

// Input that cannot be written as it stands must cost no words and must not make the write fail:
// the bad link is dropped and its text kept, the marker is given an identifier, and the list style
// is written although no paragraph uses it.
TEST_F(ODFWriterTest, TextsNeverBecomeUnsavable)
{
    // A link that is not a URL, a marker without identifier, a named numbered list style.
    const qv::Range paragraph = append(QStringLiteral("keep these words"));
    addAttribute(qv::LinkAttributeName, QStringLiteral("http://bad host/%zz"), qv::Range(paragraph.location, 4));
    auto comment = QXTextMarker::textMarkerWithIdentifier(QString(), qv::Range(0, 0));
    comment->setTextMarkerType(QXTextMarker::Comment);
    comment->setTextMarkerLocation(QXTextMarker::CoversRange);
    // The marker covers "these" at 5. The space at 4 is left as a run of its own between the
    // link's run and the marker's, and a run of nothing but white space is written in a span,
    // hence the odd "<text:span> </text:span>" below.
    addAttribute(QXTextMarkerAttributeName, comment, qv::Range(paragraph.location + 5, 5));
    auto numbered = qv::make<QVListStyle>();
    numbered->setStyleName(QStringLiteral("Numbered"));
    auto level = qv::make<QVListNumberLevelStyle>();
    level->setLevel(1);
    level->setNumFormat(QStringLiteral("1"));
    level->setNumSuffix(QStringLiteral("."));
    numbered->addListLevelStyle(level);
    sheet->addListStyle(numbered);

    const QString document = write();
    const QString written = body(document);
    EXPECT_TRUE(written.contains(QStringLiteral(">keep<text:span> </text:span><text:reference-mark-start"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("/>these<text:reference-mark-end")));
    EXPECT_TRUE(written.contains(QStringLiteral("/> words</text:p>")));
    EXPECT_FALSE(written.contains(QStringLiteral("<text:a")));
    // The identifier made during the write is stored in the marker itself. The marks in the text
    // are then compared with it, so object and document agree on the name.
    ASSERT_FALSE(comment->identifier().isEmpty());
    EXPECT_TRUE(comment->identifier().startsWith(QStringLiteral("id")));
    EXPECT_TRUE(written.contains(QStringLiteral("<text:reference-mark-start text:name=\"%1\"/>").arg(comment->identifier())));
    EXPECT_TRUE(lines(document).join(QString()).contains(QStringLiteral(
        "<text:list-style style:name=\"Numbered\"><text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" style:num-format=\"1\"/></text:list-style>")));
}

// Writing changes the stylesheet it is given: the font table is filled again with the fonts in
// use, so a font that no style names is gone from the table as well as from the document.
TEST_F(ODFWriterTest, TheFontTableIsRebuiltFromTheStyles)
{
    append(QStringLiteral("x"));
    auto unused = QVFont::font();
    unused->setFontName(QStringLiteral("Unused-Regular"));
    // The sheet may come without a font table, and one is needed to hold the unused font.
    if (!sheet->fontTable())
        sheet->setFontTable(qv::make<QVFontTable>());
    sheet->fontTable()->addFont(unused);
    const QString document = write();
    EXPECT_FALSE(document.contains(QStringLiteral("Unused-Regular")));
    EXPECT_FALSE(sheet->fontTable()->fontForName(QStringLiteral("Unused-Regular")));
    const QString userFont = qv::Font::userFontOfSize(12)->fontName();
    // The attributes after the name are left open, as they depend on the font installed as the
    // user font.
    EXPECT_TRUE(document.contains(QStringLiteral("<style:font-face style:name=\"%1\"").arg(userFont)));
}

TEST_F(ODFWriterTest, AWriteFailureIsAnError)
{
    append(QStringLiteral("x"));
    // The folder does not exist, so the file cannot be created; the failure must come back as a
    // result that tests false.
    auto result = QVOpenDocExporter2::writeODFToFile(QDir::tempPath() + QStringLiteral("/no/such/folder/text.fodt"), *text,
        qv::Range(0, text->length()), documentAttributes());
    EXPECT_FALSE(result);
    QVOpenDocExporter2 writer;
    // The text is "x" and its separator, two characters, so a range from 1 with length 5 reaches
    // past the end and is refused.
    EXPECT_FALSE(writer.ODFFromAttributedString(*text, qv::Range(1, 5), documentAttributes()));
}

namespace {

// The plain text LibreOffice makes of a written document (its UTF-8 text export), or nothing when it
// fails (reported).
std::optional<QString> convertedByLibreOffice(const QString& document)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sample.fodt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return std::nullopt;
    }
    file.write(document.toUtf8());
    // Closing writes out what is still buffered, before the other process opens the file.
    file.close();
    QProcess office;
    office.setWorkingDirectory(folder.path());
    // The profile is placed in the temporary folder, which keeps the conversion apart from the
    // user's own settings and from an office already running. The result takes the base name of
    // the input, hence sample.txt below.
    office.start(soffice, { QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")), QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), folder.path(), path });
    // Waits up to three minutes, as a start with a new profile has to set that up first.
    if (!office.waitForFinished(180000)) {
        ADD_FAILURE() << "soffice did not finish";
        return std::nullopt;
    }
    // A failed conversion is noticed by its missing output file; the message then carries what
    // soffice wrote to its error stream.
    QFile converted(folder.filePath(QStringLiteral("sample.txt")));
    if (!converted.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << office.readAllStandardError().toStdString();
        return std::nullopt;
    }
    QString plain = QString::fromUtf8(converted.readAll());
    // A byte order mark at the start would make the first paragraph differ from the expected text.
    plain.remove(QChar(0xFEFF));
    return plain;
}

bool hasLibreOffice()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

} // namespace

// One document with a heading, two list items, a comment, a bookmark and a picture goes through
// LibreOffice. It must come back with the same paragraphs in the same order, so none of these
// elements may swallow text or split a paragraph.
TEST_F(ODFWriterTest, LibreOfficeReadsTheSameParagraphs)
{
    if (!hasLibreOffice())
        GTEST_SKIP() << "soffice is not installed";
    const qv::Range heading = append(QStringLiteral("Chapter One"), style("Heading 1"));
    auto entry = qv::make<QVOutline>(heading, 1);
    entry->setIdentifier(QStringLiteral("idCHAPTER"));
    addAttribute(QVOutlineElementAttributeName, entry, heading);
    auto list = qv::TextList::create(QStringLiteral("{disc}"));
    for (const char* item : { "first item", "second item" }) {
        append(u'\t' + list->markerForItemNumber(1) + u'\t' + QString::fromUtf8(item), style("Body Text"),
            [&](qv::ValueDictionary& a) { changeRecord(a, [&](qv::MutableParagraphStyle& r) { r.setTextLists({ list }); }); });
    }
    const qv::Range commented = append(QStringLiteral("A remark here."));
    auto comment = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("idC"), qv::Range(0, 0));
    comment->setTextMarkerType(QXTextMarker::Comment);
    comment->setRepresentedObject(QStringLiteral("Note text"));
    // Offset 2 with length 6 is the word "remark", so the annotation falls in the middle of the
    // sentence.
    addAttribute(QXTextMarkerAttributeName, comment, qv::Range(commented.location + 2, 6));
    const qv::Range marked = append(QStringLiteral("Marked line."));
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("idB"), qv::Range(0, 0));
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    addAttribute(QXTextMarkerAttributeName, bookmark, qv::Range(marked.location, 6));
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    auto cell = QXResizableTextAttachmentCell::initImageCell(image);
    cell->setResourceIdentifier(QStringLiteral("picture.png"));
    auto attachment = qv::TextAttachment::create();
    attachment->setAttachmentCell(cell);
    const qv::Range pictured = append(QStringLiteral("Image \uFFFC end"));
    // "Image " is six characters long, which puts the placeholder at offset 6.
    addAttribute(qv::AttachmentAttributeName, attachment, qv::Range(pictured.location + 6, 1));

    const std::optional<QString> converted = convertedByLibreOffice(write());
    ASSERT_TRUE(converted);
    const QString plain = *converted;
    QStringList paragraphs;
    // Empty lines are dropped and the rest trimmed, so that the paragraphs can be addressed by
    // number whatever blank lines or indentation the export adds.
    for (const QString& line : plain.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (!line.trimmed().isEmpty())
            paragraphs.append(line.trimmed());
    }
    ASSERT_GE(paragraphs.size(), 6) << plain.toStdString();
    EXPECT_EQ(paragraphs.at(0), QStringLiteral("Chapter One"));
    // Only the end is compared, since the export may put a bullet in front of a list item. For the
    // same kind of reason the commented paragraph is compared by its start and the one with the
    // picture by both its ends.
    EXPECT_TRUE(paragraphs.at(1).endsWith(QStringLiteral("first item")));
    EXPECT_TRUE(paragraphs.at(2).endsWith(QStringLiteral("second item")));
    EXPECT_TRUE(paragraphs.at(3).startsWith(QStringLiteral("A remark here.")));
    EXPECT_EQ(paragraphs.at(4), QStringLiteral("Marked line."));
    EXPECT_TRUE(paragraphs.at(5).startsWith(QStringLiteral("Image"))) << paragraphs.at(5).toStdString();
    EXPECT_TRUE(paragraphs.at(5).endsWith(QStringLiteral("end"))) << paragraphs.at(5).toStdString();
}

// LibreOffice folds white space as the format says: our tabs, rows of spaces and line breaks reach
// its text as they are in ours.
TEST_F(ODFWriterTest, LibreOfficeKeepsTabsSpacesAndLineBreaks)
{
    if (!hasLibreOffice())
        GTEST_SKIP() << "soffice is not installed";
    // A tab, inner rows of two and three spaces, spaces at the start of a paragraph with two tabs
    // further on, and a line break: the places where a reader folds or drops characters that are
    // not written as elements.
    append(QStringLiteral("Name:\tMara"));
    append(QStringLiteral("two   three  spaces"));
    append(QStringLiteral("    indented\t\ttwice"));
    append(QStringLiteral("line\u2028next"));
    const std::optional<QString> converted = convertedByLibreOffice(write());
    ASSERT_TRUE(converted);
    // The lines are neither trimmed nor filtered here, because the leading spaces are part of what
    // is tested.
    const QStringList lines = converted->split(QRegularExpression(QStringLiteral("\r?\n")));
    // Four paragraphs give five lines: the line break splits the last into "line" and "next".
    ASSERT_GE(lines.size(), 5) << converted->toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Name:\tMara"));
    EXPECT_EQ(lines.at(1), QStringLiteral("two   three  spaces"));
    EXPECT_EQ(lines.at(2), QStringLiteral("    indented\t\ttwice"));
    EXPECT_EQ(lines.at(3), QStringLiteral("line"));
    EXPECT_EQ(lines.at(4), QStringLiteral("next"));
}
