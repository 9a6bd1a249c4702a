/*
 * Feeds small Fountain sources to the reader and checks the text, fonts, styles, markers, outline
 * entries and document attributes that come out. Most tests go through readFountain and then probe
 * attributes at character positions, which count in the read text, after the markup is gone.
 * Comments and scenes are looked up in the reference dictionary of the document attributes. Tests
 * that need the reader's own state, such as its completion lists or a storage it should append to,
 * create the reader themselves and pass it in. Tables of cases drive the markup and scene heading
 * tests.
 */
#include "FountainTestSupport.h"

#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "QVRDF/RDFConstants.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

// Joins the lines of one speech inside a single paragraph; styledParagraphs splits at '\n' alone,
// so such a speech stays one entry.
const QChar LineSeparator(0x2028);

// The mask keeps the italic bit (1) and the bold bit (2), so 3 means both and other traits of the
// font cannot upset a comparison. A position without a font gives 0, the same as plain text.
quint64 fountainTraitsAt(const qv::AttributedString& text, qint64 index)
{
    const auto* font = text.attribute(qv::FontAttributeName, index).object<qv::Font>();
    return font ? qv::FontManager::sharedFontManager().traitsOfFont(*font) & 3 : 0;
}

bool underlinedAt(const qv::AttributedString& text, qint64 index)
{
    return text.attribute(qv::UnderlineStyleAttributeName, index).toInteger() != 0;
}

// The reference dictionary holds scene and section markers too, so the type is checked. The result
// has the dictionary's order, not the order in the text: sort it before comparing several notes.
// The pointers are plain ones, so keep the read alive while using them.
QList<QXTextMarker*> comments(const ReadFountain& read)
{
    QList<QXTextMarker*> found;
    for (const qv::Value& value : read.attributes.value(QVReferencesDocumentAttribute).toDictionary()) {
        auto* marker = value.object<QXTextMarker>();
        if (marker && marker->textMarkerType() == QXTextMarker::Comment)
            found.append(marker);
    }
    return found;
}

// One source line and what a single position in it must look like after reading.
struct MarkupCase {
    const char* name;
    const char* source;
    const char* text; // the paragraph after reading
    // Counted in the text as read: "x *a* y" becomes "x a y", so the italic letter is at 2.
    qint64 probe; // a position inside the marked text
    quint64 traits; // italic 1, bold 2
    bool underlined;
};

class QXFountainMarkupTests : public ::testing::TestWithParam<MarkupCase> { };

TEST_P(QXFountainMarkupTests, MarkersBecomeFormatting)
{
    const MarkupCase& c = GetParam();
    const ReadFountain read = readFountain(QString::fromUtf8(c.source));
    ASSERT_TRUE(read.text);
    // The sources have no line end, yet the reader closes the paragraph with one.
    EXPECT_EQ(read.text->string(), QString::fromUtf8(c.text) + QLatin1Char('\n'));
    EXPECT_EQ(fountainTraitsAt(*read.text, c.probe), c.traits);
    EXPECT_EQ(underlinedAt(*read.text, c.probe), c.underlined);
}

// The nested case is probed twice, as one position cannot show both halves: 6 lies in "both" and
// must be bold and italic (3), 1 lies in the first "bold" and must still be bold alone (2). The
// names become parts of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Emphasis, QXFountainMarkupTests,
    ::testing::Values(
        MarkupCase { "Italic", "x *a* y", "x a y", 2, 1, false },
        MarkupCase { "Bold", "x **ab** y", "x ab y", 3, 2, false },
        MarkupCase { "BoldItalic", "x ***a*** y", "x a y", 2, 3, false },
        MarkupCase { "Underlined", "x _under_ y", "x under y", 3, 0, true },
        MarkupCase { "ItalicInsideBold", "**bold *both* bold**", "bold both bold", 6, 3, false },
        MarkupCase { "BoldAroundItalicKeepsBold", "**bold *both* bold**", "bold both bold", 1, 2, false },
        MarkupCase { "UnderlinedItalic", "_*ui*_", "ui", 0, 1, true },
        MarkupCase { "UnpairedStays", "a *lone star", "a *lone star", 0, 0, false },
        MarkupCase { "EscapedStars", "\\*not\\* \\_this\\_ \\\\", "*not* _this_ \\", 1, 0, false }),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

// A unit of markup to be repeated into one long line, with the expectations for a single unit.
struct LongLineCase {
    const char* name;
    const char* unit; // repeated to make one line
    const char* text; // one unit as read
    qint64 probe; // a position inside the unit's text
    quint64 traits;
    bool underlined;
    int notes; // per unit
};

class QXFountainLongLineTests : public ::testing::TestWithParam<LongLineCase> { };

// A line of a quarter of a megabyte full of one kind of markup: every repeat of the unit comes out formatted alike,
// in time linear in the line (this ran for minutes when each marker pair cost a pass over the line).
TEST_P(QXFountainLongLineTests, EveryRepeatKeepsItsMarkup)
{
    const LongLineCase& c = GetParam();
    // The 25 characters of the Mixed unit make a line of 250,000.
    constexpr int Repeats = 10000;
    const ReadFountain read = readFountain(QString::fromUtf8(c.unit).repeated(Repeats) + QLatin1Char('\n'));
    ASSERT_TRUE(read.text);
    const QString unit = QString::fromUtf8(c.text);
    // Asserted, since the positions below are computed from the unit's length and mean nothing if
    // the text differs.
    ASSERT_EQ(read.text->string(), unit.repeated(Repeats) + QLatin1Char('\n'));
    // An offset that slips a little with each repeat may not show at the start but does in the
    // middle or at the end. For Italic the read unit has 5 characters, so the middle probe is 5000
    // * 5 + 2 = 25002.
    for (const int repeat : { 0, Repeats / 2, Repeats - 1 }) {
        const qint64 at = qint64(repeat) * unit.size() + c.probe;
        EXPECT_EQ(fountainTraitsAt(*read.text, at), c.traits) << repeat;
        EXPECT_EQ(underlinedAt(*read.text, at), c.underlined) << repeat;
        EXPECT_EQ(fountainTraitsAt(*read.text, qint64(repeat) * unit.size()), 0u) << repeat; // each unit starts plain
    }
    EXPECT_EQ(comments(read).size(), qsizetype(c.notes) * Repeats);
}

// Removing a note leaves the spaces on both sides of it, which is why the read text of Mixed ends
// in two spaces.
INSTANTIATE_TEST_SUITE_P(Markup, QXFountainLongLineTests,
    ::testing::Values(
        LongLineCase { "Italic", "a *it* ", "a it ", 2, 1, false, 0 },
        LongLineCase { "BoldItalic", "a ***bi*** ", "a bi ", 3, 3, false, 0 },
        LongLineCase { "Underlined", "a _un_ ", "a un ", 2, 0, true, 0 },
        LongLineCase { "Escapes", "a \\*\\_\\[ ", "a *_[ ", 2, 0, false, 0 },
        LongLineCase { "Notes", "a[[n]] b ", "a b ", 2, 0, false, 1 },
        LongLineCase { "Mixed", "w *i* **b** _u_ \\* [[n]] ", "w i b u *  ", 2, 1, false, 1 },
        LongLineCase { "UnpairedStarAfterPairs", "a *i* b ", "a i b ", 2, 1, false, 0 }),
    [](const ::testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

// The leading > does not settle the style by itself: CUT TO: becomes a transition, FADE IN: a
// scene heading, and a line closed by < an action. The indent of the second dialogue line is
// dropped when the two lines are joined.
TEST(QXFountainReaderTests, ScreenplayElementsTakeTheirStyles)
{
    const ReadFountain read = readFountain(QStringLiteral(
        "INT. KITCHEN - NIGHT\n\nShe waits.\n\nMARY (V.O.)\n(softly)\nHello\n  there.\n\n> CUT TO:\n\n> FADE IN:\n\n> THE END <\n"));
    ASSERT_TRUE(read.text);
    const QList<std::pair<QString, QString>> expected {
        { QStringLiteral("INT. KITCHEN - NIGHT"), QStringLiteral("Scene Heading") },
        { QStringLiteral("She waits."), QStringLiteral("Action") },
        { QStringLiteral("MARY (V.O.)"), QStringLiteral("Character") },
        { QStringLiteral("(softly)"), QStringLiteral("Parenthetical") },
        { QStringLiteral("Hello") + LineSeparator + QStringLiteral("there."), QStringLiteral("Dialogue") },
        { QStringLiteral("CUT TO:"), QStringLiteral("Transition") },
        { QStringLiteral("FADE IN:"), QStringLiteral("Scene Heading") },
        { QStringLiteral("THE END"), QStringLiteral("Action") },
    };
    EXPECT_EQ(styledParagraphs(*read.text), expected);
    // The last character is the line end, so length - 2 is the final letter of THE END. Centring
    // shows in the paragraph style attribute, while the named style stays Action.
    const auto* centered = read.text->attribute(qv::ParagraphStyleAttributeName, read.text->length() - 2).object<qv::ParagraphStyle>();
    ASSERT_TRUE(centered);
    EXPECT_EQ(centered->alignment(), qv::TextAlignment::Center);
    // A left indent would push the line off the centre of the column, so both must be zero.
    EXPECT_EQ(centered->headIndent(), 0);
    EXPECT_EQ(centered->firstLineHeadIndent(), 0);
}

// A note hangs on the character before it. Both notes here follow the B at index 1, the second one
// because the first leaves no text behind, so they share the range { 1, 1 }.
TEST(QXFountainReaderTests, NotesBecomeCommentsWhereTheyStood)
{
    const ReadFountain read = readFountain(QStringLiteral("AB[[one]][[two]]C\n"));
    ASSERT_TRUE(read.text);
    EXPECT_EQ(read.text->string(), QStringLiteral("ABC\n"));
    const QList<QXTextMarker*> notes = comments(read);
    ASSERT_EQ(notes.size(), 2);
    QStringList texts;
    for (QXTextMarker* note : notes) {
        texts.append(note->representedObject().toString());
        EXPECT_EQ(note->range(), (qv::Range { 1, 1 }));
        EXPECT_EQ(note->textMarkerLocation(), quint64(QXTextMarker::IconAfter));
        EXPECT_EQ(read.text->attribute(QXTextMarkerAttributeName, 1).isNull(), false);
    }
    // The dictionary's order says nothing about which note came first.
    texts.sort();
    EXPECT_EQ(texts, (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
}

// A note that closes the script gets an empty paragraph of its own but still hangs on the
// character before it. "Hello." fills 0 to 5, so that character is the line end at 6. A note with
// nothing before it has to take its own line end at 0, and its icon goes before instead of after.
TEST(QXFountainReaderTests, TrailingAndLoneNotes)
{
    const ReadFountain trailing = readFountain(QStringLiteral("Hello.\n\n[[last]]\n"));
    EXPECT_EQ(trailing.text->string(), QStringLiteral("Hello.\n\n"));
    ASSERT_EQ(comments(trailing).size(), 1);
    EXPECT_EQ(comments(trailing)[0]->range(), (qv::Range { 6, 1 }));
    EXPECT_EQ(comments(trailing)[0]->textMarkerLocation(), quint64(QXTextMarker::IconAfter));

    const ReadFountain lone = readFountain(QStringLiteral("[[only]]"));
    EXPECT_EQ(lone.text->string(), QStringLiteral("\n"));
    ASSERT_EQ(comments(lone).size(), 1);
    EXPECT_EQ(comments(lone)[0]->range(), (qv::Range { 0, 1 }));
    EXPECT_EQ(comments(lone)[0]->textMarkerLocation(), quint64(QXTextMarker::IconBefore));
}

// Covers text ahead of the first heading, a synopsis, and two sections of the same level.
TEST(QXFountainReaderTests, ScenesAndSectionsMakeOutlineEntries)
{
    QXFountainReader reader;
    const ReadFountain read = readFountain(QStringLiteral("Opening.\n\n= Before anything.\n\n## Part\n\nINT. A - DAY\n\nOne.\n\n## Again\n"), &reader);
    ASSERT_TRUE(read.text);
    const auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_TRUE(sheet);
    int headings = 0;
    // Counts the styles of header level 2. Both ## sections must share one style instead of adding
    // one each.
    for (const auto& style : sheet->styles())
        headings += style->headerLevel() == 2;
    EXPECT_EQ(headings, 1); // made once, reused

    // Text before the first heading belongs to an entry of its own at level 0.
    const auto* intro = read.text->attribute(QVOutlineElementAttributeName, 0).object<QVOutline>();
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->level(), 0);
    const QString part = QStringLiteral("Part");
    const qint64 partAt = read.text->string().indexOf(part);
    const auto* section = read.text->attribute(QVOutlineElementAttributeName, partAt).object<QVOutline>();
    ASSERT_TRUE(section);
    EXPECT_EQ(section->level(), 2);
    EXPECT_EQ(section->title(), part);

    const qv::ValueDictionary references = read.attributes.value(QVReferencesDocumentAttribute).toDictionary();
    // An outline entry and its marker are tied by the identifier: the entry's identifier is the
    // marker's key in the references.
    auto* introMarker = references.value(intro->identifier()).object<QXTextMarker>();
    ASSERT_TRUE(introMarker);
    EXPECT_EQ(introMarker->textMarkerType(), quint64(QXTextMarker::Scene));
    // The synopsis after the opening text is kept as the summary of that entry's marker.
    EXPECT_EQ(introMarker->representedObject().toDictionary().value(QStringLiteral("summary")).toString(), QStringLiteral("Before anything."));
    auto* sectionMarker = references.value(section->identifier()).object<QXTextMarker>();
    ASSERT_TRUE(sectionMarker);
    EXPECT_EQ(sectionMarker->representedObject().toDictionary().value(QStringLiteral("resourceType")).toString(), RDFSeqClass);

    const qv::ValueDictionary settings = read.attributes.value(QStringLiteral("settings")).toDictionary();
    const qv::ValueArray levels = settings.value(QStringLiteral("outlineSettings")).toDictionary().value(QStringLiteral("outlineLevelSettings")).toArray();
    ASSERT_EQ(levels.size(), 1);
    // The settings name the style in its encoded form, with _20_ for the space, not by the display
    // name that styledParagraphs gives.
    EXPECT_EQ(levels[0].toDictionary().value(QStringLiteral("defaultStyle")).toString(), QStringLiteral("Scene_20_Heading"));
}

// A storage handed to the reader keeps its text and the script follows it: outline entries, scene
// markers and notes have the storage's positions, not the script's.
TEST(QXFountainReaderTests, ReadsIntoAGivenStorageAfterItsText)
{
    QXFountainReader reader;
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    // Six characters with the line end, so the script starts at 6.
    storage->appendString(QStringLiteral("Kept.\n"), {});
    reader.setAttributedString(storage);
    const ReadFountain read = readFountain(QStringLiteral("INT. A - DAY\n\nAB[[note]]C\n"), &reader);
    // The reader must fill and return the very storage it was given, not a copy.
    ASSERT_EQ(read.text.get(), &*storage);
    EXPECT_EQ(read.text->string(), QStringLiteral("Kept.\nINT. A - DAY\nABC\n"));

    const auto* scene = read.text->attribute(QVOutlineElementAttributeName, 6).object<QVOutline>();
    ASSERT_TRUE(scene);
    // The heading takes 13 characters with its line end and "ABC\n" another 4, so the scene covers
    // 17 from position 6.
    EXPECT_EQ(scene->range(), (qv::Range { 6, 17 }));
    // Compares pointers: the C at 21 must carry the same entry object as the heading.
    EXPECT_EQ(read.text->attribute(QVOutlineElementAttributeName, 21).object<QVOutline>(), scene);
    const auto* sceneMarker = read.attributes.value(QVReferencesDocumentAttribute).toDictionary().value(scene->identifier()).object<QXTextMarker>();
    ASSERT_TRUE(sceneMarker);
    EXPECT_EQ(sceneMarker->range(), (qv::Range { 6, 17 }));

    const QList<QXTextMarker*> notes = comments(read);
    ASSERT_EQ(notes.size(), 1);
    // The second paragraph starts at 19, so the B before the note is at 20. Counted from the start
    // of the script it would be 14.
    EXPECT_EQ(notes[0]->range(), (qv::Range { 20, 1 }));
    EXPECT_FALSE(read.text->attribute(QXTextMarkerAttributeName, 20).isNull());
}

// Each reader numbers the comments and scenes of its own text from 1; what an earlier read handed out
// does not matter, so reading the same script twice gives the same identifiers.
TEST(QXFountainReaderTests, EachReadNumbersItsIdentifiersFromOne)
{
    const auto commentIdentifiers = [](const ReadFountain& read) {
        QStringList found;
        for (const QXTextMarker* marker : comments(read))
            found.append(marker->identifier());
        // Sorted as strings, which matches the numbers as long as there are fewer than ten
        // comments.
        found.sort();
        return found;
    };
    const auto references = [](const ReadFountain& read) { return read.attributes.value(QVReferencesDocumentAttribute).toDictionary().keys(); };
    // The third note stands in the second scene and still becomes comment3: the count runs through
    // the script and does not restart with a scene.
    const QString script = QStringLiteral("INT. A - DAY\n\nA[[x]][[y]]\n\nINT. B - NIGHT\n\nB[[z]]\n");
    const ReadFountain first = readFountain(script);
    EXPECT_EQ(commentIdentifiers(first), (QStringList { "comment1", "comment2", "comment3" }));
    const ReadFountain second = readFountain(script);
    EXPECT_EQ(commentIdentifiers(second), commentIdentifiers(first));
    EXPECT_EQ(references(second), references(first)) << "scenes are named alike too";
}

// In a novel the separator "#" stands where a screenplay shows the scene heading, and the heading
// lives on as the title of the outline entry. The two sources spell the type NOVEL and novel, so
// its case must not matter.
TEST(QXFountainReaderTests, NovelScenesBecomeSeparatorsAndEntries)
{
    QXFountainReader reader;
    const ReadFountain read = readFountain(QStringLiteral("Type: NOVEL\n\nINT. A - DAY\n\nFirst line.\nsecond line.\n\n# Chapter\n\nINT. B - DAY\n\nMore.\n"), &reader);
    ASSERT_TRUE(read.text);
    EXPECT_TRUE(reader.isNovel());
    // Without SkipEmptyParts the piece after the final line end would count as a line.
    const QStringList lines = read.text->string().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A separator before the first scene; none right after the section heading.
    EXPECT_EQ(lines.first(), QStringLiteral("#"));
    EXPECT_EQ(lines.count(QStringLiteral("#")), 1);
    // Lines of one paragraph are joined with a space here, not with the line separator that
    // dialogue gets.
    EXPECT_TRUE(lines.contains(QStringLiteral("First line. second line.")));
    const qint64 more = read.text->string().indexOf(QStringLiteral("More."));
    const auto* entry = read.text->attribute(QVOutlineElementAttributeName, more).object<QVOutline>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title(), QStringLiteral("INT. B - DAY"));

    QXFountainReader noScenes;
    const ReadFountain plain = readFountain(QStringLiteral("Type: novel\n\nJust prose.\n"), &noScenes);
    const qv::ValueDictionary documentSettings = plain.attributes.value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).toDictionary();
    // With prose alone and no scenes or sections, the document is set to hide its body text
    // entries in the outline.
    EXPECT_TRUE(documentSettings.value(QStringLiteral("shouldHideBodyTextEntriesInOutline")).toBool());
}

// A scene heading and the parts it is taken into.
struct HeadingCase {
    const char* heading;
    const char* intro;
    const char* location;
    const char* time; // null: no time
};

class QXFountainSceneHeadingTests : public ::testing::TestWithParam<HeadingCase> { };

TEST_P(QXFountainSceneHeadingTests, TakesHeadingsApart)
{
    const HeadingCase& c = GetParam();
    QXFountainReader reader;
    // The presets show what parseSceneHeading writes. A heading without an intro leaves intro as
    // it was, while a heading without a time resets time to null.
    QString intro = QStringLiteral("untouched"), location, time = QStringLiteral("set");
    reader.parseSceneHeading(QString::fromUtf8(c.heading), &intro, &location, &time);
    EXPECT_EQ(intro, QString::fromUtf8(c.intro));
    EXPECT_EQ(location, QString::fromUtf8(c.location));
    // Tests for null, which an empty string would not satisfy.
    EXPECT_EQ(time.isNull(), c.time == nullptr);
    if (c.time) {
        EXPECT_EQ(time, QString::fromUtf8(c.time));
    }
}

// The parts come back in upper case and the intro without its full stop. Where two parts follow
// the location, the first is the time: DAY is taken and CONTINUOUS is not.
INSTANTIATE_TEST_SUITE_P(Completions, QXFountainSceneHeadingTests,
    ::testing::Values(
        HeadingCase { "INT. KITCHEN - NIGHT", "INT", "KITCHEN", "NIGHT" },
        HeadingCase { "EXT. PARK - DAY - CONTINUOUS", "EXT", "PARK", "DAY" },
        HeadingCase { "int. hall - dusk", "INT", "HALL", "DUSK" },
        HeadingCase { "ROOFTOP", "untouched", "ROOFTOP", nullptr }));

// A value met again moves to the front instead of being added twice. DUSK occurs in two scenes,
// once in lower case, and must be listed once, ahead of NIGHT.
TEST(QXFountainReaderTests, CompletionsAreLearntMostRecentFirst)
{
    QXFountainReader reader;
    const ReadFountain read = readFountain(QStringLiteral(
                                               "INT. KITCHEN - NIGHT\n\nMARY (V.O.)\nHi.\n\nint. hall - dusk\n\nBOB (V.O.\nYo.\n\nCARL\nHey.\n\nEXT. PARK - DUSK\n\n>  smash cut to:  \n\n> FADE IN:\n"),
        &reader);
    ASSERT_TRUE(read.text);
    // FADE IN: is read as a scene heading, so it is learnt as a location, and being last in the
    // script it comes first.
    EXPECT_EQ(reader.locations(), (QStringList { QStringLiteral("FADE IN:"), QStringLiteral("PARK"), QStringLiteral("HALL"), QStringLiteral("KITCHEN") }));
    EXPECT_EQ(reader.times().mid(0, 2), (QStringList { QStringLiteral("DUSK"), QStringLiteral("NIGHT") }));
    EXPECT_EQ(reader.times().count(QStringLiteral("DUSK")), 1);
    EXPECT_EQ(reader.characters(), (QStringList { QStringLiteral("CARL"), QStringLiteral("BOB"), QStringLiteral("MARY") }));
    EXPECT_EQ(reader.extensions().first(), QStringLiteral("(V.O.)"));
    // BOB's cue lacks the closing bracket; it is completed to (V.O.) and so counts as the same
    // extension as MARY's.
    EXPECT_EQ(reader.extensions().count(QStringLiteral("(V.O.)")), 1);
    // The spaces around the forced transition are trimmed and its letters raised before it is
    // learnt.
    EXPECT_EQ(reader.transitions().first(), QStringLiteral("SMASH CUT TO:"));

    // The lists also go into the document attributes, in the same order, with each entry a
    // dictionary that holds its text under stringValue.
    const qv::ValueDictionary completions = read.attributes.value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).toDictionary().value(QStringLiteral("completions")).toDictionary();
    const qv::ValueArray characters = completions.value(QStringLiteral("characters")).toArray();
    ASSERT_EQ(characters.size(), 3);
    EXPECT_EQ(characters[0].toDictionary().value(QStringLiteral("stringValue")).toString(), QStringLiteral("CARL"));
}

// A script with no scenes, cues or transitions teaches the reader nothing, so the lists it starts
// with must come out unchanged. Characters have no defaults.
TEST(QXFountainReaderTests, UntouchedListsKeepTheirDefaults)
{
    QXFountainReader reader;
    readFountain(QStringLiteral("Only action here.\n"), &reader);
    EXPECT_EQ(reader.sceneIntros(), (QStringList { QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("I/E") }));
    EXPECT_EQ(reader.times().first(), QStringLiteral("DAY"));
    EXPECT_EQ(reader.times().size(), 9);
    EXPECT_EQ(reader.transitions().size(), 9);
    EXPECT_TRUE(reader.characters().isEmpty());
}

// A cue is trimmed, put in upper case and given a missing closing bracket. The extension is
// written if the cue has one; otherwise the caller's string stays, so a caller that reuses the
// variable must reset it, as this test does.
TEST(QXFountainReaderTests, CharacterCues)
{
    QString name, extension = QStringLiteral("kept");
    EXPECT_TRUE(QXFountainReader::parseCharacter(QStringLiteral("  mary (v.o."), &name, &extension));
    EXPECT_EQ(name, QStringLiteral("MARY"));
    EXPECT_EQ(extension, QStringLiteral("(V.O.)"));
    extension = QStringLiteral("kept");
    EXPECT_TRUE(QXFountainReader::parseCharacter(QStringLiteral("BOB"), &name, &extension));
    EXPECT_EQ(extension, QStringLiteral("kept"));
}

// Bytes of any kind read without crashing; a text comes back whenever they decode.
TEST(QXFountainReaderTests, AnyBytesAreSafe)
{
    // Long runs of one marker exercise unclosed and deeply repeated markup. The input with zero
    // bytes passes its length, because QByteArray would otherwise stop at the first zero.
    const QList<QByteArray> inputs {
        QByteArray(),
        QByteArray(70000, '*'),
        QByteArray("\xff\xfe\x00\x00garbage", 12),
        QByteArray("[[") + QByteArray(10000, '[') + QByteArray("]]"),
        QByteArray("INT. A - DAY\n\n") + QByteArray(5000, '_'),
        QByteArray("\xef\xb7\x90 noncharacter \\* kept"),
        QByteArray(3000, '#') + QByteArray(" x\n\n#### y"),
    };
    for (const QByteArray& input : inputs) {
        QXFountainReader reader;
        qv::ValueDictionary attributes;
        qv::RefPtr<QVStyledTextStorage> text = reader.attributedStringWithData(input, nullptr, &attributes, nullptr);
        // Null is an accepted answer for bytes that do not decode. A text that does come back must
        // be empty or end with a line end.
        if (text) {
            EXPECT_TRUE(text->string().isEmpty() || text->string().endsWith(QLatin1Char('\n')));
        }
    }
    QXFountainReader reader;
    const ReadFountain read = readFountain(QString::fromUtf8("\xef\xb7\x90 \\* kept"), &reader);
    // The three bytes encode the noncharacter U+FDD0, which is read as the replacement character
    // U+FFFD, and the escape after it must still become a plain star.
    EXPECT_EQ(read.text->string(), QString(QChar(0xFFFD)) + QStringLiteral(" * kept\n"));
}

} // namespace
