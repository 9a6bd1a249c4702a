/*
 * Checks how a script format turns into a style sheet and how that sheet is then laid over
 * imported paragraphs. A format is read from XML or from a property list, and its elements supply
 * the styles, the links from one style to the next and the lists of completion words.
 * applyToAttributedString then compares each paragraph's formatting with the elements, sets the
 * matching style and gathers words from scene headings and cues. The two parsing functions that
 * split such lines are also tested on their own.
 */
#include "QVWP/converters/scrivener/QXScrivenerScriptFormat.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"

#include <gtest/gtest.h>

namespace {

// Indents here are in inches while styles and paragraphs use points, at 72 to the inch: 2 becomes
// 144 and 0.5 becomes 36. Scene Heading and Action share an indent of 0 and differ in alignment,
// so matching has to look at both. Changing an indent or a completion word here alters the
// expected values in several tests.
const QByteArray Format = R"(<?xml version="1.0" encoding="UTF-8"?>
<ScrivenerScriptFormat><Name>Film</Name><Units>Inches</Units><ScriptElements>
<Element><Title>Scene Heading</Title><CharacterFormat><Font Name="Courier" Size="12"/><AllCaps>Yes</AllCaps></CharacterFormat>
 <ParagraphFormat><Alignment>Left</Alignment><Indent>0</Indent></ParagraphFormat><NextElement>Action</NextElement>
 <AutoCompleteList><Completions><Completion>DAY</Completion><Completion>INT</Completion><Completion>NIGHT</Completion></Completions></AutoCompleteList></Element>
<Element><Title>Action</Title><ParagraphFormat><Alignment>Justified</Alignment><Indent>0</Indent></ParagraphFormat></Element>
<Element><Title>Character</Title><CharacterFormat><UnderlineStyle ByWord="yes">Double</UnderlineStyle></CharacterFormat>
 <ParagraphFormat><Indent>2</Indent><FirstLineIndent>2</FirstLineIndent></ParagraphFormat><NextElement>Dialogue</NextElement><NextElementOnEmptyLineTab>Nobody</NextElementOnEmptyLineTab>
 <AutoCompleteList><Completions><Completion>(V.O.)</Completion></Completions></AutoCompleteList></Element>
<Element><Title>Dialogue</Title><ParagraphFormat><Indent>1</Indent><FirstLineIndent>1</FirstLineIndent><TailIndent>-1.5</TailIndent></ParagraphFormat></Element>
<Element><Title>Shot</Title><ParagraphFormat><Indent>0.5</Indent></ParagraphFormat></Element>
</ScriptElements></ScrivenerScriptFormat>)";

// Builds the paragraph formatting that matching compares, with indents in points. The default
// alignment is Natural, which has to match an element whose alignment is Left.
qv::Ref<qv::MutableParagraphStyle> indented(double first, double head, qint64 alignment = qv::TextAlignment::Natural)
{
    qv::Ref<qv::MutableParagraphStyle> style = qv::MutableParagraphStyle::create();
    style->setFirstLineHeadIndent(first);
    style->setHeadIndent(head);
    style->setAlignment(alignment);
    // The elements' exact line height of 12 points.
    style->setMinimumLineHeight(12);
    style->setMaximumLineHeight(12);
    return style;
}

} // namespace

TEST(QXScrivenerScriptFormatTests, SplitsSceneHeadingsAndCues)
{
    std::optional<QXScrivenerScriptFormat> format = QXScrivenerScriptFormat::read(Format);
    ASSERT_TRUE(format);
    struct Case {
        const char* heading;
        const char* intro;
        const char* location;
        const char* time;
    };
    // The cases cover lower-case input, a second dash part, a missing time and a missing
    // introduction. Only a hyphen with spaces around it separates, so HILL-TOP stays whole. In
    // that heading NIGHT is the time, and LATER ends up in none of the three results.
    const Case cases[] = {
        { "int. house - day", "INT", "HOUSE", "DAY" },
        { "EXT. HILL-TOP - NIGHT - LATER", "EXT", "HILL-TOP", "NIGHT" },
        { "INT. HOUSE", "INT", "HOUSE", "" },
        { "HOUSE - DAY", "", "HOUSE", "DAY" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        QString intro, location, time;
        format->parseSceneHeading(QString::fromUtf8(c.heading), &intro, &location, &time);
        EXPECT_EQ(intro, QString::fromUtf8(c.intro));
        EXPECT_EQ(location, QString::fromUtf8(c.location));
        EXPECT_EQ(time, QString::fromUtf8(c.time));
    }
    QString name, extension;
    // The cue is put in upper case and split before the bracket, so "bob (v.o.)" gives BOB and
    // (V.O.).
    EXPECT_TRUE(QXScrivenerScriptFormat::parseCharacter(QStringLiteral("bob (v.o.)"), &name, &extension));
    EXPECT_EQ(name, u"BOB");
    EXPECT_EQ(extension, u"(V.O.)");
    EXPECT_TRUE(QXScrivenerScriptFormat::parseCharacter(QStringLiteral("ALICE"), &name, &extension));
    EXPECT_EQ(name, u"ALICE");
    // The variable still held "(V.O.)" from the call before, so a cue without an extension must
    // clear it.
    EXPECT_TRUE(extension.isEmpty());
}

TEST(QXScrivenerScriptFormatTests, ElementsBecomeStyles)
{
    std::optional<QXScrivenerScriptFormat> format = QXScrivenerScriptFormat::read(Format);
    ASSERT_TRUE(format);
    ASSERT_TRUE(format->stylesheet());
    EXPECT_EQ(format->stylesheet()->displayName(), u"Film");
    // The XML has five elements; the sheet holds one style more than that.
    EXPECT_EQ(format->stylesheet()->styles().size(), 6);
    // Completion words of the scene heading that are introductions never become times.
    EXPECT_EQ(format->times(), QStringList({ QStringLiteral("DAY"), QStringLiteral("NIGHT") }));
    EXPECT_EQ(format->extensions(), QStringList({ QStringLiteral("(V.O.)") }));

    const qv::RefPtr<QVStyle> character = format->stylesheet()->styleForDisplayName(QStringLiteral("Character"));
    ASSERT_TRUE(character);
    EXPECT_EQ(character->headIndent(), 144.0);
    EXPECT_EQ(character->paginationStyle(), 3);
    EXPECT_EQ(character->underlineStyle(), quint64(0x09));
    ASSERT_TRUE(character->nextStyle());
    EXPECT_EQ(character->nextStyle()->displayName(), u"Dialogue");
    // The XML names "Nobody" for this key, and no element has that title. The unknown target is
    // left unset and the rest of the style still loads.
    EXPECT_FALSE(character->tabStyle());
    const qv::RefPtr<QVStyle> shot = format->stylesheet()->styleForDisplayName(QStringLiteral("Shot"));
    ASSERT_TRUE(shot);
    // Shot has an indent but no first-line indent and gets one tab stop at that indent, 0.5 × 72 =
    // 36 points. Character's two indents are equal, and it gets no tab stop.
    ASSERT_EQ(shot->tabStops().size(), 1);
    EXPECT_EQ(shot->tabStops().first()->location(), 36.0);
    EXPECT_TRUE(character->tabStops().isEmpty());
    EXPECT_EQ(format->stylesheet()->styleForDisplayName(QStringLiteral("Scene Heading"))->textTransform(), QVStyle::TransformUpperCase);

    // Other XML gives a format without a style sheet; broken XML none at all.
    std::optional<QXScrivenerScriptFormat> other = QXScrivenerScriptFormat::read("<Something/>");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->stylesheet());
    EXPECT_FALSE(QXScrivenerScriptFormat::read("<ScrivenerScriptFormat>"));
    EXPECT_TRUE(QXScrivenerScriptFormat::defaultFormat().stylesheet()->styleForDisplayName(QStringLiteral("Dialogue")));
}

TEST(QXScrivenerScriptFormatTests, PropertyListForm)
{
    // In this form elements point to each other by zero-based position, not by title. Character's
    // 1 therefore means Dialogue, while its 9 lies beyond the two elements and leaves tabStyles
    // empty.
    const QByteArray plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>SCRScriptSettingsFormatTitleKey</key><string>Stage</string>
<key>SCRScriptSettingsElementsKey</key><array>
<dict><key>KBScriptElementTitleKey</key><string>Character</string><key>KBScriptElementAlignmentKey</key><integer>2</integer>
<key>KBScriptElementHeadIndentInInchesKey</key><real>2</real><key>KBScriptElementNextElementOnReturnKey</key><integer>1</integer>
<key>KBScriptElementNextElementOnEmptyLineTabKey</key><integer>9</integer><key>KBScriptElementSpacingKey</key><real>1.5</real></dict>
<dict><key>KBScriptElementTitleKey</key><string>Dialogue</string><key>KBScriptElementAutoCompleteListKey</key><array><string>x</string></array></dict>
</array></dict></plist>)";
    std::optional<QXScrivenerScriptFormat> format = QXScrivenerScriptFormat::read(plist);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->stylesheet()->displayName(), u"Stage");
    const qv::RefPtr<QVStyle> character = format->stylesheet()->styleForDisplayName(QStringLiteral("Character"));
    ASSERT_TRUE(character);
    EXPECT_EQ(character->alignment(), qv::TextAlignment::Center);
    EXPECT_EQ(character->headIndent(), 144.0);
    EXPECT_EQ(character->lineHeightMultiple(), 1.5);
    EXPECT_EQ(format->nextStyles().value(QStringLiteral("Character")), u"Dialogue");
    EXPECT_TRUE(format->tabStyles().isEmpty());
}

// Paragraphs take the element whose formatting they have to the nearest point; the rest take Action; the
// keep-with-next marker goes; scene headings and cues feed the completions.
TEST(QXScrivenerScriptFormatTests, RestylesParagraphsAndCollectsCompletions)
{
    std::optional<QXScrivenerScriptFormat> format = QXScrivenerScriptFormat::read(Format);
    ASSERT_TRUE(format);
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create();
    // The head indent of 0.3 rounds to 0, so this still matches Scene Heading. The marker stands
    // before the line break and must not become part of the time.
    text->appendString(QStringLiteral("INT. KITCHEN - NIGHT<$ScrKeepWithNext>\n"), { { qv::ParagraphStyleAttributeName, qv::Value(indented(0, 0.3)) } });
    // Both indents round to the element's 144 points: 144.2 goes down and 143.6 goes up.
    text->appendString(QStringLiteral("BOB (V.O.)\n"), { { qv::ParagraphStyleAttributeName, qv::Value(indented(144.2, 143.6, qv::TextAlignment::Left)) } });
    text->appendString(QStringLiteral("Hello.\n"), { { qv::ParagraphStyleAttributeName, qv::Value(indented(72, 72)) } });
    // No element has an indent of 10 points, so this line tests the fallback.
    text->appendString(QStringLiteral("Odd one\n"), { { qv::ParagraphStyleAttributeName, qv::Value(indented(10, 10)) } });

    qv::ValueDictionary completions;
    format->applyToAttributedString(*text, &completions);
    EXPECT_EQ(text->string(), u"INT. KITCHEN - NIGHT\nBOB (V.O.)\nHello.\nOdd one\n");
    const auto styleAt = [&](const char* line) {
        // Positions are looked up in the text after the change, because removing the marker moved
        // every later paragraph forward. A missing style gives an empty name, which fails the
        // comparison without a null access.
        const auto* style = text->attribute(QVParagraphStyleAttributeName, text->string().indexOf(QString::fromUtf8(line))).object<QVStyle>();
        return style ? style->displayName() : QString();
    };
    EXPECT_EQ(styleAt("INT."), u"Scene Heading");
    EXPECT_EQ(styleAt("BOB"), u"Character");
    EXPECT_EQ(styleAt("Hello"), u"Action"); // the dialogue element's tail indent differs
    EXPECT_EQ(styleAt("Odd"), u"Action");

    const auto words = [&](const char* key) {
        QStringList list;
        // Each completion is a dictionary, with the word itself under "stringValue".
        for (const qv::Value& entry : completions.value(QString::fromUtf8(key)).toArray())
            list.append(entry.toDictionary().value(QStringLiteral("stringValue")).toString());
        return list;
    };
    EXPECT_EQ(words("locations"), QStringList({ QStringLiteral("KITCHEN") }));
    // NIGHT from the heading comes first, then the format's own DAY and NIGHT; repeated words are
    // kept. The extensions below follow the same pattern, one (V.O.) from the cue and one from the
    // format.
    EXPECT_EQ(words("times"), QStringList({ QStringLiteral("NIGHT"), QStringLiteral("DAY"), QStringLiteral("NIGHT") }));
    EXPECT_EQ(words("characters"), QStringList({ QStringLiteral("BOB") }));
    EXPECT_EQ(words("extensions"), QStringList({ QStringLiteral("(V.O.)"), QStringLiteral("(V.O.)") }));
    EXPECT_EQ(words("sceneIntros").first(), u"INT");

    // Without a completions dictionary the text is restyled all the same.
    qv::Ref<qv::MutableAttributedString> again = qv::MutableAttributedString::create(QStringLiteral("x<$ScrKeepWithNext>\n"));
    format->applyToAttributedString(*again, nullptr);
    EXPECT_EQ(again->string(), u"x\n");
    EXPECT_TRUE(again->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>());
}
