/*
 * Feeds the FDX reader whole documents and checks what it makes of them: text, styles, markers,
 * outline entries, page layout, settings and errors. The documents are a shared script fixture or
 * short strings built inside a test. A successful read returns the text and puts everything else
 * into the attribute dictionary, which the helpers at the top unpack by key. Those helpers don't
 * check that the read worked, so a test asserts read.text before it calls them. Several tests
 * describe the same fixture, so a change to that file touches expectations in all of them.
 */
#include "FDXTestSupport.h"

#include "support/HostileXMLPrologs.h"

#include "QVWP/converters/fdx/QXFDXFormat.h"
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
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

// Gives an empty name where the character has no paragraph style, so a missing style fails a
// comparison and doesn't crash the test.
QString styleDisplayNameAt(const qv::AttributedString& text, qint64 index)
{
    const auto* style = text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
    return style ? style->displayName() : QString();
}

QStringList paragraphs(const qv::AttributedString& text)
{
    QStringList lines = text.string().split(QLatin1Char('\n'));
    // The reader ends the last paragraph with a newline too, so the split leaves one empty piece:
    // "A\nB\n" gives "A", "B" and "". Just that one is dropped; an empty last paragraph of the
    // script would still be counted.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QVStylesheet& sheetOf(const ReadFDX& read)
{
    // There is no null check here: the read must have produced a stylesheet. The reference points
    // at the sheet held by read's attributes, so read has to outlive it.
    return *read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
}

qv::ValueDictionary documentSettingsOf(const ReadFDX& read)
{
    return read.attributes.value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).toDictionary();
}

QList<QXTextMarker*> markersOfType(const ReadFDX& read, quint64 type)
{
    QList<QXTextMarker*> markers;
    // The references dictionary is walked by value. Entries that aren't text markers give a null
    // object and are passed over, and the markers returned are still owned by the dictionary.
    for (const qv::Value& value : read.attributes.value(QVReferencesDocumentAttribute).toDictionary()) {
        auto* marker = value.object<QXTextMarker>();
        if (marker && marker->textMarkerType() == type)
            markers.append(marker);
    }
    return markers;
}

TEST(QXFDXReaderTests, ScriptParagraphsKeepTheirElementTypes)
{
    const ReadFDX read = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(read.text) << read.error.localizedDescription().toStdString();
    // The paragraph that frames the dual dialogue is none of the script's.
    const QStringList expected { "FADE IN:", "int. kitchen - night", "Anna drops the keys.", "ANNA (V.O.)", "Home & dry.", "EXT. GARDEN - DAY", "BEN", "Left.", "CUT TO:" };
    EXPECT_EQ(paragraphs(*read.text), expected);
    // One type for each entry of expected, in the same order. "FADE IN:" is an Action because the
    // type comes from the file and not from the wording.
    const QStringList types { "Action", "Scene Heading", "Action", "Character", "Dialogue", "Scene Heading", "Character", "Dialogue", "Transition" };
    const QString string = read.text->string();
    qint64 start = 0;
    for (const QString& type : types) {
        EXPECT_EQ(styleDisplayNameAt(*read.text, start), type) << "paragraph at " << start;
        // Moves to the character after the newline, which is the next paragraph's first: "FADE
        // IN:" has 8 characters, its newline is at 8, and the next paragraph starts at 9.
        start = string.indexOf(QLatin1Char('\n'), start) + 1;
    }
}

TEST(QXFDXReaderTests, ElementSettingsBecomeStyles)
{
    const ReadFDX read = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(read.text);
    QVStylesheet& sheet = sheetOf(read);
    const qv::RefPtr<QVStyle> heading = sheet.styleForDisplayName(QStringLiteral("Scene Heading"));
    ASSERT_TRUE(heading);
    EXPECT_TRUE(heading->hasBoldFontWeight());
    // The capitals are a property of the style. The stored text keeps its own case, as "int.
    // kitchen - night" shows in the test above.
    EXPECT_EQ(heading->textTransform(), QVStyle::TransformUpperCase);
    // Compares the objects and not the names: the parent has to be this sheet's own default style.
    EXPECT_EQ(heading->parentStyle().get(), sheet.defaultParagraphStyle().ptr());
    // Indents are in points, 72 to the inch, so 108 is 1.5 inches and the tail indent of 540 is
    // 7.5 inches from the left edge.
    EXPECT_DOUBLE_EQ(heading->headIndent(), 108.0);
    EXPECT_DOUBLE_EQ(heading->tailIndent(), 540.0);
    EXPECT_DOUBLE_EQ(heading->paragraphSpacingBefore(), 24.0);
    EXPECT_EQ(heading->paginationStyle(), QVStyle::PaginateSceneHeading);
    ASSERT_TRUE(heading->nextStyle());
    EXPECT_EQ(heading->nextStyle()->displayName(), QStringLiteral("Action"));
    ASSERT_TRUE(heading->tabStyle());
    EXPECT_EQ(heading->tabStyle()->displayName(), QStringLiteral("Action"));
    // A return key naming the style itself sets no next style.
    EXPECT_FALSE(sheet.styleForDisplayName(QStringLiteral("Action"))->nextStyle());
    EXPECT_EQ(sheet.styleForDisplayName(QStringLiteral("Transition"))->paragraphStyle()->alignment(), qv::TextAlignment::Right);
    EXPECT_EQ(sheet.styleForDisplayName(QStringLiteral("Character"))->nextStyle()->displayName(), QStringLiteral("Dialogue"));
}

TEST(QXFDXReaderTests, ParagraphSpecConversions)
{
    const QString settings = QStringLiteral(
        "<ElementSettings Type=\"Dialogue\"><FontSpec Style=\"Bold+AllCaps\" Color=\"#FFFF00000000\"/>"
        "<ParagraphSpec LeftIndent=\"1.50\" FirstIndent=\"-0.25\" RightIndent=\"7.50\" SpaceBefore=\"1200\" Spacing=\"1.5\" Alignment=\"Center\" StartsNewPage=\"Yes\"/></ElementSettings>"
        "<ElementSettings Type=\"Dialogue\"><ParagraphSpec LeftIndent=\"1.50\" FirstIndent=\"-0.25\" RightIndent=\"7.50\" SpaceBefore=\"1200\" Spacing=\"2\" Alignment=\"Center\" StartsNewPage=\"Yes\"/></ElementSettings>"
        "<ElementSettings Type=\"Shot\"><FontSpec Color=\"#FFFF0000000\"/></ElementSettings>");
    // No paragraph uses these types; the element settings alone have to create the styles.
    const ReadFDX read = readFDX(fdxDocument(QString(), settings));
    ASSERT_TRUE(read.text);
    const qv::RefPtr<QVStyle> dialogue = sheetOf(read).styleForDisplayName(QStringLiteral("Dialogue"));
    ASSERT_TRUE(dialogue);
    // Bold, capitals and the colour come from the first settings. The second settings have no
    // FontSpec and must leave them as they are.
    EXPECT_TRUE(dialogue->hasBoldFontWeight());
    EXPECT_EQ(dialogue->textTransform(), QVStyle::TransformUpperCase);
    EXPECT_DOUBLE_EQ(dialogue->headIndent(), 108);
    // FirstIndent counts from LeftIndent, not from the page edge: (1.50 - 0.25) * 72 = 90.
    EXPECT_DOUBLE_EQ(dialogue->firstLineHeadIndent(), 90);
    EXPECT_DOUBLE_EQ(dialogue->tailIndent(), 540);
    // A SpaceBefore of 1200 is above the accepted 1000, so it counts as no spacing and is not cut
    // down to the limit.
    EXPECT_DOUBLE_EQ(dialogue->paragraphSpacingBefore(), 0);
    // The second settings of the same type update the same style.
    EXPECT_DOUBLE_EQ(dialogue->lineHeightMultiple(), 2.0);
    EXPECT_TRUE(dialogue->pageBreakBefore());
    ASSERT_TRUE(dialogue->foregroundColor());
    // A colour has four hex digits for each component: FFFF for red is 1.0 and 0000 for green is
    // 0.0.
    EXPECT_DOUBLE_EQ(dialogue->foregroundColor()->redComponent(), 1.0);
    EXPECT_DOUBLE_EQ(dialogue->foregroundColor()->greenComponent(), 0.0);
    // One hex digit short: no colour.
    EXPECT_FALSE(sheetOf(read).styleForDisplayName(QStringLiteral("Shot"))->foregroundColor());
}

TEST(QXFDXReaderTests, ValueConversionTables)
{
    // Every text goes through all five converters, so a row also shows what each of them makes of
    // a string meant for another. The fallbacks are alignment 0, line height 1, spacing 0, head
    // indent 0 and tail indent 612, which is 8.5 inches at 72 points.
    struct Case {
        const char* text;
        double alignment, multiple, spaceBefore, head, tail;
    };
    // Numbers are limited per converter. "-3" is no spacing and no line height but a valid indent
    // of -3 * 72 = -216. "1000" is the largest spacing shown to be accepted; "1000.5" falls back
    // to 0 as spacing and still gives 1000.5 * 72 = 72036 as an indent.
    const Case cases[] = {
        { "Right", 1, 1, 0, 0, 612 },
        { "Full", 3, 1, 0, 0, 612 },
        { "1.5", 0, 1.5, 1.5, 108, 108 },
        { "-3", 0, 1, 0, -216, -216 },
        { "1000", 0, 1, 1000, 72000, 72000 },
        { "1000.5", 0, 1, 0, 72036, 72036 },
        { "nonsense", 0, 1, 0, 0, 612 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The table keeps alignment as a double like its other columns, so it is cast back to the
        // integer that the converter returns.
        EXPECT_EQ(QXFDXFormat::alignmentWithString(text), qint64(c.alignment));
        EXPECT_DOUBLE_EQ(QXFDXFormat::lineHeightMultipleWithString(text), c.multiple);
        EXPECT_DOUBLE_EQ(QXFDXFormat::paragraphSpacingBeforeWithString(text), c.spaceBefore);
        EXPECT_DOUBLE_EQ(QXFDXFormat::headIndentWithString(text), c.head);
        EXPECT_DOUBLE_EQ(QXFDXFormat::tailIndentWithString(text), c.tail);
    }
    // The valid form is "#" and twelve hex digits. The others break one rule at a time: eleven
    // digits, the right length of 13 characters without the "#", and a last character that is no
    // hex digit.
    const std::pair<const char*, bool> colors[] = { { "#FFFF80000000", true }, { "#FFFF8000000", false }, { "FFFF800000000", false }, { "#FFFF8000000G", false }, { "", false } };
    for (const auto& [text, valid] : colors)
        EXPECT_EQ(bool(QXFDXFormat::colorWithString(QString::fromUtf8(text))), valid) << text;
}

TEST(QXFDXReaderTests, ScenesBecomeOutlineEntriesWithProperties)
{
    const ReadFDX read = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(read.text);
    const QString string = read.text->string();
    EXPECT_TRUE(read.text->attribute(QVOutlineElementAttributeName, 0).isNull()) << "paragraphs before the first heading carry no entry";
    // The search uses the text's own lower case. The entry's title below is in capitals, as the
    // heading style shows it.
    const qint64 first = string.indexOf(QStringLiteral("int. kitchen"));
    const qint64 second = string.indexOf(QStringLiteral("EXT. GARDEN"));
    const auto* entry = read.text->attribute(QVOutlineElementAttributeName, first).object<QVOutline>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->identifier(), QStringLiteral("scene1"));
    EXPECT_EQ(entry->title(), QStringLiteral("INT. KITCHEN - NIGHT"));
    // A scene runs from the first character of its heading up to the first character of the next
    // heading, so the range covers the heading and the paragraphs below it.
    EXPECT_EQ(entry->range(), (qv::Range { first, second - first }));
    // The character just before the second heading still carries the very same entry object, not
    // an equal copy.
    EXPECT_EQ(read.text->attribute(QVOutlineElementAttributeName, second - 1).object<QVOutline>(), entry);
    const auto* last = read.text->attribute(QVOutlineElementAttributeName, second).object<QVOutline>();
    ASSERT_TRUE(last);
    // No heading follows to close the last scene, so its range has the heading's position and the
    // length 0.
    EXPECT_EQ(last->range(), (qv::Range { second, 0 }));
    // This identifier is generated, so just its prefix can be checked.
    EXPECT_TRUE(last->identifier().startsWith(QStringLiteral("sceneid"))) << last->identifier().toStdString();

    const QList<QXTextMarker*> scenes = markersOfType(read, QXTextMarker::Scene);
    // There are two outline entries but one scene marker, which belongs to the first scene. It has
    // the same identifier as the outline entry, "scene1", and that ties the properties to the
    // scene.
    ASSERT_EQ(scenes.size(), 1);
    EXPECT_EQ(scenes[0]->identifier(), QStringLiteral("scene1"));
    const qv::ValueDictionary properties = scenes[0]->representedObject().toDictionary();
    // A summary of several paragraphs becomes one string in which each paragraph ends with a
    // newline, the last one included.
    EXPECT_EQ(properties.value(QStringLiteral("summary")).toString(), QStringLiteral("Arrival\nAnna comes home.\n"));
    EXPECT_EQ(properties.value(QStringLiteral("title")).toString(), QStringLiteral("INT. KITCHEN - NIGHT"));
    const auto* color = properties.value(QStringLiteral("color")).object<qv::Color>();
    ASSERT_TRUE(color);
    EXPECT_EQ(color->hexString(), QStringLiteral("#bfdcff"));
}

TEST(QXFDXReaderTests, NotesBookmarksAndRuns)
{
    const ReadFDX read = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(read.text);
    const QString string = read.text->string();
    const QList<QXTextMarker*> comments = markersOfType(read, QXTextMarker::Comment);
    ASSERT_EQ(comments.size(), 1);
    // The index just past "keys.", which has five characters. The note takes up no text of its
    // own, so it is attached to the character before it, the full stop at keysEnd - 1, and its
    // icon is placed after that character.
    const qint64 keysEnd = string.indexOf(QStringLiteral("keys.")) + 5;
    EXPECT_EQ(comments[0]->range(), (qv::Range { keysEnd - 1, 1 }));
    EXPECT_EQ(comments[0]->textMarkerLocation(), quint64(QXTextMarker::IconAfter));
    EXPECT_EQ(comments[0]->representedObject().toString(), QStringLiteral("Louder?\n"));
    EXPECT_EQ(read.text->attribute(QXTextMarkerAttributeName, keysEnd - 1).object<QXTextMarker>(), comments[0]);

    const QList<QXTextMarker*> bookmarks = markersOfType(read, QXTextMarker::Bookmark);
    ASSERT_EQ(bookmarks.size(), 1);
    EXPECT_EQ(bookmarks[0]->representedObject().toString(), QStringLiteral("Midpoint"));
    // A bookmark is an attribute of a paragraph, so it is located at that paragraph's first
    // character.
    EXPECT_EQ(bookmarks[0]->range().location, string.indexOf(QStringLiteral("EXT. GARDEN")));

    // Each reader numbers its own text's notes and bookmarks from 1, so a second read of the same file
    // names them alike.
    const ReadFDX again = readFDX(fdxFixture("small-script.fdx"));
    for (const ReadFDX* each : { &read, &again }) {
        ASSERT_EQ(markersOfType(*each, QXTextMarker::Comment).size(), 1);
        EXPECT_EQ(markersOfType(*each, QXTextMarker::Comment)[0]->identifier(), QStringLiteral("comment1"));
        ASSERT_EQ(markersOfType(*each, QXTextMarker::Bookmark).size(), 1);
        EXPECT_EQ(markersOfType(*each, QXTextMarker::Bookmark)[0]->identifier(), QStringLiteral("bookmark1"));
    }

    const qint64 drops = string.indexOf(QStringLiteral("drops"));
    const auto* bold = read.text->attribute(qv::FontAttributeName, drops).object<qv::Font>();
    // Two characters back is the last "a" of "Anna". The space between the words is left out
    // because it could belong to either run.
    const auto* plain = read.text->attribute(qv::FontAttributeName, drops - 2).object<qv::Font>();
    ASSERT_TRUE(bold && plain);
    EXPECT_TRUE(qv::FontManager::sharedFontManager().traitsOfFont(*bold) & qv::FontTrait::Bold);
    EXPECT_FALSE(qv::FontManager::sharedFontManager().traitsOfFont(*plain) & qv::FontTrait::Bold);
    EXPECT_EQ(read.text->attribute(qv::UnderlineStyleAttributeName, drops).toInteger(), 1);
    // "drops" has five letters, so drops + 5 is the first character after the word, where the
    // underline must have ended.
    EXPECT_TRUE(read.text->attribute(qv::UnderlineStyleAttributeName, drops + 5).isNull());
}

TEST(QXFDXReaderTests, NoteAtTheStartCoversTheFirstCharacter)
{
    const ReadFDX read = readFDX(fdxDocument(QStringLiteral("<Paragraph Type=\"Action\"><ScriptNote><Paragraph><Text>first</Text></Paragraph></ScriptNote><Text>Go.</Text></Paragraph>")));
    ASSERT_TRUE(read.text);
    const QList<QXTextMarker*> comments = markersOfType(read, QXTextMarker::Comment);
    ASSERT_EQ(comments.size(), 1);
    // Normally a note sits on the character before it. Here there is none, so it covers the first
    // character, the "G", and its icon goes in front.
    EXPECT_EQ(comments[0]->range(), (qv::Range { 0, 1 }));
    EXPECT_EQ(comments[0]->textMarkerLocation(), quint64(QXTextMarker::IconBefore));
    EXPECT_EQ(read.text->string(), QStringLiteral("Go.\n"));
}

TEST(QXFDXReaderTests, PageLayoutHeaderFooterCompletionsAndSelection)
{
    const ReadFDX read = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(read.text);
    const auto* page = read.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    ASSERT_TRUE(page && page->pageLayout());
    // The four distances differ from each other and from the defaults of 36 and 72, so a swapped
    // or ignored value would be noticed.
    EXPECT_DOUBLE_EQ(page->pageLayout()->headerSpacing(), 40);
    EXPECT_DOUBLE_EQ(page->pageLayout()->footerSpacing(), 30);
    EXPECT_DOUBLE_EQ(page->pageLayout()->contentTopMargin(), 70);
    EXPECT_DOUBLE_EQ(page->pageLayout()->contentBottomMargin(), 60);
    EXPECT_TRUE(page->hasHeaders());
    EXPECT_TRUE(page->differentFirstHeader());
    ASSERT_TRUE(page->firstHeader());
    // The first page has a header of its own that is empty, which is not the same as having none:
    // the object exists with length 0.
    EXPECT_EQ(page->firstHeader()->length(), 0);
    EXPECT_FALSE(page->differentFirstFooter());
    ASSERT_TRUE(page->header() && page->footer());
    EXPECT_EQ(page->header()->string(), QStringLiteral("\t1.\n"));
    // The tab is at index 0 and the page number at index 1. Its "1" is ordinary text that carries
    // the field as an attribute.
    EXPECT_TRUE(page->header()->attribute(QVTextSpanAttributeName, 1).object<QVPageNumberField>());
    const auto* record = page->header()->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->tabStops().size(), 1);
    EXPECT_DOUBLE_EQ(record->tabStops()[0]->location(), 522);
    EXPECT_EQ(record->tabStops()[0]->tabStopType(), qv::TextTab::Right);
    EXPECT_EQ(page->footer()->string(), QStringLiteral("Draft\n"));
    // Header and footer text is read apart from the script and must not pick up a scene entry.
    EXPECT_TRUE(page->footer()->attribute(QVOutlineElementAttributeName, 0).isNull());

    const qv::ValueDictionary settings = documentSettingsOf(read);
    // The range holds a location and a length, so a selection from 5 to 9 becomes location 5 and
    // length 4.
    EXPECT_EQ(settings.value(QStringLiteral("selectedRange")).toString(), (qv::Range { 5, 4 }).toString());
    const qv::ValueDictionary completions = settings.value(QStringLiteral("completions")).toDictionary();
    EXPECT_EQ(completions.size(), 6);
    const qv::ValueArray characters = completions.value(QStringLiteral("characters")).toArray();
    ASSERT_EQ(characters.size(), 2);
    EXPECT_EQ(characters[1].toDictionary().value(QStringLiteral("stringValue")).toString(), QStringLiteral("BEN"));
    EXPECT_EQ(completions.value(QStringLiteral("times")).toArray().size(), 1);

    const qv::ValueArray levels = read.attributes.value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("outlineSettings")).toDictionary().value(QStringLiteral("outlineLevelSettings")).toArray();
    ASSERT_EQ(levels.size(), 1);
    // Outline levels refer to a style by its encoded name, in which the space is written as _20_,
    // and not by its display name.
    EXPECT_EQ(levels[0].toDictionary().value(QStringLiteral("defaultStyle")).toString(), QStringLiteral("Scene_20_Heading"));
}

TEST(QXFDXReaderTests, InvalidSelectionsAreIgnored)
{
    // A selection is a start and an end: here the end comes before the start, one of them is
    // missing, the end lies past the twelve characters, they are no numbers, or there are three.
    // The document itself must still read.
    for (const char* selection : { "5,3", "5,", ",2", "1,99", "a,b", "1,2,3" }) {
        const QString state = QStringLiteral("<TextState Selection=\"%1\"/>").arg(QString::fromUtf8(selection));
        const ReadFDX read = readFDX(fdxDocument(QStringLiteral("<Paragraph><Text>Twelve chars</Text></Paragraph>"), state));
        ASSERT_TRUE(read.text);
        EXPECT_FALSE(documentSettingsOf(read).contains(QStringLiteral("selectedRange"))) << selection;
    }
}

TEST(QXFDXReaderTests, MinimalDocumentsGetTheDefaults)
{
    const ReadFDX read = readFDX(QByteArrayLiteral("<FinalDraft/>"));
    ASSERT_TRUE(read.text);
    EXPECT_EQ(read.text->length(), 0);
    EXPECT_TRUE(documentSettingsOf(read).value(QStringLiteral("completions")).toDictionary().isEmpty());
    // A missing key would also give an empty dictionary in the line above, so the presence of the
    // key is checked as well.
    EXPECT_TRUE(documentSettingsOf(read).contains(QStringLiteral("completions")));
    const auto* page = read.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    ASSERT_TRUE(page && page->pageLayout());
    EXPECT_DOUBLE_EQ(page->pageLayout()->contentTopMargin(), 72);
    EXPECT_DOUBLE_EQ(page->pageLayout()->headerSpacing(), 36);
    // A type without element settings still names the paragraph's style; no type gives the default style.
    const ReadFDX unknown = readFDX(fdxDocument(QStringLiteral("<Paragraph Type=\"Nothing\"><Text>x</Text></Paragraph><Paragraph><Text>y</Text></Paragraph>")));
    ASSERT_TRUE(unknown.text);
    EXPECT_EQ(styleDisplayNameAt(*unknown.text, 0), QStringLiteral("Nothing"));
    // The text is "x\ny\n", so the second paragraph starts at index 2.
    EXPECT_EQ(styleDisplayNameAt(*unknown.text, 2), sheetOf(unknown).defaultParagraphStyle()->displayName());
}

TEST(QXFDXReaderTests, BadDocumentsFailWithAClearError)
{
    // The first three are no complete XML. The last two are well-formed but declare an entity, one
    // with nested replacement text and one that names an external file; both are refused outright
    // and not read with the entity left out.
    const QByteArray cases[] = {
        QByteArrayLiteral(""),
        QByteArrayLiteral("not xml at all"),
        QByteArrayLiteral("<FinalDraft><Content>"),
        QByteArrayLiteral("<?xml version=\"1.0\"?><!DOCTYPE FinalDraft [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><FinalDraft><Content><Paragraph><Text>&b;</Text></Paragraph></Content></FinalDraft>"),
        QByteArrayLiteral("<?xml version=\"1.0\"?><!DOCTYPE FinalDraft [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><FinalDraft><Content><Paragraph><Text>&x;</Text></Paragraph></Content></FinalDraft>"),
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.toStdString());
        const ReadFDX read = readFDX(data);
        EXPECT_FALSE(read.text);
        EXPECT_FALSE(read.error.localizedFailureReason().isEmpty());
    }
}

// Declarations that once slipped past the guard: every one refuses the file with the guard's reason.
TEST(QXFDXReaderTests, EveryEntityDeclarationIsRefused)
{
    for (const hostilexml::Case& c : hostilexml::cases("FinalDraft", "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>@</Text></Paragraph></Content></FinalDraft>")) {
        SCOPED_TRACE(c.name);
        const ReadFDX read = readFDX(c.document);
        EXPECT_FALSE(read.text);
        // The description is the same for every refusal here. What went wrong is told by the
        // failure reason, which therefore must not be empty.
        EXPECT_EQ(read.error.localizedDescription(), QStringLiteral("The file is corrupted or is not an FDX screenplay."));
        EXPECT_FALSE(read.error.localizedFailureReason().isEmpty());
    }
}

} // namespace
