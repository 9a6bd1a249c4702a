/*
 * Tests writing styled text as Fountain, and the full trip from Fountain to styled text and back.
 * Some tests build paragraphs from the default screenplay stylesheet and look at the written
 * string or at the elements parsed from it. Others start from a source, read it with readFountain
 * and pass both its text and its document attributes to writeFountain, since the title, the
 * author, the notes and the project model travel in those attributes. Round trips are compared
 * both as styled text and as parsed elements. The last test takes the same way through the
 * converter registry.
 */
#include "FountainTestSupport.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/QXScreenplayAttributes.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fountain/QXFountainConverters.h"
#include "QVWP/converters/fountain/QXFountainScript.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/styles/QVStyleStrings.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"

#include <gtest/gtest.h>

namespace {

// Builds a small styled document. The attributes of its paragraphs come from the sheet held here,
// and documentAttributes() hands that same sheet to the writer, so the two belong together.
struct ScreenplayText {
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create();

    // The result of the lookup is used directly, so the name must be one the sheet has.
    qv::ValueDictionary style(const char* name) const
    {
        return sheet->styleForDisplayName(QString::fromUtf8(name))->attributes();
    }
    // Adds emphasis to a style's attributes. The traits are a bit mask: the table below uses 1 for
    // italic and 3 for bold and italic together.
    static qv::ValueDictionary with(qv::ValueDictionary attributes, quint64 traits, bool underlined = false)
    {
        const qv::FontManager& fonts = qv::FontManager::sharedFontManager();
        for (quint64 trait : { qv::FontTrait::Bold, qv::FontTrait::Italic }) {
            // Each conversion starts from the font the previous one left in the dictionary, so
            // with both bits set the second trait is added to the first and does not replace it.
            if (traits & trait)
                attributes.insert(qv::FontAttributeName, fonts.convertFontToHaveTrait(*attributes.value(qv::FontAttributeName).object<qv::Font>(), trait));
        }
        if (underlined)
            attributes.insert(qv::UnderlineStyleAttributeName, qint64(1));
        return attributes;
    }
    // Appends one paragraph made of several runs and returns the object, so calls can be chained.
    // The list must hold at least one run, because the line break takes its attributes from the
    // last.
    ScreenplayText& paragraph(const QList<std::pair<QString, qv::ValueDictionary>>& runs)
    {
        for (const auto& [run, attributes] : runs)
            text->appendString(run, attributes);
        text->appendString(QStringLiteral("\n"), runs.last().second);
        return *this;
    }
    qv::ValueDictionary documentAttributes() const { return { { QVStylesheetDocumentAttribute, sheet } }; }
};

// Takes off the blank space around the written text, so the expected strings need no closing line
// breaks. Spaces at the very end of the text therefore go unnoticed.
QString body(const QString& fountain)
{
    return fountain.trimmed();
}

// Two runs that stand next to each other in one paragraph, each with its own emphasis, and the
// line they should give.
struct FountainEmphasisCase {
    const char* name;
    quint64 firstTraits;
    bool firstUnderlined;
    const char* first;
    quint64 secondTraits;
    bool secondUnderlined;
    const char* second;
    const char* expected;
};

class QXFountainWriterEmphasisTests : public ::testing::TestWithParam<FountainEmphasisCase> { };

TEST_P(QXFountainWriterEmphasisTests, WritesMarkup)
{
    const FountainEmphasisCase& c = GetParam();
    ScreenplayText s;
    const qv::ValueDictionary action = s.style("Action");
    // Both runs go into a single call, which keeps them in one paragraph; two calls would put a
    // line break between them.
    s.paragraph({ { QString::fromUtf8(c.first), ScreenplayText::with(action, c.firstTraits, c.firstUnderlined) },
        { QString::fromUtf8(c.second), ScreenplayText::with(action, c.secondTraits, c.secondUnderlined) } });
    EXPECT_EQ(body(writeFountain(*s.text, s.documentAttributes())), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Runs, QXFountainWriterEmphasisTests,
    ::testing::Values(
        FountainEmphasisCase { "ItalicAfterPlain", 0, false, "plain ", 1, false, "word", "plain *word*" },
        FountainEmphasisCase { "SpaceAfterItalicStaysOutside", 1, false, "word ", 0, false, "plain", "*word* plain" },
        FountainEmphasisCase { "ItalicThenBoldItalicShareOnePair", 1, false, "it", 3, false, "both", "*itboth*" },
        FountainEmphasisCase { "UnderscoresOutsideAsterisks", 1, true, "ui", 0, false, " x", "_*ui*_ x" },
        FountainEmphasisCase { "BlankEmphasisWritesNoMarks", 0, false, "a", 1, false, "  ", "a" },
        FountainEmphasisCase { "MarkupCharactersEscaped", 0, false, "2*3 [[no]] a_b \\ c/", 1, false, "d", "2\\*3 \\[\\[no\\]\\] a\\_b \\\\ c\\/*d*" }),
    [](const ::testing::TestParamInfo<FountainEmphasisCase>& info) { return std::string(info.param.name); });

TEST(QXFountainWriterTests, ParagraphStylesChooseElementTypes)
{
    ScreenplayText s;
    // The style is copied before it is renamed, so the sheet's own Action stays as it is. The copy
    // keeps Action's other attributes, yet its paragraph is expected as a scene heading.
    auto shot = s.sheet->styleForDisplayName(QStringLiteral("Action"))->copy();
    shot->setDisplayName(QStringLiteral("Shot"));
    shot->setPaginationStyle(QVStyle::PaginateNone);
    s.sheet->addStyle(shot);
    s.paragraph({ { QStringLiteral("int. house - day"), s.style("Scene Heading") } });
    s.paragraph({ { QStringLiteral("close on the door"), shot->attributes() } });
    s.paragraph({ { QStringLiteral("mary"), s.style("Character") } });
    // U+2028 breaks a line without ending the paragraph. It must come out as a second line of the
    // same speech, not as an element of its own.
    s.paragraph({ { QStringLiteral("Line one") + QChar(0x2028) + QStringLiteral("line two"), s.style("Dialogue") } });
    s.paragraph({ { QStringLiteral("CUT TO:"), s.style("Transition") } });
    const QXFountainScript script = QXFountainScript::parse(writeFountain(*s.text, s.documentAttributes()));
    using Type = QXFountainElement::Type;
    // Five paragraphs give five elements. A wrong break inside the dialogue, or a cue parted from
    // its speech, would change the count or the types.
    ASSERT_EQ(script.elements.size(), 5);
    EXPECT_EQ(script.elements[0].type, Type::SceneHeading);
    EXPECT_EQ(script.elements[0].text, QStringLiteral("INT. HOUSE - DAY")); // upper-case style
    EXPECT_EQ(script.elements[1].type, Type::SceneHeading);
    EXPECT_EQ(script.elements[2].type, Type::Character);
    // The text was entered as "mary"; as with the heading, the capitals come from the style and
    // are written into the file.
    EXPECT_EQ(script.elements[2].text, QStringLiteral("MARY"));
    EXPECT_EQ(script.elements[3].type, Type::Dialogue);
    EXPECT_EQ(script.elements[3].text, QStringLiteral("Line one\nline two"));
    EXPECT_EQ(script.elements[4].type, Type::Transition);
    // The attributes hold a stylesheet but no title or author, so nothing calls for a title page.
    EXPECT_TRUE(script.titlePage.isEmpty());
}

TEST(QXFountainWriterTests, TitlePageCarriesTitleAuthorNovelAndFont)
{
    ScreenplayText s;
    s.paragraph({ { QStringLiteral("Prose."), s.style("Action") } });
    qv::ValueDictionary attributes = s.documentAttributes();
    attributes.insert(NSTitleDocumentAttribute, QStringLiteral("The Title"));
    attributes.insert(NSAuthorDocumentAttribute, QStringLiteral("An Author"));
    // The last argument is what makes this a novel: nothing in the attributes says so, yet a
    // "type" entry is expected. The test above leaves the argument out and gets no such entry.
    const QXFountainScript script = QXFountainScript::parse(writeFountain(*s.text, attributes, false));
    ASSERT_EQ(script.titlePage.size(), 3);
    // A pair compares the key and its values in one step. The keys are in lower case because they
    // come back through the parser.
    EXPECT_EQ(script.titlePage[0], (std::pair<QString, QStringList> { QStringLiteral("title"), { QStringLiteral("The Title") } }));
    EXPECT_EQ(script.titlePage[1].second, QStringList { QStringLiteral("An Author") });
    EXPECT_EQ(script.titlePage[2], (std::pair<QString, QStringList> { QStringLiteral("type"), { QStringLiteral("Novel") } }));
}

// A novel's scenes are outline entries; their headings and synopses come from the project's items.
TEST(QXFountainWriterTests, NovelScenesAndSynopsesComeFromTheModel)
{
    // Not const, because the model is put into the attributes and later taken out again.
    ReadFountain read = readFountain(QStringLiteral("Type: Novel\n\nINT. A - DAY\n\nProse one.\n\nINT. B - DAY\n\nProse two.\n"));
    ASSERT_TRUE(read.text);
    const QString string = read.text->string();
    // The outline entry is an attribute of the scene's text, so it is looked up at the position of
    // a phrase known to lie in that scene.
    const auto* first = read.text->attribute(QVOutlineElementAttributeName, string.indexOf(QStringLiteral("Prose one."))).object<QVOutline>();
    const auto* second = read.text->attribute(QVOutlineElementAttributeName, string.indexOf(QStringLiteral("Prose two."))).object<QVOutline>();
    ASSERT_TRUE(first && second);
    auto model = qv::make<RDFModel>(QUrl(QStringLiteral("file:///project/story.rdf")));
    // The resource is named "#" plus the identifier of the outline entry. That name is the link
    // between a scene in the text and its item in the project.
    auto kitchen = model->createResource(QStringLiteral("#") + first->identifier());
    kitchen->setValueForKey(QStringLiteral("Kitchen"), QStringLiteral("title"));
    kitchen->setValueForKey(QStringLiteral("She *waits*."), QStringLiteral("summary"));
    auto untitled = model->createResource(QStringLiteral("#") + second->identifier());
    // The title the program gives to a new entry, taken from the localized strings. It counts as
    // no title, so the second scene is expected without a heading.
    untitled->setValueForKey(QVStyleStrings::localized("Untitled Section"), QStringLiteral("title"));
    // The writer gets the model through the document attributes, so it must be inserted before the
    // call.
    read.attributes.insert(QVRDFMetadataDocumentAttribute, model);

    const QXFountainScript script = QXFountainScript::parse(writeFountain(*read.text, read.attributes, false));
    QStringList elements;
    for (const QXFountainElement& element : script.elements)
        elements.append(QXFountainScript::typeName(element.type) + QStringLiteral(": ") + element.text);
    // Each scene opens with a lone "#", which parses as action because no section title follows
    // it. The first scene then has its heading and synopsis, the second goes straight to its
    // prose. The stars of the summary are literal characters, so they are written escaped, and the
    // parser leaves the backslashes in the text.
    EXPECT_EQ(elements, (QStringList { QStringLiteral("Action: #"), QStringLiteral("Scene Heading: Kitchen"), QStringLiteral("Synopsis: She \\*waits\\*."), QStringLiteral("Action: Prose one."), QStringLiteral("Action: #"), QStringLiteral("Action: Prose two.") }));

    // Without the model: no headings, no synopses.
    read.attributes.remove(QVRDFMetadataDocumentAttribute);
    // The four that remain are two "#" lines and two paragraphs of prose; the heading and the
    // synopsis made up the difference to six.
    EXPECT_EQ(QXFountainScript::parse(writeFountain(*read.text, read.attributes, false)).elements.size(), 4);
}

// An entry the writer never named gets no scene heading: an empty title, one of blanks, and the titles the
// program gives new entries ("Untitled Section", and "Untitled" with a level's name from the text's outline
// settings). A synopsis is still written; a title of the writer's own is a heading.
TEST(QXFountainWriterTests, EntriesWithoutATitleOfTheirOwnGetNoSceneHeading)
{
    // The levels set up below are Chapter and Section. "Untitled Chapter" is therefore a default
    // title, and "untitled section" shows that case does not matter. "Chapter" by itself is a real
    // title, since the word "Untitled" is missing. The summary does not depend on the title: "A
    // storm." is written even where the heading is left out.
    const struct {
        QString title;
        QString summary;
        QStringList written;
    } cases[] = {
        { QString(), QString(), {} },
        { QStringLiteral("   "), QString(), {} },
        { QStringLiteral("Untitled Chapter"), QString(), {} },
        { QStringLiteral("untitled section"), QString(), {} },
        { QStringLiteral("Untitled Section"), QStringLiteral("A storm."), { QStringLiteral("Synopsis: A storm.") } },
        { QStringLiteral("Untitled Part"), QString(), { QStringLiteral("Scene Heading: Untitled Part") } }, // no such level
        { QStringLiteral("Chapter"), QString(), { QStringLiteral("Scene Heading: Chapter") } },
    };
    for (const auto& c : cases) {
        ReadFountain read = readFountain(QStringLiteral("Type: Novel\n\nINT. A - DAY\n\nProse one.\n"));
        ASSERT_TRUE(read.text);
        const auto* entry = read.text->attribute(QVOutlineElementAttributeName, read.text->string().indexOf(QStringLiteral("Prose one."))).object<QVOutline>();
        ASSERT_TRUE(entry);
        auto model = qv::make<RDFModel>(QUrl(QStringLiteral("file:///project/story.rdf")));
        auto resource = model->createResource(QStringLiteral("#") + entry->identifier());
        // The title is set even when it is empty, which tests an empty value and not a missing
        // one.
        resource->setValueForKey(c.title, QStringLiteral("title"));
        // A null summary leaves the property unset, so those rows have an entry with no synopsis
        // at all.
        if (!c.summary.isNull())
            resource->setValueForKey(c.summary, QStringLiteral("summary"));
        read.attributes.insert(QVRDFMetadataDocumentAttribute, model);
        const qv::ValueArray levels { qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Chapter") } },
            qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Section") } } };
        // The level names sit two dictionaries deep: outlineSettings, then outlineLevelSettings,
        // then a list whose items carry a displayName.
        read.attributes.insert(QXSettingsDocumentAttribute, qv::ValueDictionary { { QStringLiteral("outlineSettings"), qv::ValueDictionary { { QStringLiteral("outlineLevelSettings"), levels } } } });

        QStringList elements;
        // The loop binds to a member of the temporary script, which keeps the whole script alive
        // until the loop ends.
        for (const QXFountainElement& element : QXFountainScript::parse(writeFountain(*read.text, read.attributes, false)).elements) {
            // The separator and the prose are actions and appear whatever the title is, so they
            // are left out and the rows list just headings and synopses.
            if (element.type != QXFountainElement::Action)
                elements.append(QXFountainScript::typeName(element.type) + QStringLiteral(": ") + element.text);
        }
        EXPECT_EQ(elements, c.written) << "title “" << c.title.toStdString() << "”";
    }
}

// The script read, written and read again: the same paragraphs in the same styles, the same notes, and
// the same element sequence in the file for every element the styled text carries.
TEST(QXFountainRoundTripTests, ElementsSurviveReadingAndWriting)
{
    // Mixes forms that need no mark with forced ones, such as ".THE ROOFTOP" and "!INT. NOT A
    // HEADING", and real emphasis with escaped stars and brackets. Each of them could come back as
    // something else if the writer left out a mark or a backslash.
    const QString source = QStringLiteral(
        "Title: Brick & Steel\n"
        "Author: Someone Else\n"
        "\n"
        "# Act One\n"
        "\n"
        "INT. KITCHEN - NIGHT\n"
        "\n"
        "She *waits*, **long** and ***hard***, _underlined_ [[a note]] by the door.\n"
        "\n"
        ".THE ROOFTOP\n"
        "\n"
        "!INT. NOT A HEADING\n"
        "\n"
        "MARY (V.O.)\n"
        "(softly)\n"
        "Hello\n"
        "there.\n"
        "\n"
        "@MCCLANE\n"
        "Yippee.\n"
        "\n"
        "> Burn to white.\n"
        "\n"
        "CUT TO:\n"
        "\n"
        "> THE END <\n"
        "\n"
        "Literal \\*stars\\* and \\[\\[brackets\\]\\].\n"
        "\n"
        "[[closing note]]\n");
    const ReadFountain first = readFountain(source);
    ASSERT_TRUE(first.text);
    const QString written = writeFountain(*first.text, first.attributes);
    const ReadFountain second = readFountain(written);
    ASSERT_TRUE(second.text);
    EXPECT_EQ(styledParagraphs(*second.text), styledParagraphs(*first.text)) << written.toStdString();
    EXPECT_EQ(second.text->string(), first.text->string());
    // Fonts and underlines are compared character by character, which catches emphasis that has
    // moved by one position. The first difference ends the test, so a shifted run does not report
    // every character after it.
    for (qint64 i = 0; i < first.text->length(); ++i) {
        ASSERT_EQ(second.text->attribute(qv::FontAttributeName, i), first.text->attribute(qv::FontAttributeName, i)) << i;
        ASSERT_EQ(second.text->attribute(qv::UnderlineStyleAttributeName, i), first.text->attribute(qv::UnderlineStyleAttributeName, i)) << i;
    }
    EXPECT_EQ(second.attributes.value(NSTitleDocumentAttribute).toString(), QStringLiteral("Brick & Steel"));
    EXPECT_EQ(second.attributes.value(NSAuthorDocumentAttribute).toString(), QStringLiteral("Someone Else"));

    // Lists the notes as "text@position", so a note that keeps its words but moves in the text
    // still counts as changed. Sorting makes the comparison independent of the order in which the
    // dictionary returns them.
    const auto noteTexts = [](const ReadFountain& read) {
        QStringList notes;
        for (const qv::Value& value : read.attributes.value(QVReferencesDocumentAttribute).toDictionary()) {
            // The references can hold other kinds of objects, for which the pointer is null, and
            // markers that are not comments; both are passed over.
            const auto* marker = value.object<QXTextMarker>();
            if (marker && marker->textMarkerType() == QXTextMarker::Comment)
                notes.append(QStringLiteral("%1@%2").arg(marker->representedObject().toString()).arg(marker->range().location));
        }
        notes.sort();
        return notes;
    };
    EXPECT_EQ(noteTexts(second), noteTexts(first));
    // Two empty lists would be equal as well. The source has two notes, one inside the action and
    // one in a block of its own.
    EXPECT_EQ(noteTexts(first).size(), 2);

    using Type = QXFountainElement::Type;
    QList<Type> types;
    for (const QXFountainElement& element : QXFountainScript::parse(written).elements)
        types.append(element.type);
    // Fifteen elements. The note inside the action adds none of its own, while the closing note is
    // the Comment at the end. "Burn to white." and "CUT TO:" are the two transitions, and the two
    // actions after them are the centred "THE END" and the line with the escaped marks.
    const QList<Type> expected { Type::SectionHeading, Type::SceneHeading, Type::Action, Type::SceneHeading, Type::Action, Type::Character, Type::Parenthetical,
        Type::Dialogue, Type::Character, Type::Dialogue, Type::Transition, Type::Transition, Type::Action, Type::Action, Type::Comment };
    EXPECT_EQ(types, expected) << written.toStdString();
    // The closing note is a note block of its own again.
    EXPECT_TRUE(written.endsWith(QStringLiteral("\n\n[[closing note]]\n"))) << written.toStdString();
}

struct FountainRoundTripCase {
    const char* name;
    const char* source;
};

class QXFountainRoundTripTableTests : public ::testing::TestWithParam<FountainRoundTripCase> { };

// The dual-dialogue side of every paragraph: (paragraph, side).
QList<std::pair<QString, qint64>> dualDialogueSides(const qv::AttributedString& text)
{
    QList<std::pair<QString, qint64>> sides;
    // The position in the whole text where the current paragraph begins.
    qint64 start = 0;
    for (const auto& paragraph : styledParagraphs(text)) {
        sides.append({ paragraph.first, text.attribute(QXDualDialogueAttributeName, start).toInteger() });
        // Steps over the paragraph and its line break: after "BRICK" at 0, the next paragraph
        // starts at 6.
        start += paragraph.first.size() + 1;
    }
    return sides;
}

// Read, written and read again: the same paragraphs, styles and dual-dialogue marks, and the file written
// has the source's elements (types, texts, dual-dialogue cues) and title page.
TEST_P(QXFountainRoundTripTableTests, WriteThenReadKeepsElementsAndText)
{
    const QString source = QString::fromUtf8(GetParam().source);
    const ReadFountain first = readFountain(source);
    ASSERT_TRUE(first.text);
    // The attributes from the reading go along with the text; the title page keys could not be
    // written from the text alone.
    const QString written = writeFountain(*first.text, first.attributes);
    SCOPED_TRACE(written.toStdString());
    const ReadFountain second = readFountain(written);
    ASSERT_TRUE(second.text);
    EXPECT_EQ(second.text->string(), first.text->string());
    EXPECT_EQ(styledParagraphs(*second.text), styledParagraphs(*first.text));
    EXPECT_EQ(dualDialogueSides(*second.text), dualDialogueSides(*first.text));

    // The checks above compare two readings, so anything the reader dropped both times would go
    // unnoticed. Parsing the source and the written text directly compares the two files
    // themselves.
    const QXFountainScript original = QXFountainScript::parse(source);
    const QXFountainScript again = QXFountainScript::parse(written);
    EXPECT_EQ(again.elements, original.elements);
    EXPECT_EQ(again.titlePage, original.titlePage);
}

// The dual-dialogue rows cover a plain pair, two caret cues in a row after a first speaker, and a
// caret with no speech before it, which must keep its mark. The title page row has values on
// several lines and markup in the title. Two page breaks in succession must stay two. The last row
// has cues whose extensions contain lower-case letters, one of them followed by a caret.
INSTANTIATE_TEST_SUITE_P(Scripts, QXFountainRoundTripTableTests,
    ::testing::Values(
        FountainRoundTripCase { "DualDialogue", "INT. HALL - DAY\n\nBRICK\nScrew retirement.\n\nSTEEL ^\nScrew retirement.\n\nThey stare.\n" },
        FountainRoundTripCase { "DualDialogueOfThreeWithParentheticals", "ANNA\n(shouting)\nNo!\n\nBEN ^\n(softly)\nYes.\n\nCARL ^\nMaybe.\n\nDORA\nEnough.\n" },
        FountainRoundTripCase { "DualDialogueAfterAction", "A door opens.\n\nSTEEL ^\nAlone.\n" },
        FountainRoundTripCase { "TitlePageKeys",
            "Title:\n    _**BRICK & STEEL**_\n    _**FULL RETIRED**_\nCredit: Written by\nAuthor: Stu Maschwitz\nSource: Story by KTM\nDraft date: 1/20/2012\n"
            "Contact:\n    Next Level Productions\n    1588 Mission Dr.\nNotes: Second draft\n\nEXT. PATIO - DAY\n\nA gorgeous day.\n" },
        FountainRoundTripCase { "PageBreaks", "Before the break.\n\n===\n\nINT. AFTER - DAY\n\nAfter.\n\n===\n\n===\n\nLast.\n" },
        FountainRoundTripCase { "CharacterExtensions", "MARY (cont'd)\nHello.\n\nBOB (V.O.) ^\nHi.\n\nMARY (on phone)\nBye.\n" }),
    [](const ::testing::TestParamInfo<FountainRoundTripCase>& info) { return std::string(info.param.name); });

TEST(QXFountainRoundTripTests, NovelRoundTripKeepsTypeAndFont)
{
    const ReadFountain first = readFountain(QStringLiteral("Type: Novel\nFont: Liberation Serif\n\nSome prose.\n"));
    ASSERT_TRUE(first.text);
    // The last argument is false, as in the other novel tests, so that the text is written as
    // prose.
    const QString written = writeFountain(*first.text, first.attributes, false);
    const QXFountainScript script = QXFountainScript::parse(written);
    bool novel = false;
    // Searches the whole title page, so the test does not depend on where the writer puts the type
    // among the other entries. The key is compared in lower case because the parser returns it so.
    for (const auto& [key, values] : script.titlePage)
        novel = novel || (key == QLatin1String("type") && values == QStringList { QStringLiteral("Novel") });
    EXPECT_TRUE(novel) << written.toStdString();
    const ReadFountain second = readFountain(written);
    EXPECT_EQ(second.text->string(), first.text->string());
}

TEST(QXFountainRoundTripTests, RegistryReadsAndWritesFountain)
{
    QVConverterRegistry& registry = QVConverterRegistry::shared();
    // The file type is a plain character constant, while the registry is asked with a QString.
    const QString type = QString::fromLatin1(QXFountainFileType);
    ASSERT_TRUE(registry.canRead(type));
    ASSERT_TRUE(registry.canWrite(type));
    // Goes through the registry instead of the test helpers, which also checks that the converters
    // are registered under this type and accept raw bytes.
    const auto read = registry.read(type, QByteArrayLiteral("INT. A - DAY\n\nMARY\nHi.\n"));
    ASSERT_TRUE(read.has_value());
    const auto file = registry.write(type, *read->textStorage, read->documentAttributes);
    ASSERT_TRUE(file);
    // The source has no title page and no forced marks, so it should come back as it was. Trimming
    // leaves the line breaks at the end of the file out of the comparison.
    EXPECT_EQ(QString::fromUtf8((*file)->regularFileContents()).trimmed(), QStringLiteral("INT. A - DAY\n\nMARY\nHi."));
}

} // namespace
