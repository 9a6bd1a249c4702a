// FDX written by the writer and read back by the reader, and FDX files written by other programs.

#include "FDXTestSupport.h"
#include "support/PeerCorpus.h"

#include "../ExternalTools.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/QXScreenplayAttributes.h"
#include "QVWP/converters/fountain/QXFountainReader.h"
#include "QVWP/converters/fountain/QXFountainScript.h"
#include "QVWP/converters/fountain/QXFountainWriter.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/ParagraphStyle.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Pairs each paragraph's text with its style's display name. Empty paragraphs are kept, and a
// final newline adds none: "A\n\nB\n" gives "A", "" and "B", because start then equals the size
// and the loop ends.
QList<std::pair<QString, QString>> typedParagraphs(const qv::AttributedString& text)
{
    QList<std::pair<QString, QString>> result;
    const QString string = text.string();
    qint64 start = 0;
    while (start < string.size()) {
        qint64 end = string.indexOf(QLatin1Char('\n'), start);
        // A last paragraph without a newline runs to the end of the string.
        if (end < 0)
            end = string.size();
        // The style is taken from the paragraph's first character. For an empty paragraph that is
        // its newline, so its type is still found.
        const auto* style = text.attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
        result.append({ string.mid(start, end - start), style ? style->displayName() : QString() });
        start = end + 1;
    }
    return result;
}

// Collects the text markers under their type, so that one pass serves checks of notes, bookmarks
// and scenes. The pointers belong to the attributes passed in, which have to outlive the map.
QMap<quint64, QList<QXTextMarker*>> markersByType(const qv::ValueDictionary& attributes)
{
    QMap<quint64, QList<QXTextMarker*>> markers;
    for (const qv::Value& value : attributes.value(QVReferencesDocumentAttribute).toDictionary()) {
        if (auto* marker = value.object<QXTextMarker>())
            markers[marker->textMarkerType()].append(marker);
    }
    return markers;
}

// (paragraph, dual-dialogue side) of every paragraph.
QList<std::pair<QString, qint64>> dualDialogueSides(const qv::AttributedString& text)
{
    QList<std::pair<QString, qint64>> sides;
    qint64 start = 0;
    for (const auto& paragraph : typedParagraphs(text)) {
        // The value is 0 outside a group, 1 for the first speaker and 2 for the second. The text
        // of the frame itself, where it has any, gets 3.
        sides.append({ paragraph.first, text.attribute(QXDualDialogueAttributeName, start).toInteger() });
        // The + 1 steps over the newline that typedParagraphs left out: after "MARY" at 0 the next
        // paragraph starts at 5. Both functions must split the text alike, or the attribute is
        // read from the wrong character.
        start += paragraph.first.size() + 1;
    }
    return sides;
}

// The element types of the written content's paragraphs, in document order, nested ones included.
QStringList writtenTypes(const QByteArray& fdx)
{
    QStringList types;
    // Takes what lies between the first <Content> and the first </Content>. A title page has a
    // Content element of its own, so this relies on the script's content being written before it.
    const QString content = QString::fromUtf8(fdx).section(QStringLiteral("<Content>"), 1, 1).section(QStringLiteral("</Content>"), 0, 0);
    // The word boundary keeps ParagraphSpec elements from being counted as paragraphs.
    static const QRegularExpression paragraph(QStringLiteral("<Paragraph\\b([^>]*)>"));
    static const QRegularExpression type(QStringLiteral(" Type=\"([^\"]*)\""));
    // A paragraph without a Type adds an empty string, so the list has one entry for every
    // paragraph and positions stay comparable. The paragraph that frames a dual-dialogue group is
    // counted too.
    for (auto it = paragraph.globalMatch(content); it.hasNext();)
        types.append(type.match(it.next().captured(1)).captured(1));
    return types;
}

// xmllint's verdict on a written document, where it is installed (scripts/setup installs it).
void expectWellFormed(const QByteArray& fdx)
{
    const QString xmllint = toolPath(QStringLiteral("xmllint"));
    // Without the tool the check passes silently, so a run on such a machine says nothing about
    // well-formedness.
    if (xmllint.isEmpty())
        return;
    // The document is passed on standard input, which "-" stands for, and --noout keeps xmllint
    // from printing it back.
    const std::optional<ToolRun> lint = runTool(xmllint, { QStringLiteral("--noout"), QStringLiteral("-") }, fdx);
    // An ASSERT in a helper leaves just the helper: the calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(lint);
    EXPECT_EQ(lint->exitCode, 0) << lint->errors.toStdString();
}

// Files of other programs often have no element settings for the types their paragraphs use: each type
// still names the paragraphs' style, paginated as the type says, and a write gives every paragraph its type.
TEST(QXFDXRoundTripTests, TypesWithoutElementSettingsKeepTheirNames)
{
    // The first six types have a pagination rule of their own. General and Shot have none and must
    // still keep their names.
    const struct {
        const char* type;
        qint64 pagination;
    } types[] = {
        { "Scene Heading", QVStyle::PaginateSceneHeading },
        { "Action", QVStyle::PaginateAction },
        { "Character", QVStyle::PaginateCharacter },
        { "Parenthetical", QVStyle::PaginateParenthetical },
        { "Dialogue", QVStyle::PaginateDialogue },
        { "Transition", QVStyle::PaginateTransition },
        { "General", QVStyle::PaginateNone },
        { "Shot", QVStyle::PaginateNone },
    };
    QString content;
    QStringList expected;
    for (const auto& t : types) {
        // arg() replaces both places of %1, so the text repeats the type, as in "Action text".
        // That makes every paragraph's text unique, which the search further down depends on.
        content += QStringLiteral("<Paragraph Type=\"%1\"><Text>%1 text</Text></Paragraph>").arg(QLatin1String(t.type));
        expected.append(QLatin1String(t.type));
    }
    content += QStringLiteral("<Paragraph><Text>untyped</Text></Paragraph>");
    // The paragraph without a type has to come out without one. The default style it is read with
    // must not appear as a Type in the file.
    expected.append(QString());
    const ReadFDX first = readFDX(fdxDocument(content));
    ASSERT_TRUE(first.text);
    const auto paragraphs = typedParagraphs(*first.text);
    // One more than the table has rows, for the untyped paragraph. It is an ASSERT because the
    // loop below indexes the list.
    ASSERT_EQ(paragraphs.size(), qsizetype(std::size(types)) + 1);
    for (size_t i = 0; i < std::size(types); ++i) {
        EXPECT_EQ(paragraphs[qsizetype(i)].second, QLatin1String(types[i].type));
        // The style is looked up again through the paragraph's position, since typedParagraphs
        // returns names and not the style objects.
        const auto* style = first.text->attribute(QVParagraphStyleAttributeName, first.text->string().indexOf(paragraphs[qsizetype(i)].first)).object<QVStyle>();
        ASSERT_TRUE(style);
        EXPECT_EQ(style->paginationStyle(), types[i].pagination) << types[i].type;
    }

    const QByteArray written = writeFDX(*first.text, first.attributes);
    expectWellFormed(written);
    EXPECT_EQ(writtenTypes(written), expected) << written.toStdString();
    // The written file is read with the stylesheet it now contains, so this shows that names given
    // without settings also survive once they have become styles.
    const ReadFDX second = readFDX(written);
    ASSERT_TRUE(second.text) << second.error.localizedFailureReason().toStdString();
    EXPECT_EQ(typedParagraphs(*second.text), paragraphs);
}

// MARY speaks twice, inside the group and right after it. The second speech has the same cue and
// types as the first, so just its side, 0, tells whether the group was closed in the right place.
const QString DualDialogueContent = QStringLiteral(
    "<Paragraph Type=\"Action\"><Text>They face each other.</Text></Paragraph>"
    "<Paragraph Type=\"General\"><DualDialogue>"
    "<Paragraph Type=\"Character\"><Text>MARY</Text></Paragraph><Paragraph Type=\"Dialogue\"><Text>But Daddy--</Text></Paragraph>"
    "<Paragraph Type=\"Character\"><Text>LOUIS</Text></Paragraph><Paragraph Type=\"Parenthetical\"><Text>(firmly)</Text></Paragraph>"
    "<Paragraph Type=\"Dialogue\"><Text>I said get!</Text></Paragraph>"
    "</DualDialogue></Paragraph>"
    "<Paragraph Type=\"Character\"><Text>MARY</Text></Paragraph><Paragraph Type=\"Dialogue\"><Text>Fine.</Text></Paragraph>");

// Passed as the part after the script's content, since the title page is an element beside Content
// and not a part of it.
const QString TitlePageContent = QStringLiteral(
    "<TitlePage><Content><Paragraph Alignment=\"Center\"><Text>THE LONG RAIN</Text></Paragraph>"
    "<Paragraph Alignment=\"Center\"><Text>Written by A. Writer</Text></Paragraph></Content></TitlePage>");

// A dual-dialogue group and the title page, read, written and read again: the group comes back as one group
// with the same sides and no paragraph of its frame, the title page with its text and alignment.
TEST(QXFDXRoundTripTests, DualDialogueAndTitlePageSurviveAWrite)
{
    const ReadFDX first = readFDX(fdxDocument(DualDialogueContent, TitlePageContent));
    ASSERT_TRUE(first.text);
    // Eight paragraphs and none for the frame. A new Character cue inside the group starts the
    // next side, so LOUIS and the two paragraphs below him have 2.
    const QList<std::pair<QString, qint64>> sides {
        { QStringLiteral("They face each other."), 0 }, { QStringLiteral("MARY"), 1 }, { QStringLiteral("But Daddy--"), 1 }, { QStringLiteral("LOUIS"), 2 },
        { QStringLiteral("(firmly)"), 2 }, { QStringLiteral("I said get!"), 2 }, { QStringLiteral("MARY"), 0 }, { QStringLiteral("Fine."), 0 }
    };
    EXPECT_EQ(dualDialogueSides(*first.text), sides);

    const QByteArray written = writeFDX(*first.text, first.attributes);
    expectWellFormed(written);
    // One element for the whole group: a writer that opened a new one for each speaker would give
    // two.
    EXPECT_EQ(QString::fromUtf8(written).count(QStringLiteral("<DualDialogue>")), 1) << written.toStdString();
    // Nine types for eight paragraphs. The text holds nothing for the frame, so the writer has to
    // put a General paragraph around the group, here the second entry.
    EXPECT_EQ(writtenTypes(written), (QStringList { QStringLiteral("Action"), QStringLiteral("General"), QStringLiteral("Character"), QStringLiteral("Dialogue"), QStringLiteral("Character"), QStringLiteral("Parenthetical"), QStringLiteral("Dialogue"), QStringLiteral("Character"), QStringLiteral("Dialogue") }));
    const ReadFDX second = readFDX(written);
    ASSERT_TRUE(second.text) << second.error.localizedFailureReason().toStdString();
    EXPECT_EQ(typedParagraphs(*second.text), typedParagraphs(*first.text));
    EXPECT_EQ(dualDialogueSides(*second.text), sides);

    // The title page is no part of the script's text. It is a document attribute with an
    // attributed string of its own, so comparing the paragraphs above wouldn't notice its loss.
    const auto* page = second.attributes.value(QXFDXTitlePageDocumentAttribute).object<qv::AttributedString>();
    ASSERT_TRUE(page) << written.toStdString();
    EXPECT_EQ(page->string(), QStringLiteral("THE LONG RAIN\nWritten by A. Writer\n"));
    const auto* record = page->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->alignment(), qv::TextAlignment::Center);
}

// The mark travels between the formats: FDX's group gives Fountain's "^", and Fountain's "^" an FDX group.
TEST(QXFDXRoundTripTests, DualDialogueCrossesToFountainAndBack)
{
    const ReadFDX fdx = readFDX(fdxDocument(DualDialogueContent));
    ASSERT_TRUE(fdx.text);
    auto fountainWriter = qv::make<QXFountainWriter>(fdx.text->copy());
    const QString fountain = QString::fromUtf8(fountainWriter->dataFromRange(qv::Range { 0, fdx.text->length() }, fdx.attributes, nullptr).value_or(QByteArray()));
    // Fountain marks just the second speaker's cue, and the first one is understood from its
    // position before it. One group therefore gives exactly one "^".
    EXPECT_TRUE(fountain.contains(QStringLiteral("\nLOUIS ^\n"))) << fountain.toStdString();
    EXPECT_EQ(fountain.count(QLatin1Char('^')), 1) << fountain.toStdString();
    // The group's frame is no element: no empty action ("!") stands after the group.
    EXPECT_FALSE(fountain.contains(QStringLiteral("\n!\n"))) << fountain.toStdString();

    QXFountainReader reader;
    qv::ValueDictionary attributes;
    // The opposite direction starts from Fountain text. Its reader has to give BRICK, who has no
    // mark, side 1 because of the "^" on the cue that follows, and to take the mark out of the
    // name STEEL.
    const qv::RefPtr<QVStyledTextStorage> text = reader.attributedStringWithData(QByteArrayLiteral("BRICK\nScrew retirement.\n\nSTEEL ^\nScrew it.\n\nThey go.\n"), nullptr, &attributes, nullptr);
    ASSERT_TRUE(text);
    const QByteArray written = writeFDX(*text, attributes);
    expectWellFormed(written);
    const ReadFDX back = readFDX(written);
    ASSERT_TRUE(back.text) << back.error.localizedFailureReason().toStdString();
    const QList<std::pair<QString, qint64>> sides { { QStringLiteral("BRICK"), 1 }, { QStringLiteral("Screw retirement."), 1 }, { QStringLiteral("STEEL"), 2 }, { QStringLiteral("Screw it."), 2 },
        { QStringLiteral("They go."), 0 } };
    // The plain action after the speeches is 0 again, so the written group ended before it.
    EXPECT_EQ(dualDialogueSides(*back.text), sides) << written.toStdString();
}

// One way to wrap a group in a paragraph, with the result expected from it. The name becomes part
// of the test's name, where googletest wants letters and digits without spaces.
struct FrameCase {
    const char* name;
    const char* frame; // the paragraph around the group, "%1" standing for the group
    QList<std::pair<QString, qint64>> sides; // what the read makes of it, with the paragraph after it
};

class QXFDXDualDialogueFrameTests : public ::testing::TestWithParam<FrameCase> { };

// The smallest group with two sides: a cue and one line for each of two speakers, four paragraphs
// in all.
const char* const TwoSpeakers = "<DualDialogue><Paragraph Type=\"Character\"><Text>BRICK</Text></Paragraph><Paragraph Type=\"Dialogue\"><Text>Go.</Text></Paragraph>"
                                "<Paragraph Type=\"Character\"><Text>STEEL</Text></Paragraph><Paragraph Type=\"Dialogue\"><Text>Stay.</Text></Paragraph></DualDialogue>";

// The paragraph that frames a group is no paragraph of the script unless it holds words of its own: read,
// written and read again, the group's paragraphs are followed by the next paragraph, and the script's
// paragraphs, their types and sides stay as they were.
TEST_P(QXFDXDualDialogueFrameTests, AFrameAddsNoParagraphOfItsOwn)
{
    const FrameCase c = GetParam();
    // An action is added after the frame in every case. It shows that nothing stands between the
    // group and the next paragraph, and that the side falls back to 0.
    const QString content = QString::fromUtf8(c.frame).arg(QString::fromUtf8(TwoSpeakers)) + QStringLiteral("<Paragraph Type=\"Action\"><Text>They part.</Text></Paragraph>");
    const ReadFDX first = readFDX(fdxDocument(content));
    ASSERT_TRUE(first.text) << first.error.localizedFailureReason().toStdString();
    EXPECT_EQ(dualDialogueSides(*first.text), c.sides);
    // The frame's type styles nothing: reading it makes no style of that name.
    const auto* sheet = first.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_TRUE(sheet);
    // Five entries are the group's four paragraphs and the action, so the frame left nothing in
    // the text. A sixth is the frame's own words, and just then is a style named "Frame" needed.
    EXPECT_EQ(bool(sheet->styleForDisplayName(QStringLiteral("Frame"))), c.sides.size() > 5);

    const QByteArray written = writeFDX(*first.text, first.attributes);
    expectWellFormed(written);
    EXPECT_EQ(QString::fromUtf8(written).count(QStringLiteral("<DualDialogue>")), 1) << written.toStdString();
    const ReadFDX second = readFDX(written);
    ASSERT_TRUE(second.text) << second.error.localizedFailureReason().toStdString();
    EXPECT_EQ(dualDialogueSides(*second.text), c.sides) << written.toStdString();
    EXPECT_EQ(typedParagraphs(*second.text), typedParagraphs(*first.text));
    // The sides don't show the frame, so the types of a second write are compared with the first.
    // A frame that was added again or lost at each pass would change this list.
    EXPECT_EQ(writtenTypes(writeFDX(*second.text, second.attributes)), writtenTypes(written));
}

// Expected wherever the frame has no words of its own. The last case adds "Together." between
// STEEL's line and the action.
const QList<std::pair<QString, qint64>> GroupThenAction { { QStringLiteral("BRICK"), 1 }, { QStringLiteral("Go."), 1 }, { QStringLiteral("STEEL"), 2 }, { QStringLiteral("Stay."), 2 },
    { QStringLiteral("They part."), 0 } };

// The cases differ in what stands beside the group. Empty runs and a script note are no words of
// the frame and leave no paragraph; one run with text does, and it comes after the group with side
// 3 and the type of the frame.
INSTANTIATE_TEST_SUITE_P(Frames, QXFDXDualDialogueFrameTests,
    ::testing::Values(FrameCase { "FrameOfTheGroupOnly", "<Paragraph Type=\"Frame\">%1</Paragraph>", GroupThenAction },
        FrameCase { "FrameWithAnEmptyRun", "<Paragraph Type=\"Frame\"><Text></Text>%1<Text/></Paragraph>", GroupThenAction },
        FrameCase { "FrameWithANote", "<Paragraph Type=\"Frame\"><ScriptNote><Paragraph><Text>Both at once.</Text></Paragraph></ScriptNote>%1</Paragraph>", GroupThenAction },
        FrameCase { "FrameWithWordsOfItsOwn", "<Paragraph Type=\"Frame\">%1<Text>Together.</Text></Paragraph>",
            { { QStringLiteral("BRICK"), 1 }, { QStringLiteral("Go."), 1 }, { QStringLiteral("STEEL"), 2 }, { QStringLiteral("Stay."), 2 }, { QStringLiteral("Together."), 3 },
                { QStringLiteral("They part."), 0 } } }),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// A note on the frame stays with the script, on the character before the group.
TEST(QXFDXDualDialogueFrameTests, AFramesNoteAndBookmarkStayWithTheGroup)
{
    // An action comes first, so that there is a character before the group for the note to sit on.
    const ReadFDX read = readFDX(fdxDocument(QStringLiteral("<Paragraph Type=\"Action\"><Text>They meet.</Text></Paragraph><Paragraph Type=\"General\" Bookmark=\"Duel\">"
                                                            "<ScriptNote><Paragraph><Text>Both at once.</Text></Paragraph></ScriptNote>%1</Paragraph>")
                                                 .arg(QString::fromUtf8(TwoSpeakers))));
    ASSERT_TRUE(read.text);
    const auto markers = markersByType(read.attributes);
    ASSERT_EQ(markers.value(QXTextMarker::Comment).size(), 1);
    EXPECT_EQ(markers.value(QXTextMarker::Comment)[0]->representedObject().toString(), QStringLiteral("Both at once.\n"));
    // "They meet." fills 0 to 9, so index 10 is its newline: the note sits on the line end before
    // the group. The bookmark goes the other way, to the group's first paragraph, since the frame
    // has none that could hold it.
    EXPECT_EQ(markers.value(QXTextMarker::Comment)[0]->range(), (qv::Range { 10, 1 }));
    ASSERT_EQ(markers.value(QXTextMarker::Bookmark).size(), 1);
    EXPECT_EQ(markers.value(QXTextMarker::Bookmark)[0]->range().location, read.text->string().indexOf(QStringLiteral("BRICK")));
}

// The text of each group's paragraphs and of the paragraph that follows the group.
QStringList groupsWithTheirFollowers(const qv::AttributedString& text)
{
    QStringList found;
    const QList<std::pair<QString, qint64>> sides = dualDialogueSides(text);
    for (qsizetype i = 0; i < sides.size(); ++i) {
        if (sides[i].second == 0)
            continue;
        QStringList group;
        // Moves the outer loop's index on, so it stops at the follower. The outer ++i then skips
        // that paragraph, which loses nothing because its side is 0. Two groups with no plain
        // paragraph between them would come out as one.
        for (; i < sides.size() && sides[i].second != 0; ++i)
            group.append(sides[i].first);
        // A group that ends the script has no follower. The placeholder keeps the string from
        // ending in "|", which the next test takes for an empty paragraph.
        group.append(i < sides.size() ? sides[i].first : QStringLiteral("(end)"));
        found.append(group.join(QLatin1Char('|')));
    }
    return found;
}

// A script of another program written as Fountain: each group comes back as a group followed by the
// paragraph that followed it, with no empty paragraph between them; written as FDX, the same.
TEST(QXFDXDualDialogueFrameTests, PeerGroupsCrossToFountainAndFDXWithoutAParagraphOfTheirFrame)
{
    QStringList files;
    for (const QString& path : testsupport::peerCorpusFiles(QStringLiteral("fdx"), { QStringLiteral("*.fdx") })) {
        QFile file(path);
        // Files without a group have nothing to compare and would fail the check that groups were
        // found, so they are left out here.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("<DualDialogue>"))
            files.append(path);
    }
    if (files.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QStringLiteral("fdx"), "FDX files with dual dialogue");
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ReadFDX read = readFDX(file.readAll());
        ASSERT_TRUE(read.text);
        const QStringList groups = groupsWithTheirFollowers(*read.text);
        // The file contains the element, so an empty list means that the reader lost the groups.
        // Without this the comparisons below would compare nothing with nothing and pass.
        ASSERT_FALSE(groups.isEmpty());
        // With "|" as the separator, "||" is an empty paragraph after the group's first one, and a
        // "|" at the end is an empty follower.
        for (const QString& group : groups)
            EXPECT_FALSE(group.contains(QStringLiteral("||")) || group.endsWith(QLatin1Char('|'))) << group.toStdString();

        auto fountainWriter = qv::make<QXFountainWriter>(read.text->copy());
        const QByteArray fountain = fountainWriter->dataFromRange(qv::Range { 0, read.text->length() }, read.attributes, nullptr).value_or(QByteArray());
        QXFountainReader fountainReader;
        qv::ValueDictionary fountainAttributes;
        const qv::RefPtr<QVStyledTextStorage> fromFountain = fountainReader.attributedStringWithData(fountain, nullptr, &fountainAttributes, nullptr);
        ASSERT_TRUE(fromFountain);
        // Fountain has no frame element, so the same strings mean that no empty paragraph was made
        // out of it on the way.
        EXPECT_EQ(groupsWithTheirFollowers(*fromFountain), groups) << fountain.toStdString();

        // Starts from the first read again and not from the Fountain text, so a failure here
        // belongs to the FDX writer or reader alone.
        const ReadFDX again = readFDX(writeFDX(*read.text, read.attributes));
        ASSERT_TRUE(again.text);
        EXPECT_EQ(groupsWithTheirFollowers(*again.text), groups);
    }
}

// A script note at the start of a speech sits on the cue's line end; written as Fountain it stays in the
// speech, which a note block of its own or a line that reads as a parenthetical would end, and keeps its
// lines.
TEST(QXFDXRoundTripTests, ANoteInsideASpeechStaysInsideItInFountain)
{
    // The note stands before "Hello.", so the character before it is the newline after MARY. Its
    // middle line, "(beat)", looks like a parenthetical, and its three lines show whether line
    // ends are kept.
    const ReadFDX fdx = readFDX(fdxDocument(QStringLiteral("<Paragraph Type=\"Character\"><Text>MARY</Text></Paragraph><Paragraph Type=\"Dialogue\">"
                                                           "<ScriptNote><Paragraph><Text>louder</Text></Paragraph><Paragraph><Text>(beat)</Text></Paragraph>"
                                                           "<Paragraph><Text>much louder</Text></Paragraph></ScriptNote>"
                                                           "<Text>Hello.</Text></Paragraph><Paragraph Type=\"Action\"><Text>Silence.</Text></Paragraph>")));
    ASSERT_TRUE(fdx.text);
    auto writer = qv::make<QXFountainWriter>(fdx.text->copy());
    const QString fountain = QString::fromUtf8(writer->dataFromRange(qv::Range { 0, fdx.text->length() }, fdx.attributes, nullptr).value_or(QByteArray()));
    // The Fountain text is parsed again because the form alone doesn't show how it is understood.
    // Three elements mean that the note made none of its own and that "Hello." still belongs to
    // MARY's speech.
    QList<QXFountainElement::Type> types;
    for (const QXFountainElement& element : QXFountainScript::parse(fountain).elements)
        types.append(element.type);
    EXPECT_EQ(types, (QList<QXFountainElement::Type> { QXFountainElement::Character, QXFountainElement::Dialogue, QXFountainElement::Action })) << fountain.toStdString();
    // A line of the note that would read as a parenthetical is joined to the one before it.
    EXPECT_TRUE(fountain.contains(QStringLiteral("[[louder (beat)\nmuch louder\n]]"))) << fountain.toStdString();
}

TEST(QXFDXRoundTripTests, ReadWriteReadKeepsTheScript)
{
    const ReadFDX first = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(first.text);
    const QByteArray written = writeFDX(*first.text, first.attributes);
    const ReadFDX second = readFDX(written);
    ASSERT_TRUE(second.text) << second.error.localizedFailureReason().toStdString();

    // Compared first, because the ranges checked below mean the same characters only when the
    // texts are equal.
    EXPECT_EQ(typedParagraphs(*second.text), typedParagraphs(*first.text));

    // Notes stay on the same character, scene properties with their scene.
    const auto before = markersByType(first.attributes);
    const auto after = markersByType(second.attributes);
    ASSERT_EQ(after.value(QXTextMarker::Comment).size(), 1);
    // Uses the first read's marker without a size check; the reader's own tests establish that the
    // fixture has exactly one note.
    EXPECT_EQ(after.value(QXTextMarker::Comment)[0]->range(), before.value(QXTextMarker::Comment)[0]->range());
    EXPECT_EQ(after.value(QXTextMarker::Comment)[0]->representedObject().toString(), QStringLiteral("Louder?\n"));
    ASSERT_EQ(after.value(QXTextMarker::Scene).size(), 1);
    // The scene's properties travel in the marker's represented object and not in the text, so
    // equal paragraphs say nothing about them.
    const qv::ValueDictionary properties = after.value(QXTextMarker::Scene)[0]->representedObject().toDictionary();
    EXPECT_EQ(properties.value(QStringLiteral("summary")).toString(), QStringLiteral("Arrival\nAnna comes home.\n"));
    ASSERT_TRUE(properties.value(QStringLiteral("color")).object<qv::Color>());
    EXPECT_EQ(properties.value(QStringLiteral("color")).object<qv::Color>()->hexString(), QStringLiteral("#bfdcff"));

    // Bold and underline of a run.
    const qint64 drops = second.text->string().indexOf(QStringLiteral("drops"));
    EXPECT_EQ(second.text->attribute(qv::UnderlineStyleAttributeName, drops).toInteger(), 1);

    // Page layout, header with its page number and tab stop, first-page header, completions, selection.
    const auto pageOf = [](const ReadFDX& read) { return read.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>(); };
    const QVMasterPage* page = pageOf(second);
    ASSERT_TRUE(page && page->pageLayout());
    // These are the fixture's values and not the defaults, so a writer that left the page layout
    // out would be caught when the second read fell back to 72 and 36.
    EXPECT_DOUBLE_EQ(page->pageLayout()->headerSpacing(), 40);
    EXPECT_DOUBLE_EQ(page->pageLayout()->footerSpacing(), 30);
    EXPECT_DOUBLE_EQ(page->pageLayout()->contentTopMargin(), 70);
    EXPECT_DOUBLE_EQ(page->pageLayout()->contentBottomMargin(), 60);
    EXPECT_TRUE(page->differentFirstHeader());
    ASSERT_TRUE(page->header());
    EXPECT_EQ(page->header()->string(), QStringLiteral("\t1.\n"));
    // The text "\t1.\n" would look the same if the number had been written as a plain digit. The
    // field object at index 1 shows that it is still a page number.
    EXPECT_TRUE(page->header()->attribute(QVTextSpanAttributeName, 1).object<QVPageNumberField>());
    const auto* record = page->header()->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->tabStops().size(), 1);
    EXPECT_DOUBLE_EQ(record->tabStops()[0]->location(), 522);
    EXPECT_EQ(page->footer()->string(), QStringLiteral("Draft\n"));

    const auto settingsOf = [](const ReadFDX& read) { return read.attributes.value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).toDictionary(); };
    // Whole values are compared, so the number of completion lists, their order and their entries
    // all have to match.
    EXPECT_EQ(settingsOf(second).value(QStringLiteral("completions")), settingsOf(first).value(QStringLiteral("completions")));
    EXPECT_EQ(settingsOf(second).value(QStringLiteral("selectedRange")), settingsOf(first).value(QStringLiteral("selectedRange")));

    // The element settings come back as the same styles.
    const auto* sheet = second.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    // The two sheets hold separate style objects. Styles are therefore paired by display name and
    // compared property by property.
    const auto* original = first.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    for (const char* name : { "Scene Heading", "Action", "Character", "Dialogue", "Transition" }) {
        SCOPED_TRACE(name);
        const qv::RefPtr<QVStyle> style = sheet->styleForDisplayName(QLatin1String(name));
        const qv::RefPtr<QVStyle> was = original->styleForDisplayName(QLatin1String(name));
        ASSERT_TRUE(style && was);
        EXPECT_EQ(style->paginationStyle(), was->paginationStyle());
        EXPECT_DOUBLE_EQ(style->headIndent(), was->headIndent());
        EXPECT_DOUBLE_EQ(style->tailIndent(), was->tailIndent());
        EXPECT_EQ(style->alignment(), was->alignment());
        EXPECT_EQ(style->textTransform(), was->textTransform());
        EXPECT_EQ(style->hasBoldFontWeight(), was->hasBoldFontWeight());
        // The next styles belong to different sheets, so comparing the pointers would always fail.
        // Just the presence of one is compared, not its name.
        EXPECT_EQ(bool(style->nextStyle()), bool(was->nextStyle()));
    }
}

TEST(QXFDXRoundTripTests, WritingTwiceGivesTheSameDocument)
{
    const ReadFDX first = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(first.text);
    // The comparison is between two written documents and not with the fixture, whose layout and
    // attribute order the writer needn't reproduce. After one pass the output has to stay the
    // same.
    const QByteArray once = writeFDX(*first.text, first.attributes);
    const ReadFDX second = readFDX(once);
    ASSERT_TRUE(second.text);
    const QByteArray twice = writeFDX(*second.text, second.attributes);
    // Anything made anew by a read or a write could differ here if it reached the file, such as
    // the generated identifier of a scene that had none.
    EXPECT_EQ(QString::fromUtf8(twice), QString::fromUtf8(once));
}

// Scripts written by other programs: they read, their paragraphs and scene headings all arrive, and a
// write and a second read keep every paragraph with its type.
TEST(QXFDXRoundTripTests, PeerScriptsReadAndSurviveARoundTrip)
{
    // Both spellings of the suffix are asked for, since a pattern may be matched with regard to
    // case.
    const QStringList files = testsupport::peerCorpusFiles(QString(), { QStringLiteral("*.fdx"), QStringLiteral("*.FDX") });
    if (files.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QString(), "FDX files");
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const ReadFDX read = readFDX(data);
        ASSERT_TRUE(read.text) << read.error.localizedFailureReason().toStdString();
        const auto paragraphs = typedParagraphs(*read.text);
        // Counts by style name, which is the type the reader found for each paragraph.
        const qsizetype headings = std::count_if(paragraphs.begin(), paragraphs.end(), [](const auto& p) { return p.second == QLatin1String("Scene Heading"); });
        const qsizetype cues = std::count_if(paragraphs.begin(), paragraphs.end(), [](const auto& p) { return p.second == QLatin1String("Character"); });
        // Counts the same thing in the raw file, independently of the reader. [^>]* lets other
        // attributes stand before Type, and headings at any depth are included.
        const QRegularExpression headingElement(QStringLiteral("<Paragraph[^>]*Type=\"Scene Heading\""));
        EXPECT_EQ(headings, QString::fromUtf8(data).count(headingElement));
        // Equal heading counts could both be 0. At least one cue shows that the script's types
        // really arrived, so every file of the corpus needs a Character paragraph.
        EXPECT_GT(cues, 0);

        const QByteArray written = writeFDX(*read.text, read.attributes);
        expectWellFormed(written);
        const QString source = QString::fromUtf8(data);
        // The number of groups is compared with the source file, so groups that were merged, split
        // or dropped are noticed even if the text is complete.
        EXPECT_EQ(QString::fromUtf8(written).count(QStringLiteral("<DualDialogue>")), source.count(QStringLiteral("<DualDialogue>")));
        EXPECT_EQ(written.contains("<TitlePage>"), source.contains(QStringLiteral("<TitlePage>")));
        // A paragraph that had no type is read with the default style. That style's name is
        // internal and must not turn into an element type in the file.
        EXPECT_FALSE(writtenTypes(written).contains(QStringLiteral("Default Style")));
        const ReadFDX again = readFDX(written);
        ASSERT_TRUE(again.text) << again.error.localizedFailureReason().toStdString();
        EXPECT_EQ(typedParagraphs(*again.text), paragraphs);
        // Text and type don't show which side a speech is on, so the sides are compared
        // separately.
        EXPECT_EQ(dualDialogueSides(*again.text), dualDialogueSides(*read.text));
        // Compares just how many scenes have properties; the contents are checked on the fixture.
        EXPECT_EQ(markersByType(again.attributes).value(QXTextMarker::Scene).size(), markersByType(read.attributes).value(QXTextMarker::Scene).size());
    }
}

} // namespace
