/*
 * Checks how Fountain text is split into elements and how elements are written back as text. A
 * table of sources goes through QXFountainScript::parse, and each result is compared by count,
 * then type, then text; further tests cover the title page, the flags, the scene numbers and very
 * large input. For the way back, a script is filled by hand, turned into text by fountainText()
 * and parsed again. The tests share no state, so they can run in any order.
 */
#include "QVWP/converters/fountain/QXFountainScript.h"

#include <gtest/gtest.h>

namespace {

using Type = QXFountainElement::Type;

// The text is UTF-8 and is what remains once the element's own markers are gone: "~Willy Wonka!"
// is expected as "Willy Wonka!". Inline markup is not a marker in this sense and stays.
struct Expected {
    Type type;
    const char* text;
};

// One row of the table. The name becomes the last part of the test's name, so it must be unique
// among the rows and made of characters googletest accepts there, without blanks or hyphens.
struct ScriptParseCase {
    const char* name;
    const char* source;
    std::vector<Expected> elements;
};

// Joins the elements into one line for failure messages, such as "Action: Before. | Action:
// After.", so that a wrong split can be read at once.
QString describe(const QList<QXFountainElement>& elements)
{
    QStringList parts;
    for (const QXFountainElement& element : elements)
        parts.append(QXFountainScript::typeName(element.type) + QStringLiteral(": ") + element.text);
    return parts.join(QStringLiteral(" | "));
}

class QXFountainParseTests : public ::testing::TestWithParam<ScriptParseCase> { };

TEST_P(QXFountainParseTests, SplitsElements)
{
    const ScriptParseCase& c = GetParam();
    const QXFountainScript script = QXFountainScript::parse(QString::fromUtf8(c.source));
    // The count has to stop the test when it differs, because the loop below indexes the parsed
    // list by the expected length and would run past a shorter one. The cast keeps the comparison
    // between signed numbers.
    ASSERT_EQ(script.elements.size(), qsizetype(c.elements.size())) << describe(script.elements).toStdString();
    for (size_t i = 0; i < c.elements.size(); ++i) {
        EXPECT_EQ(script.elements[i].type, c.elements[i].type) << i << " " << describe(script.elements).toStdString();
        EXPECT_EQ(script.elements[i].text, QString::fromUtf8(c.elements[i].text)) << i;
    }
}

// Many rows come in pairs that mark a border between two readings. "INT. KITCHEN - NIGHT" is a
// heading with a blank line after it but a cue when text follows directly; "MARY" is a cue with
// text below it but action before a blank line. One leading dot forces a heading, three do not. A
// note is a Comment when it fills the block, and plain text when words stand beside it. Two spaces
// on a line hold a blank line inside dialogue, where an empty line would end the speech.
INSTANTIATE_TEST_SUITE_P(Syntax, QXFountainParseTests,
    ::testing::Values(
        ScriptParseCase { "SceneHeading", "INT. KITCHEN - NIGHT\n\nShe waits.", { { Type::SceneHeading, "INT. KITCHEN - NIGHT" }, { Type::Action, "She waits." } } },
        ScriptParseCase { "HeadingWithoutBlankAfterIsACue", "INT. KITCHEN - NIGHT\nShe waits.", { { Type::Character, "INT. KITCHEN - NIGHT" }, { Type::Dialogue, "She waits." } } },
        ScriptParseCase { "ForcedSceneHeading", ".SNIPER SCOPE POV\n\nA dot.", { { Type::SceneHeading, "SNIPER SCOPE POV" }, { Type::Action, "A dot." } } },
        ScriptParseCase { "EllipsisIsNotForced", "...and then\n", { { Type::Action, "...and then" } } },
        ScriptParseCase { "SceneNumberDropped", "EXT. PARK - DAY #12A#\n", { { Type::SceneHeading, "EXT. PARK - DAY" } } },
        ScriptParseCase { "ForcedAction", "!INT. NOT A HEADING\n", { { Type::Action, "INT. NOT A HEADING" } } },
        ScriptParseCase { "ActionKeepsIndentation", "    Indented.\nNext line.", { { Type::Action, "    Indented.\nNext line." } } },
        ScriptParseCase { "CharacterAndDialogue", "MARY (V.O.)\n(softly)\nHello\nthere.", { { Type::Character, "MARY (V.O.)" }, { Type::Parenthetical, "(softly)" }, { Type::Dialogue, "Hello\nthere." } } },
        ScriptParseCase { "CueNeedsDialogue", "MARY\n\nAction.", { { Type::Action, "MARY" }, { Type::Action, "Action." } } },
        ScriptParseCase { "ForcedCharacter", "@McCLANE\nYippee.", { { Type::Character, "McCLANE" }, { Type::Dialogue, "Yippee." } } },
        ScriptParseCase { "DualDialogue", "BRICK\nScrew retirement.\n\nSTEEL ^\nScrew retirement.", { { Type::Character, "BRICK" }, { Type::Dialogue, "Screw retirement." }, { Type::Character, "STEEL" }, { Type::Dialogue, "Screw retirement." } } },
        ScriptParseCase { "HeldBlankLineInDialogue", "DEALER\nOne.\n  \nTwo.", { { Type::Character, "DEALER" }, { Type::Dialogue, "One.\n\nTwo." } } },
        ScriptParseCase { "Transition", "Action.\n\nCUT TO:\n\nMore.", { { Type::Action, "Action." }, { Type::Transition, "CUT TO:" }, { Type::Action, "More." } } },
        ScriptParseCase { "ForcedTransition", "> Burn to white.", { { Type::Transition, "Burn to white." } } },
        ScriptParseCase { "Centered", "> THE END <", { { Type::Action, "THE END" } } },
        ScriptParseCase { "Lyrics", "~Willy Wonka!", { { Type::Lyrics, "Willy Wonka!" } } },
        ScriptParseCase { "NoteBlock", "[[A note\nover two lines]]", { { Type::Comment, "A note\nover two lines" } } },
        ScriptParseCase { "InlineNoteStaysInText", "Text [[note]] more.", { { Type::Action, "Text [[note]] more." } } },
        ScriptParseCase { "NoteFollowedByText", "[[note]] then text.", { { Type::Action, "[[note]] then text." } } },
        ScriptParseCase { "Boneyard", "Before.\n\n/* hidden\n\nINT. GONE - DAY\n*/\n\nAfter.", { { Type::Action, "Before." }, { Type::Action, "After." } } },
        ScriptParseCase { "EscapedBoneyardIsText", "a \\/* b", { { Type::Action, "a \\/* b" } } },
        ScriptParseCase { "UnclosedBoneyard", "Before.\n\n/* to the end\nINT. X - DAY", { { Type::Action, "Before." } } },
        ScriptParseCase { "SectionsAndSynopsis", "# Act One\n\n## Sequence\n\n= The hero leaves.", { { Type::SectionHeading, "Act One" }, { Type::SectionHeading, "Sequence" }, { Type::Synopsis, "The hero leaves." } } },
        ScriptParseCase { "PageBreak", "One.\n\n===\n\nTwo.", { { Type::Action, "One." }, { Type::PageBreak, "" }, { Type::Action, "Two." } } },
        ScriptParseCase { "EmphasisStaysInText", "**bold *both* bold** _under_", { { Type::Action, "**bold *both* bold** _under_" } } },
        ScriptParseCase { "CarriageReturns", "INT. A - DAY\r\n\r\nText.\rMore.", { { Type::SceneHeading, "INT. A - DAY" }, { Type::Action, "Text.\nMore." } } }),
    [](const ::testing::TestParamInfo<ScriptParseCase>& info) { return std::string(info.param.name); });

TEST(QXFountainScriptTests, TitlePageKeysAreLowerCaseWithTheirValues)
{
    // "Authors:" has nothing after its colon, so its values are the indented lines below it. The
    // blank line ends the title page, and the heading after it is the first element.
    const QXFountainScript script = QXFountainScript::parse(QStringLiteral("Title: Brick & Steel\nCredit: Written by\nAuthors:\n    Stu Maschwitz\n    Another\nDraft date: 1/20/2012\n\nINT. A - DAY\n"));
    // Four keys: title, credit, authors and draft date. The two indented names count as values of
    // the third, not as entries.
    ASSERT_EQ(script.titlePage.size(), 4);
    EXPECT_EQ(script.titlePage[0].first, QStringLiteral("title"));
    EXPECT_EQ(script.titlePage[0].second, QStringList { QStringLiteral("Brick & Steel") });
    EXPECT_EQ(script.titlePage[2].first, QStringLiteral("authors"));
    // The indentation is taken off the values. The outer parentheses keep the comma between the
    // braces from splitting the macro's argument.
    EXPECT_EQ(script.titlePage[2].second, (QStringList { QStringLiteral("Stu Maschwitz"), QStringLiteral("Another") }));
    EXPECT_EQ(script.titlePage[3].first, QStringLiteral("draft date"));
    ASSERT_EQ(script.elements.size(), 1);
    EXPECT_EQ(script.elements[0].type, Type::SceneHeading);
}

TEST(QXFountainScriptTests, DualDialogueAndCentredAreFlagged)
{
    // Gives three elements: the cue, its dialogue and the centred line. The caret sets the flag
    // even though no other speech comes before it, and the centring marks work without blanks
    // inside them.
    const QXFountainScript script = QXFountainScript::parse(QStringLiteral("STEEL ^\nNo.\n\n>THE END<"));
    ASSERT_EQ(script.elements.size(), 3);
    EXPECT_TRUE(script.elements[0].isDualDialogue);
    EXPECT_TRUE(script.elements[2].isCentered);
}

// Every element type written and parsed again comes back as itself, with its text.
TEST(QXFountainScriptTests, GeneratedTextParsesBackToTheSameElements)
{
    QXFountainScript script;
    // Parsing returns keys in lower case, so these capitalised ones would not compare equal; the
    // end of the test looks at the number of entries and the authors' values instead.
    script.titlePage = { { QStringLiteral("Title"), { QStringLiteral("A Test") } }, { QStringLiteral("Authors"), { QStringLiteral("One"), QStringLiteral("Two") } } };
    // Depth and centring default to what most elements have, so a call names them where they
    // matter: the section has depth 1 and "THE END" is centred.
    const auto add = [&](Type type, const char* text, int depth = 0, bool centered = false) {
        QXFountainElement element;
        element.type = type;
        element.text = QString::fromUtf8(text);
        element.sectionDepth = depth;
        element.isCentered = centered;
        script.elements.append(element);
    };
    add(Type::SectionHeading, "Act One", 1);
    add(Type::Synopsis, "Where it starts.");
    add(Type::SceneHeading, "INT. HOUSE - DAY");
    add(Type::SceneHeading, "THE ROOFTOP"); // needs forcing
    add(Type::Action, "INT. NOT A HEADING"); // needs forcing
    add(Type::Action, "MARY\nlooks like a cue"); // needs forcing
    // Starts with the section mark but is action, so it must not come back as a section heading.
    add(Type::Action, "#hashtag");
    // A blank line normally separates two action elements, so this one has to be written in a form
    // that parses back as a single element with the gap still in it.
    add(Type::Action, "Two lines\n\nwith a gap");
    add(Type::Character, "McCLANE"); // needs forcing
    // The parenthetical and the dialogue must follow a cue in this order, since the parser
    // recognises them by their place under a character.
    add(Type::Parenthetical, "(beat)");
    add(Type::Dialogue, "Line one\nline two");
    add(Type::Transition, "CUT TO:");
    add(Type::Transition, "Fade out slowly."); // needs forcing
    add(Type::Action, "THE END", 0, true);
    add(Type::Comment, "A note");
    add(Type::Lyrics, "La la");
    add(Type::PageBreak, "");
    // An element without text still has to come back, and the count below fails if it is dropped.
    add(Type::Action, "");
    const QXFountainScript read = QXFountainScript::parse(script.fountainText());
    // Guards the indexing in the loop, and prints the generated text, without which a wrong count
    // would be hard to trace.
    ASSERT_EQ(read.elements.size(), script.elements.size()) << script.fountainText().toStdString();
    for (qsizetype i = 0; i < script.elements.size(); ++i) {
        EXPECT_EQ(read.elements[i].type, script.elements[i].type) << i << "\n"
                                                                  << script.fountainText().toStdString();
        EXPECT_EQ(read.elements[i].text, script.elements[i].text) << i;
        EXPECT_EQ(read.elements[i].isCentered, script.elements[i].isCentered) << i;
        EXPECT_EQ(read.elements[i].sectionDepth, script.elements[i].sectionDepth) << i;
    }
    ASSERT_EQ(read.titlePage.size(), 2);
    EXPECT_EQ(read.titlePage[1].second, (QStringList { QStringLiteral("One"), QStringLiteral("Two") }));
}

TEST(QXFountainScriptTests, FirstLineLikeATitleKeyOpensNoTitlePage)
{
    QXFountainScript script;
    QXFountainElement element;
    // Has the shape of a title page entry, a word, a colon and a value, and it is the first line
    // of the text. Read as a key, it would leave the script without elements, so the writer has to
    // prevent that reading.
    element.text = QStringLiteral("Note: this is action.");
    script.elements.append(element);
    const QXFountainScript read = QXFountainScript::parse(script.fountainText());
    EXPECT_TRUE(read.titlePage.isEmpty());
    ASSERT_EQ(read.elements.size(), 1);
    EXPECT_EQ(read.elements[0].text, element.text);
}

// Hostile shapes: every one is read in one pass, with bounded section depth.
TEST(QXFountainScriptTests, HostileInputIsReadWithoutTrouble)
{
    // Long runs of one mark, a boneyard that is never closed, deep brackets, one block of 50000
    // lines, and a null character among mixed line ends. What matters is that parsing returns and
    // that the depth stays at 64 or less, even for 100000 section marks; the texts are not
    // compared.
    const QStringList inputs {
        QString(200000, QLatin1Char('*')),
        QString(100000, QLatin1Char('#')) + QStringLiteral(" deep"),
        QStringLiteral("/*") + QString(100000, QLatin1Char('\n')),
        QString(50000, QLatin1Char('[')) + QString(50000, QLatin1Char(']')),
        QStringLiteral("A\n").repeated(50000),
        QString(QChar(0)) + QStringLiteral("\n\r\n\r") + QString(QChar(0x2029)),
    };
    for (const QString& input : inputs) {
        const QXFountainScript script = QXFountainScript::parse(input);
        for (const QXFountainElement& element : script.elements)
            EXPECT_LE(element.sectionDepth, 64);
    }
}

// A scene number closes a heading between two "#"; anything else with a "#" stays part of the heading.
TEST(QXFountainScriptTests, SceneNumbersEndTheHeading)
{
    // The number may touch the heading or have blanks after its closing mark. "##" is an empty
    // number and is dropped. "#1 2#" holds a blank, so it is no number and stays in the heading.
    // From "###" the last two marks go as an empty number and the first remains, which gives "EXT.
    // FIELD #".
    const struct {
        const char* source;
        const char* heading;
        const char* number;
    } cases[] = {
        { "INT. HOUSE - DAY #1#", "INT. HOUSE - DAY", "1" },
        { "INT. HOUSE - DAY #12A#   ", "INT. HOUSE - DAY", "12A" },
        { "INT. HOUSE - DAY#I-1-A#", "INT. HOUSE - DAY", "I-1-A" },
        { ".THE ROOF ##", "THE ROOF", "" },
        { "EXT. FIELD #1 2#", "EXT. FIELD #1 2#", "" },
        { "EXT. FIELD #1", "EXT. FIELD #1", "" },
        { "EXT. FIELD ###", "EXT. FIELD #", "" },
    };
    for (const auto& c : cases) {
        // The blank line after the source matters: with text directly below, the line would be
        // read as a cue.
        const QXFountainScript script = QXFountainScript::parse(QString::fromUtf8(c.source) + QStringLiteral("\n\nAction.\n"));
        ASSERT_FALSE(script.elements.isEmpty()) << c.source;
        EXPECT_EQ(script.elements[0].type, Type::SceneHeading) << c.source;
        EXPECT_EQ(script.elements[0].text, QString::fromUtf8(c.heading)) << c.source;
        // QString compares null and empty as equal, so "" fits whether the parser leaves the
        // number unset or sets it to nothing.
        EXPECT_EQ(script.elements[0].sceneNumber, QString::fromUtf8(c.number)) << c.source;
    }
    // A long run of blanks before a "#" reads in one pass (a search from every blank took the square).
    const QString heading = QStringLiteral("X") + QString(200000, QLatin1Char(' ')) + QStringLiteral("#1# x");
    // The leading dot forces a heading, because "X" is no scene prefix. The "x" after the second
    // "#" means that no number closes the line, so the whole text comes back with its 200000
    // blanks. Searching again from each blank would cost on the order of 200000 squared, or 40
    // billion steps.
    const QXFountainScript script = QXFountainScript::parse(QLatin1Char('.') + heading + QLatin1Char('\n'));
    ASSERT_EQ(script.elements.size(), 1);
    EXPECT_EQ(script.elements[0].text, heading);
    EXPECT_TRUE(script.elements[0].sceneNumber.isEmpty());
}

} // namespace
