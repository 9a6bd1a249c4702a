// A text written and read back keeps what the file carries, and writing what was read gives the same
// bytes again.

#include "ODFWriterFixture.h"
#include "reader/ODFReaderTestSupport.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/attachments/QXTokenAttachmentCell.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/stylesheets/QVListBulletLevelStyle.h"
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/FontManager.h"
#include "platform/text/TextAttachment.h"

#include <QDir>
#include <QImage>
#include <QTimeZone>

namespace {

// The runs of one attribute as "start+length:description" items, for comparing texts by that attribute.
template<typename Describe>
QStringList runsOf(const qv::AttributedString& text, const QString& name, Describe describe)
{
    // Null values are left out, so a stretch without the attribute yields no item. Start and
    // length are part of each item, so comparing two lists checks where a run lies as well as what
    // it holds: a marker over four characters from offset 9 begins with "9+4:".
    QStringList runs;
    text.enumerateAttribute(name, qv::Range(0, text.length()), 0, [&](const qv::Value& value, qv::Range range, bool&) {
        if (!value.isNull())
            runs << QStringLiteral("%1+%2:%3").arg(range.location).arg(range.length).arg(describe(value));
    });
    return runs;
}

// The date is turned to UTC, so the same instant compares equal whatever offset it was read back
// with: 14:22:10 at eight hours behind UTC gives 22:22:10Z. Expects a value that holds a marker;
// runsOf has already dropped the null ones.
QString describeMarker(const qv::Value& value)
{
    auto* marker = value.object<QXTextMarker>();
    return QStringLiteral("%1 type %2 location %3 range %4 date %5 note %6")
        .arg(marker->identifier())
        .arg(marker->textMarkerType())
        .arg(marker->textMarkerLocation())
        .arg(marker->range().toString(), marker->date().toUTC().toString(Qt::ISODate), marker->representedObject().toString());
}

// Compares entries by content, since the entry read back is another object than the one written.
// The identifier counts too, even where a test set none of its own.
QString describeEntry(const qv::Value& value)
{
    auto* entry = value.object<QVOutline>();
    return QStringLiteral("%1 level %2 range %3 title %4").arg(entry->identifier()).arg(entry->level()).arg(entry->range().toString(), entry->title());
}

// A page number field is described by its two settings, so separate field objects compare equal
// when these agree. Other spans fall back to the value's debug text.
QString describeSpan(const qv::Value& value)
{
    if (auto* field = value.object<QVPageNumberField>())
        return QStringLiteral("page adjust %1 format %2").arg(field->pageAdjust()).arg(field->numFormat());
    return value.debugString();
}

// Compares styles by name, since the read text has style objects of its own. It also serves for a
// style's parent and next style, which may be absent and then give "none".
QString describeStyle(const qv::Value& value)
{
    auto* style = value.object<QVStyle>();
    return style ? style->styleName() : QStringLiteral("none");
}

} // namespace

// Adds the reading side to the writer fixture. A test fills text, calls expectRoundTrip, and then
// looks into readBack and readAttributes for what the general comparison does not cover.
// GoogleTest makes a new object for each test, so the folder and the results do not carry over.
class ODFRoundTripTest : public ODFWriterTest {
protected:
    // Holds the images a test saves; the folder and its files are removed when the test object is
    // destroyed.
    QTemporaryDir project;
    // The tests here do not create text.xml. The URL gives the document a place inside the project
    // folder, next to the images.
    QUrl baseURL() const { return QUrl::fromLocalFile(project.filePath(QStringLiteral("text.xml"))); }

    // Builds the dictionary anew at each call, so a test can call it again to get the expected
    // settings.
    qv::ValueDictionary fullAttributes()
    {
        qv::ValueDictionary attributes = documentAttributes();
        attributes.insert(NSBaseURLDocumentOption, baseURL());
        // Styles are named here by style name, in which _20_ stands for the space of the display
        // name: "Body_20_Text" is "Body Text". The first test looks for the tabStyle entry on the
        // read style itself as well as in the settings.
        attributes.insert(QVSettingsDocumentAttribute,
            qv::ValueDictionary {
                { QStringLiteral("documentSettings"),
                    qv::ValueDictionary { { QStringLiteral("isScreenplay"), false }, { QStringLiteral("goal"), qint64(5000) },
                        { QStringLiteral("styleAdditions"), qv::ValueDictionary { { QStringLiteral("Body_20_Text"), qv::ValueDictionary { { QStringLiteral("tabStyle"), QStringLiteral("Heading_20_1") } } } } } } },
                { QStringLiteral("outlineSettings"),
                    qv::ValueDictionary { { QStringLiteral("outlineLevelSettings"),
                        qv::ValueArray { qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Scene") }, { QStringLiteral("defaultStyle"), QStringLiteral("Body_20_Text") } },
                            qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Chapter") }, { QStringLiteral("defaultStyle"), QStringLiteral("Heading_20_1") } } } } } },
            });
        auto layout = qv::make<QVPageLayout>();
        layout->setPageSize(QSizeF(612, 792));
        layout->setLeftMargin(72);
        layout->setShouldMirrorPages(true);
        auto standard = qv::make<QVMasterPage>(layout);
        standard->setName(QStringLiteral("Standard"));
        standard->setHeader(qv::AttributedString::create(QStringLiteral("Running head"), style("Body Text").attributes()));
        // The header has a first-page variant but no left-page one, while the footer has a
        // left-page one. If the flags of header and footer were mixed up, differentHeaders would
        // come back true, and the first test expects it to be false.
        standard->setDifferentFirstHeader(true);
        standard->setFirstHeader(qv::AttributedString::create(QStringLiteral("First head"), style("Heading 2").attributes()));
        standard->setFooter(qv::AttributedString::create(QStringLiteral("Foot"), style("Body Text").attributes()));
        standard->setDifferentFooters(true);
        standard->setLeftFooter(qv::AttributedString::create(QStringLiteral("Left foot"), style("Body Text").attributes()));
        attributes.insert(QVMasterPagesKey, qv::ValueDictionary { { QStringLiteral("Standard"), standard } });
        return attributes;
    }

    // Writes the text, reads it back, checks the read and writes it again.
    void expectRoundTrip(const qv::ValueDictionary& attributes, bool textHasOutline = true)
    {
        const QString first = write(attributes);
        // A failing ASSERT leaves this helper alone; the calling test runs on, and readBack is
        // still null if nothing was read.
        ASSERT_FALSE(first.isEmpty());
        auto storage = QVStyledTextStorage::create();
        qv::ValueDictionary read;
        qv::Error error;
        ASSERT_TRUE(OpenDocAdditions::initWithODF(*storage, first.toUtf8(), { { NSBaseURLDocumentOption, baseURL() } }, &read, &error))
            << error.message().toStdString();
        // Stored before the comparisons, which are EXPECTs, so a test can look further into the
        // result even when one of them fails.
        readBack = storage;
        readAttributes = read;

        EXPECT_EQ(storage->string(), text->string());
        // Counted once as read: the same as a recount of what was read.
        EXPECT_EQ(storage->wordCount(), QVWPAdditions::wordsInRange(*storage, qv::Range(0, storage->length())));
        // Rules out that the two counts above agree merely because both are zero.
        EXPECT_GT(storage->wordCount(), 0);
        EXPECT_EQ(runsOf(*storage, QXTextMarkerAttributeName, describeMarker), runsOf(*text, QXTextMarkerAttributeName, describeMarker));
        // The reader makes scenes of untitled body text; a text written with entries gets the same back.
        if (textHasOutline) {
            EXPECT_EQ(runsOf(*storage, QVOutlineElementAttributeName, describeEntry), runsOf(*text, QVOutlineElementAttributeName, describeEntry));
        }
        EXPECT_EQ(runsOf(*storage, QVTextSpanAttributeName, describeSpan), runsOf(*text, QVTextSpanAttributeName, describeSpan));
        EXPECT_EQ(runsOf(*storage, QVParagraphStyleAttributeName, describeStyle), runsOf(*text, QVParagraphStyleAttributeName, describeStyle));
        EXPECT_EQ(runsOf(*storage, QVTextStyleAttributeName, describeStyle), runsOf(*text, QVTextStyleAttributeName, describeStyle));

        // The first write took the text as the test built it, with the test's attributes; this one
        // takes the read storage with the read attributes. Comparing the two outputs therefore
        // also shows losses in styles, settings or master pages, which the run comparisons above
        // do not look at.
        const std::optional<QByteArray> second = OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), read);
        ASSERT_TRUE(second);
        // The strings are compared inside EXPECT_TRUE so that a failure prints the first
        // difference instead of two whole documents.
        EXPECT_TRUE(QString::fromUtf8(*second) == first) << firstDifference(first, QString::fromUtf8(*second)).toStdString();
    }

    // Both hold the result of the last successful read. They also keep alive the objects to which
    // the tests take raw pointers.
    qv::RefPtr<QVStyledTextStorage> readBack;
    qv::ValueDictionary readAttributes;
};

TEST_F(ODFRoundTripTest, TextStylesMarkersOutlineFieldsAndMasterPages)
{
    const qv::Range heading = append(QStringLiteral("Chapter One"), style("Heading 1"));
    auto chapter = qv::make<QVOutline>(heading, 1);
    chapter->setIdentifier(QStringLiteral("idCHAPTER"));
    chapter->setTitle(QStringLiteral("Chapter One"));
    addAttribute(QVOutlineElementAttributeName, chapter, heading);

    const qv::Range first = append(QStringLiteral("It was a dark and stormy night."));
    // The red run added below covers five characters from offset 14, which is " stor": it begins
    // at the second of the two spaces before "story". The row of spaces is thus split between two
    // runs and must still come back as two characters.
    const qv::Range second = append(QStringLiteral("Page # of the  story."));
    // One entry at level 0 over both paragraphs, from the start of the first to the end of the
    // second. Its title is the first paragraph's text. The range is compared as well, so an entry
    // that stopped after the first paragraph would fail.
    auto scene = qv::make<QVOutline>(qv::Range(first.location, second.end() - first.location), 0);
    scene->setTitle(QStringLiteral("It was a dark and stormy night."));
    addAttribute(QVOutlineElementAttributeName, scene, scene->range());

    // A local change: an automatic text style.
    addAttribute(qv::ForegroundColorAttributeName, qv::Color::colorWithDeviceRed(1, 0, 0), qv::Range(second.location + 14, 5));
    // The field rests on the "#" at offset 5 of the second paragraph. That character belongs to
    // the body, so the string comparison expects it back, while describeSpan checks the adjustment
    // and the format.
    auto field = qv::make<QVPageNumberField>();
    field->setPageAdjust(2);
    field->setNumFormat(QStringLiteral("i"));
    addAttribute(QVTextSpanAttributeName, field, qv::Range(second.location + 5, 1));

    // A comment over "dark", a point comment after "night", a bookmark over "stormy", a point bookmark
    // before the first character (a point before any later character reads back as a point after the
    // character before it: the file does not tell them apart).
    auto comment = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("comment1"), qv::Range(0, 0));
    comment->setTextMarkerType(QXTextMarker::Comment);
    comment->setRepresentedObject(QStringLiteral("Too dark?"));
    comment->setDate(QDateTime(QDate(2014, 3, 5), QTime(14, 22, 10), QTimeZone(-8 * 3600)));
    // Offsets count from the start of the first sentence: 9 with length 4 is "dark", 29 is the "t"
    // that ends "night", and 18 with length 6 is "stormy".
    addAttribute(QXTextMarkerAttributeName, comment, qv::Range(first.location + 9, 4));
    auto point = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("comment2"), qv::Range(0, 0));
    point->setTextMarkerType(QXTextMarker::Comment);
    point->setTextMarkerLocation(QXTextMarker::IconAfter);
    // The accented letter takes the comment's text through the UTF-8 encoding and back.
    point->setRepresentedObject(QStringLiteral("Cliché"));
    addAttribute(QXTextMarkerAttributeName, point, qv::Range(first.location + 29, 1));
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("bookmark1"), qv::Range(0, 0));
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    addAttribute(QXTextMarkerAttributeName, bookmark, qv::Range(first.location + 18, 6));
    auto before = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("bookmark2"), qv::Range(0, 0));
    before->setTextMarkerType(QXTextMarker::Bookmark);
    before->setTextMarkerLocation(QXTextMarker::IconBefore);
    addAttribute(QXTextMarkerAttributeName, before, qv::Range(0, 1));

    expectRoundTrip(fullAttributes());

    // Named styles, settings and master pages with their variants came back.
    auto* readSheet = readAttributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_TRUE(readSheet);
    QStringList names, expectedNames;
    // One item per style joins its name, display name, parent and next style. The lists are
    // compared in order, so the sequence of styles in the sheet has to survive too.
    for (const qv::Ref<QVStyle>& s : readSheet->styles())
        names << s->styleName() + u'/' + s->displayName() + u'/' + describeStyle(s->parentStyle()) + u'/' + describeStyle(s->nextStyle());
    for (const qv::Ref<QVStyle>& s : sheet->styles())
        expectedNames << s->styleName() + u'/' + s->displayName() + u'/' + describeStyle(s->parentStyle()) + u'/' + describeStyle(s->nextStyle());
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(readSheet->styleForName(QStringLiteral("Heading_20_1"))->fontSize(), 16);
    // Compares pointers: the tab style must be the read sheet's own heading object, not a copy
    // with the same name. The link was written through the styleAdditions entry in fullAttributes.
    EXPECT_EQ(readSheet->styleForName(QStringLiteral("Body_20_Text"))->tabStyle().get(), readSheet->styleForName(QStringLiteral("Heading_20_1")).get());

    const qv::ValueDictionary settings = readAttributes.value(QVSettingsDocumentAttribute).toDictionary();
    EXPECT_EQ(settings, fullAttributes().value(QVSettingsDocumentAttribute).toDictionary());
    EXPECT_EQ(readAttributes.value(NSBaseURLDocumentOption).toUrl(), baseURL());
    EXPECT_EQ(readAttributes.value(QVQuorvelVersionDocumentAttribute).toString(), QVOpenDocExporter2::generator());
    // Bookmarks and comments share one dictionary, keyed by identifier. The keys are expected in
    // the order of their names, not of the text, where bookmark2 stands first. The parentheses
    // around the list keep the macro from splitting it at its commas.
    EXPECT_EQ(readAttributes.value(QVReferencesDocumentAttribute).toDictionary().keys(),
        (QStringList { QStringLiteral("bookmark1"), QStringLiteral("bookmark2"), QStringLiteral("comment1"), QStringLiteral("comment2") }));

    // The raw pointer stays valid after the temporary dictionaries are gone, because
    // readAttributes still holds the master page.
    auto* standard = readAttributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->header()->string(), "Running head");
    EXPECT_TRUE(standard->differentFirstHeader());
    EXPECT_EQ(standard->firstHeader()->string(), "First head");
    EXPECT_TRUE(standard->differentFooters());
    EXPECT_EQ(standard->leftFooter()->string(), "Left foot");
    EXPECT_FALSE(standard->differentHeaders());
    ASSERT_TRUE(standard->pageLayout());
    EXPECT_EQ(standard->pageLayout()->pageSize(), QSizeF(612, 792));
    EXPECT_TRUE(standard->pageLayout()->shouldMirrorPages());
}

TEST_F(ODFRoundTripTest, ListsAutomaticStylesAndImages)
{
    // Items as the editor makes them: the level style puts its lists, indents and tabs into the
    // paragraph, and the item starts with its marker.
    auto listStyle = qv::make<QVListStyle>();
    listStyle->setIsAutomaticStyle(true);
    // Level 1 shows bullets and level 2 shows numbers in parentheses, such as "(1)", so the items
    // below change between both kinds of level within one list style.
    auto bullets = qv::make<QVListBulletLevelStyle>();
    bullets->setLevel(1);
    listStyle->addListLevelStyle(bullets);
    auto numbers = qv::make<QVListNumberLevelStyle>();
    numbers->setLevel(2);
    numbers->setNumFormat(QStringLiteral("1"));
    numbers->setNumPrefix(QStringLiteral("("));
    numbers->setNumSuffix(QStringLiteral(")"));
    listStyle->addListLevelStyle(numbers);
    append(QStringLiteral("Before"));
    // Level, number within that level, and words. Numbers count per level: "two" is item 2 of
    // level 1 although two deeper items stand before it.
    const std::tuple<quint64, quint64, QString> items[] = { { 1, 1, QStringLiteral("one") }, { 2, 1, QStringLiteral("deeper") },
        { 2, 2, QStringLiteral("deeper still") }, { 1, 2, QStringLiteral("two") } };
    for (const auto& [level, number, words] : items) {
        qv::RefPtr<QVListLevelStyle> levelStyle = listStyle->listLevelStyleForLevel(level);
        qv::ValueDictionary attributes = style("Body Text").attributes();
        // The level's attributes must be in place before the marker and the words are made from
        // them. Both then carry the same paragraph attributes, as parts of one paragraph should;
        // the line end comes with the words.
        levelStyle->applyToAttributes(attributes);
        text->appendAttributedString(*levelStyle->preambleForItemNumber(number, attributes));
        text->appendAttributedString(qv::AttributedString(words + u'\n', attributes));
    }
    // A paragraph with local changes gets an automatic paragraph style.
    append(QStringLiteral("Centred"), style("Body Text"), [](qv::ValueDictionary& a) {
        // The style's own paragraph record is left alone: a mutable copy takes the change, and a
        // fixed copy of that goes into the attributes.
        auto record = a.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
        record->setAlignment(2);
        a.insert(qv::ParagraphStyleAttributeName, record->copy());
    });

    // An image in the project folder.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString imagePath = project.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(imagePath));
    // Shown at twice the file's 40 by 30 pixels. The 80 by 60 expected after reading can therefore
    // come only from the size written in the document, not from the image file.
    QImage shown = picture.scaled(80, 60);
    auto cell = QXResizableTextAttachmentCell::initImageCell(shown);
    cell->setResourceIdentifier(QUrl::fromLocalFile(imagePath).toString());
    auto attachment = qv::TextAttachment::create();
    attachment->setAttachmentCell(cell);
    qv::ValueDictionary imageAttributes = style("Body Text").attributes();
    imageAttributes.insert(qv::AttachmentAttributeName, qv::Value(attachment));
    // The attachment character is followed by a line end, which is why the check below looks at
    // length minus 2.
    text->appendAttributedString(qv::AttributedString(QString(QChar(0xFFFC)) + u'\n', imageAttributes));

    expectRoundTrip(fullAttributes(), false);

    // The image was read from the project folder at its written size.
    qv::Range run;
    auto* read = readBack->attribute(qv::AttachmentAttributeName, readBack->length() - 2, &run).object<qv::TextAttachment>();
    ASSERT_TRUE(read);
    // The attachment gives out its cell by a general type. The cast also checks that the reader
    // made a resizable cell rather than some other one.
    auto* readCell = dynamic_cast<QXResizableTextAttachmentCell*>(read->attachmentCell().get());
    ASSERT_TRUE(readCell);
    EXPECT_EQ(readCell->image().deviceIndependentSize(), QSizeF(80, 60));
    EXPECT_EQ(readCell->resourceIdentifier(), QUrl::fromLocalFile(imagePath).toString());
    EXPECT_TRUE(readCell->canResize());
    // The wrapper must be as large as the saved file, so it stands for the file's own content and
    // not for the scaled picture.
    EXPECT_EQ(read->fileWrapper()->regularFileContents().size(), QFileInfo(imagePath).size());
}

// Tabs, rows of spaces and line breaks, written in element form, read back as the characters they
// were, in plain runs and in styled ones, at a paragraph's start and end; a paragraph of white space
// only and a comment holding such characters too. A row of spaces that opens a run after a word is
// written as one element, so no text of spaces alone stands before an element.
TEST_F(ODFRoundTripTest, TabsSpacesAndLineBreaksComeBackExactly)
{
    append(QStringLiteral("Name:\tMara   and  more"));
    append(QStringLiteral("  leading and trailing  "));
    append(QStringLiteral("line\u2028\u2028 next\t"));
    // White space alone: a space, a tab, a space, a line separator and two more spaces.
    append(QStringLiteral(" \t \u2028  "));
    const qv::Range styled = append(QStringLiteral("plain  bold\t  words"));
    // Nine characters from offset 5 are the two spaces, "bold", the tab and the two spaces after
    // it. The bold run thus begins and ends with a row of spaces, and "words" is plain again.
    text->addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*qv::Font::userFontOfSize(12), qv::FontTrait::Bold),
        qv::Range(styled.location + 5, 9));
    // A bookmark that starts at a row of spaces: the spaces open a run of their own.
    const qv::Range marked = append(QStringLiteral("word  \tafter mark"));
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("idMARK"), qv::Range(0, 0));
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    // Eight characters from offset 4 are the two spaces, the tab and "after".
    addAttribute(QXTextMarkerAttributeName, bookmark, qv::Range(marked.location + 4, 8));
    auto comment = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("idNOTE"), qv::Range(0, 0));
    comment->setTextMarkerType(QXTextMarker::Comment);
    comment->setRepresentedObject(QStringLiteral("a\tnote  with   spaces"));
    addAttribute(QXTextMarkerAttributeName, comment, qv::Range(styled.location, 5));
    expectRoundTrip(documentAttributes(), false);
    // Written once more because expectRoundTrip does not hand out its output, and the two checks
    // below look at the markup itself.
    const QString written = write(documentAttributes());
    // After a word, the first space of a row stays a character and the rest go into an element.
    // Two spaces give one character and a bare text:s; three give one character and a text:s with
    // a count of 2.
    EXPECT_TRUE(written.contains(QStringLiteral(">a<text:tab/>note <text:s/>with <text:s text:c=\"2\"/>spaces</text:p>"))) << written.toStdString();
    // At the start of a run and after a tab no space stays a character: both spaces are counted in
    // the element, so the count is 2 and not 1.
    EXPECT_TRUE(written.contains(QStringLiteral("<text:span text:style-name=\"T1\"><text:s text:c=\"2\"/>bold<text:tab/><text:s text:c=\"2\"/></text:span>words</text:p>")))
        << written.toStdString();
}

TEST_F(ODFRoundTripTest, ManyParagraphFormatsWithBoldAndItalicWords)
{
    // More paragraph formats than the writer keeps by object, each with a bold and an italic word, and a
    // heading with a word out of its style's weight.
    auto& fonts = qv::FontManager::sharedFontManager();
    const qv::ValueDictionary base = style("Body Text").attributes();
    const qv::Ref<qv::Font> font = *base.value(qv::FontAttributeName).object<qv::Font>();
    const qv::Ref<qv::Font> bold = fonts.convertFontToHaveTrait(*font, qv::FontTrait::Bold);
    const qv::Ref<qv::Font> italic = fonts.convertFontToHaveTrait(*font, qv::FontTrait::Italic);
    for (int p = 0; p < 400; ++p) {
        const qv::Range range = append(QStringLiteral("one two three four"), style("Body Text"), [&](qv::ValueDictionary& attributes) {
            // Starts from the unchanged record each time, so indents do not add up. The 400
            // paragraphs take 300 different indents, from 1.0 to 150.5; from p = 300 on they
            // repeat (300 gives 1.0 again) in newly made records, equal in value to earlier ones.
            auto record = base.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
            record->setHeadIndent(1.0 + (p % 300) * 0.5);
            attributes.insert(qv::ParagraphStyleAttributeName, record->copy());
        });
        // In "one two three four", offset 4 with length 3 is "two" and offset 14 with length 4 is
        // "four".
        text->addAttribute(qv::FontAttributeName, bold, qv::Range(range.location + 4, 3));
        text->addAttribute(qv::FontAttributeName, italic, qv::Range(range.location + 14, 4));
    }
    QVStyle& heading = style("Heading 1");
    const qv::Range title = append(QStringLiteral("A plain word"), heading);
    const qv::Font* headingFont = text->attribute(qv::FontAttributeName, title.location).object<qv::Font>();
    ASSERT_TRUE(headingFont);
    // Takes the opposite of whatever weight the heading has, so the word "plain" differs from its
    // style in either case.
    const quint64 weight = fonts.traitsOfFont(*headingFont) & qv::FontTrait::Bold ? qv::FontTrait::Unbold : qv::FontTrait::Bold;
    const qv::Ref<qv::Font> other = fonts.convertFontToHaveTrait(*headingFont, weight);
    text->addAttribute(qv::FontAttributeName, other, qv::Range(title.location + 2, 5));
    expectRoundTrip(documentAttributes(), false);
    // A failure inside expectRoundTrip does not end this test, so it has to stop here when there
    // is no read text.
    ASSERT_TRUE(readBack);

    // The word keeps its weight, and the read text holds one font object per face and size.
    const qv::Font* readWord = readBack->attribute(qv::FontAttributeName, title.location + 2).object<qv::Font>();
    ASSERT_TRUE(readWord);
    EXPECT_TRUE(readWord->isEqual(*other)) << readWord->description().toStdString();
    // The word's font must also differ from that of the heading's first letter; otherwise the
    // whole heading could have taken the changed weight unnoticed.
    EXPECT_FALSE(readWord->isEqual(*readBack->attribute(qv::FontAttributeName, title.location).object<qv::Font>()));
    // "one two three four" has 18 characters and a line end, so the last body paragraph starts 19
    // before the heading.
    const qint64 last = title.location - 19; // the last body paragraph
    // These two checks compare pointers: the bold word of the first paragraph and that of the last
    // must share one font object, and the italic words likewise. The check after them compares by
    // value, since bold was made outside the read text.
    EXPECT_EQ(readBack->attribute(qv::FontAttributeName, 4).object<qv::Font>(), readBack->attribute(qv::FontAttributeName, last + 4).object<qv::Font>());
    EXPECT_EQ(readBack->attribute(qv::FontAttributeName, 14).object<qv::Font>(), readBack->attribute(qv::FontAttributeName, last + 14).object<qv::Font>());
    EXPECT_TRUE(readBack->attribute(qv::FontAttributeName, last + 4).object<qv::Font>()->isEqual(*bold));
}

// What the writer's text holds besides its characters: a picture inside a comment and a picture a hidden
// bookmark rests on are written as pictures with their markers, a placeholder token as its text; only a
// shown bookmark's own icon is left out (its marker comes back on the character before it).
TEST_F(ODFRoundTripTest, PicturesCarryingMarkersAndPlaceholdersAreKeptAndOnlyIconsLeftOut)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString imagePath = project.filePath(QStringLiteral("gulls.png"));
    ASSERT_TRUE(image.save(imagePath));
    const qv::ValueDictionary body = style("Body Text").attributes();
    // Appends one attachment character without a line end and returns its offset, on which a
    // marker can then be set.
    auto attached = [&](qv::Ref<qv::TextAttachment> attachment) {
        qv::ValueDictionary attributes = body;
        attributes.insert(qv::AttachmentAttributeName, qv::Value(attachment));
        text->appendAttributedString(qv::AttributedString(QString(QChar(qv::AttachmentCharacter)), attributes));
        return text->length() - 1;
    };
    // Each call makes a new attachment and cell for the same image file, so the two pictures in
    // the text are separate objects.
    auto picture = [&] {
        auto cell = QXResizableTextAttachmentCell::initImageCell(image);
        cell->setResourceIdentifier(QUrl::fromLocalFile(imagePath).toString());
        auto attachment = qv::TextAttachment::create();
        attachment->setAttachmentCell(cell);
        return attached(attachment);
    };
    // Adds no line end, so the pieces below form a single paragraph until ".\n" closes it.
    auto words = [&](const QString& string) { text->appendAttributedString(qv::AttributedString(string, body)); };
    auto marker = [](const QString& identifier, quint64 type, quint64 location) {
        qv::Ref<QXTextMarker> made = QXTextMarker::textMarkerWithIdentifier(identifier, {});
        made->setTextMarkerType(type);
        made->setTextMarkerLocation(location);
        return made;
    };
    const qv::Ref<QXTextMarker> comment = marker(QStringLiteral("comment1"), QXTextMarker::Comment, QXTextMarker::CoversRange);
    comment->setRepresentedObject(QStringLiteral("Which birds?"));
    const qv::Ref<QXTextMarker> hidden = marker(QStringLiteral("bookmark1"), QXTextMarker::Bookmark, QXTextMarker::IconAfter);
    const qv::Ref<QXTextMarker> shown = marker(QStringLiteral("bookmark2"), QXTextMarker::Bookmark, QXTextMarker::IconAfter);

    // "<picture>Gulls over<picture> the<icon> water<token>."
    const qint64 first = picture();
    words(QStringLiteral("Gulls over"));
    // Six characters: the picture and "Gulls". The marker is set after the words are appended, as
    // its range must already exist.
    addAttribute(QXTextMarkerAttributeName, comment, { first, 6 });
    const qint64 second = picture();
    addAttribute(QXTextMarkerAttributeName, hidden, { second, 1 });
    words(QStringLiteral(" the"));
    // The icon's wrapper is made from its marker and its cell is a plain image cell, whereas the
    // two pictures have resizable cells with a resource identifier.
    auto icon = qv::TextAttachment::create(QXMarkerIcon::fileWrapperForMarker(*shown));
    icon->setAttachmentCell(qv::TextAttachmentCell::createImageCell(image.scaled(12, 12)));
    addAttribute(QXTextMarkerAttributeName, shown, { attached(icon), 1 });
    words(QStringLiteral(" water"));
    auto token = qv::TextAttachment::create();
    // The token's text brings its own space, so "water" and the token read back as "water name".
    token->setAttachmentCell(QXTokenAttachmentCell::initTextCell(QStringLiteral(" name")));
    attached(token);
    words(QStringLiteral(".\n"));

    // expectRoundTrip does not fit here, as it wants the same string back. This text changes on
    // purpose: the icon's character goes, and the token's one character becomes five.
    const QString written = write(fullAttributes());
    ASSERT_FALSE(written.isEmpty());
    auto storage = QVStyledTextStorage::create();
    qv::ValueDictionary read;
    qv::Error error;
    ASSERT_TRUE(OpenDocAdditions::initWithODF(*storage, written.toUtf8(), { { NSBaseURLDocumentOption, baseURL() } }, &read, &error))
        << error.message().toStdString();

    const QString picturePlace(QChar(qv::AttachmentCharacter));
    EXPECT_EQ(storage->string(), picturePlace + "Gulls over" + picturePlace + " the water name.\n");
    // The offsets taken while building still hold in the read text, because the icon and the token
    // both come after the second picture.
    for (qint64 at : { first, second }) {
        SCOPED_TRACE(at);
        auto* attachment = storage->attribute(qv::AttachmentAttributeName, at).object<qv::TextAttachment>();
        ASSERT_TRUE(attachment) << "the picture is in the text";
        auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->resourceIdentifier(), QUrl::fromLocalFile(imagePath).toString());
    }
    // Gives null where no marker lies, hence the ASSERT before each first use of a result.
    auto markerAt = [&](qint64 index) { return storage->attribute(QXTextMarkerAttributeName, index).object<QXTextMarker>(); };
    qv::Range run;
    // The picture and the word after it differ in their attachment attribute. The marker's run is
    // therefore asked for within the whole text, and must come out as one stretch of six
    // characters.
    storage->attribute(QXTextMarkerAttributeName, first, &run, { 0, storage->length() });
    ASSERT_TRUE(markerAt(first));
    EXPECT_EQ(markerAt(first)->identifier(), "comment1");
    EXPECT_EQ(markerAt(first)->representedObject().toString(), "Which birds?");
    EXPECT_EQ(run, qv::Range(first, 6)) << "the comment covers the picture and the word after it";
    ASSERT_TRUE(markerAt(second));
    EXPECT_EQ(markerAt(second)->identifier(), "bookmark1");
    EXPECT_EQ(markerAt(second)->textMarkerLocation(), QXTextMarker::IconAfter);
    // The offset of the "e" in " the". In the written text the icon stood right after it; now the
    // space before "water" does, and the last check makes sure no icon is left there.
    const qint64 theEnd = storage->string().indexOf(" the") + 3;
    ASSERT_TRUE(markerAt(theEnd));
    EXPECT_EQ(markerAt(theEnd)->identifier(), "bookmark2") << "the icon's marker rests on the character before it";
    EXPECT_FALSE(QXMarkerIcon::isMarkerIconAt(*storage, theEnd + 1));
}
