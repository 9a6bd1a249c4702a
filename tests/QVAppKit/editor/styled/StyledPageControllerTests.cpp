// A styled text opened in its page controller as a person uses it: choosing styles for the selection and
// for what is typed next, undoing a style change, the style list, and what the text's document
// attributes bring (style sheet, completion lists, outline template).

#include "StyledTestSupport.h"

#include "QVAppKit/editors/editor/styled/QVCommandInvocation.h"
#include "QVAppKit/editors/pages/textpages/QVPagination.h"

#include "QVWP/controllers/QVCompletionController.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/ui/itemviews/ArrayController.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace styled;

namespace {

// Drives a styled page controller through its public calls, key presses and undo, then checks the
// outcome in the text storage, the typing attributes, the undo manager and the counters of
// RecordingController. Tests that need a view go through openScreenplay, which hands the
// controller the storage and style sheet of a Screenplay, so text changed through the view can be
// read back through play. Steps that belong to separate undo groups have
// QApplication::processEvents() between them. The ranges of this fixture are built by play.add in
// declaration order, so play has to be declared before them; they come out as {0, 17}, {17, 10}
// and {27, 12}, line feeds included.
struct ThreeParagraphs : ::testing::TestWithParam<quint64> {
    TemporaryDefaults defaults;
    Screenplay play;
    qv::Range heading = play.add(QStringLiteral("int. house - day"), "Scene_20_Heading");
    qv::Range waits = play.add(QStringLiteral("He waits."), "Action");
    qv::Range enters = play.add(QStringLiteral("Bob enters."), "Action");
};

// The trait mask is tested for the bold bit alone, so other traits on the font make no difference.
// An index without a font attribute counts as not bold.
bool isBold(const qv::TextStorage& storage, qint64 index)
{
    auto* font = storage.attribute(qv::FontAttributeName, index).object<qv::Font>();
    return font && (qv::FontManager::sharedFontManager().traitsOfFont(*font) & qv::FontTrait::Bold);
}

} // namespace

// Runs each test of the fixture twice. The value reaches setViewMode through openScreenplay: 0 is
// the scrolling view, 1 the view in pages. A TEST_P added to the fixture gets both runs and must
// hold in both.
INSTANTIATE_TEST_SUITE_P(ScrollingAndPages, ThreeParagraphs, ::testing::Values(quint64(0), quint64(1)));

// Follows one style change through do, undo, redo and undo again. Paragraph styles are read from
// the storage and the selection from the view, because both have to come back together.
TEST_P(ThreeParagraphs, AStyleForTheSelectionIsOneUndoStepThatRestoresParagraphsAndSelection)
{
    auto controller = openScreenplay(play, GetParam());
    qv::TextView& view = *controller->firstTextView();
    // From inside the first action paragraph into the second: both paragraphs change, the heading not.
    const qv::Range selection { waits.location + 3, enters.location + 2 - (waits.location + 3) };
    // With this text the selection is {20, 9}: it starts three characters into the paragraph at 17
    // and ends at 29, two characters into the one at 27. Neither paragraph is fully selected,
    // which is what shows that the style spreads to whole paragraphs.
    view.setSelectedRange(selection);
    QApplication::processEvents();

    controller->applyStyle(play.style("Dialogue"), view);
    QApplication::processEvents(); // the event's undo group closes

    EXPECT_EQ(play.styleNameAt(heading.location), QStringLiteral("Scene_20_Heading"));
    // The first and the last index of both paragraphs are read: 17, 26, 27 and 38. The last one is
    // the line feed, which has to carry the paragraph's style as well.
    for (qint64 index : { waits.location, waits.end() - 1, enters.location, enters.end() - 1 })
        EXPECT_EQ(play.styleNameAt(index), QStringLiteral("Dialogue")) << index;
    EXPECT_EQ(view.selectedRange(), selection);
    // A style that was applied straight away leaves no command waiting in the controller.
    EXPECT_EQ(controller->textCommand(), nullptr);
    qv::UndoManager* undo = view.undoManager();
    // Stops the test if the view and the controller disagree on the undo manager, since the steps
    // below would then be checked on the wrong history.
    ASSERT_EQ(undo, &controller->undoManager());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Style Change"));

    undo->undo();
    EXPECT_EQ(play.styleNameAt(waits.location), QStringLiteral("Action"));
    EXPECT_EQ(play.styleNameAt(enters.end() - 1), QStringLiteral("Action"));
    EXPECT_EQ(view.selectedRange(), selection);
    // If the style and the selection had been recorded as two steps, one undo would leave another
    // to take back here.
    EXPECT_FALSE(undo->canUndo()); // the whole change was one step

    undo->redo();
    EXPECT_EQ(play.styleNameAt(enters.location), QStringLiteral("Dialogue"));
    EXPECT_EQ(view.selectedRange(), selection);

    // Undone with the caret elsewhere, the selection of the change comes back too.
    view.setSelectedRange({ 0, 0 });
    // The caret was moved to 0 just before, so the selection expected below can come only from
    // what the undo step recorded, not from what the view still held.
    undo->undo();
    EXPECT_EQ(play.styleNameAt(enters.location), QStringLiteral("Action"));
    EXPECT_EQ(view.selectedRange(), selection);
}

// The caret stands behind the last line feed, in a paragraph without characters. There is no text
// to carry the new style, so it has to wait in the typing attributes until keys arrive.
TEST_P(ThreeParagraphs, TypingFollowsTheStyleChosenAfterTheLastParagraph)
{
    auto controller = openScreenplay(play, GetParam());
    qv::TextView& view = *controller->firstTextView();
    const qint64 end = play.storage->length();
    view.setSelectedRange({ end, 0 });
    QApplication::processEvents();

    controller->applyStyle(play.style("Character"), view);
    // Only the typing attributes change; a body style after a body paragraph starts no entry.
    EXPECT_EQ(play.storage->length(), end);
    EXPECT_EQ(play.styleNameAt(end - 1), QStringLiteral("Action"));
    // The pointers are compared, so the typing attributes must hold the very style object of the
    // sheet and not an equal copy.
    EXPECT_EQ(view.typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>(), &play.style("Character"));
    EXPECT_FALSE(view.typingAttributes().contains(QVOutlineElementAttributeName));

    // The text ends at 39 before typing, so the three letters land at 39, 40 and 41, and the loop
    // below reads the style of each.
    QTest::keyClicks(&view, QStringLiteral("bob"));
    QApplication::processEvents();
    EXPECT_EQ(play.storage->string().mid(end), QStringLiteral("bob"));
    for (qint64 index = end; index < end + 3; ++index)
        EXPECT_EQ(play.styleNameAt(index), QStringLiteral("Character")) << index;
}

// The splitSectionAtIndex of RecordingController returns null and builds no outline entry, so the
// entry expected here has to reach the typing attributes by another way.
TEST_P(ThreeParagraphs, ASceneHeadingChosenForTheNextParagraphStartsAnOutlineEntryAndUndoTakesItBack)
{
    auto controller = openScreenplay(play, GetParam());
    qv::TextView& view = *controller->firstTextView();
    view.setSelectedRange({ play.storage->length(), 0 });
    QApplication::processEvents();
    // Taken by value before the style is applied, so it keeps the old attributes to compare with
    // after the undo.
    const qv::ValueDictionary before = view.typingAttributes();

    controller->applyStyle(play.style("Scene_20_Heading"), view);
    auto* entry = view.typingAttributes().value(QVOutlineElementAttributeName).object<QVOutline>();
    // The checks below dereference the entry, so a missing one has to end the test here.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->level(), 0);
    EXPECT_TRUE(entry->identifier().startsWith(QStringLiteral("id")));
    // The entry starts out empty at the end of the text, {39, 0}, because its heading has not been
    // typed yet.
    EXPECT_EQ(entry->range(), qv::Range(play.storage->length(), 0));
    // Closes the undo group of the style change, so that the undo below has a finished step to
    // take back.
    QApplication::processEvents();

    view.undoManager()->undo();
    EXPECT_EQ(view.typingAttributes().value(QVParagraphStyleAttributeName), before.value(QVParagraphStyleAttributeName));
    EXPECT_FALSE(view.typingAttributes().contains(QVOutlineElementAttributeName));
}

// The traits are kept run by run, not for the paragraph as a whole: one word is made bold, and
// after the style change that word must still be bold while the start of the paragraph is not.
TEST_P(ThreeParagraphs, AStyleKeepsTheBoldOfTheRunsUnlessAltIsHeld)
{
    auto controller = openScreenplay(play, GetParam());
    qv::TextView& view = *controller->firstTextView();
    auto* font = play.storage->attribute(qv::FontAttributeName, waits.location).object<qv::Font>();
    // Covers {20, 5}, the word "waits" in "He waits.". Index 21 then lies inside the bold run and
    // index 17, the "H", outside it.
    play.storage->addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Bold), { waits.location + 3, 5 });
    // Makes sure the bold font really got into the text; without it the check after the style
    // change would say nothing about keeping traits.
    ASSERT_TRUE(isBold(*play.storage, waits.location + 4));

    // A caret without a selection is enough: the style goes to the whole paragraph around it,
    // including the bold word further on.
    view.setSelectedRange({ waits.location, 0 });
    controller->applyStyle(play.style("Dialogue"), view);
    EXPECT_TRUE(isBold(*play.storage, waits.location + 4));
    EXPECT_FALSE(isBold(*play.storage, waits.location));

    // The traits kept for the keys held while the style is chosen.
    EXPECT_EQ(QVStyledPageController::preservedTraitsForModifiers(Qt::NoModifier), 7u);
    // Alt alone decides the result. Shift and Control leave the mask as it is without keys, and
    // Shift added to Alt does not bring any trait back.
    EXPECT_EQ(QVStyledPageController::preservedTraitsForModifiers(Qt::ShiftModifier | Qt::ControlModifier), 7u);
    EXPECT_EQ(QVStyledPageController::preservedTraitsForModifiers(Qt::AltModifier), 0u);
    EXPECT_EQ(QVStyledPageController::preservedTraitsForModifiers(Qt::AltModifier | Qt::ShiftModifier), 0u);
}

TEST_P(ThreeParagraphs, AChangeTheViewRefusesLeavesTextSelectionAndHistoryAlone)
{
    auto controller = openScreenplay(play, GetParam());
    qv::TextView& view = *controller->firstTextView();
    view.setSelectedRange({ waits.location + 1, 2 });
    QApplication::processEvents();
    // Makes the Recorder feature answer false in shouldChangeText, which vetoes the edit. It is
    // set after the screenplay is opened, so the setup itself runs without the veto.
    controller->refuseChanges = true;

    controller->applyStyle(play.style("Transition"), view);
    EXPECT_EQ(play.styleNameAt(waits.location), QStringLiteral("Action"));
    EXPECT_EQ(view.selectedRange(), qv::Range(waits.location + 1, 2));
    // A refused change must not stay behind as a pending command, or a later invokeTextCommand
    // could still carry it out.
    EXPECT_EQ(controller->textCommand(), nullptr);
    QApplication::processEvents();
    // Only the selection was recorded; undoing it changes no style.
    view.undoManager()->undo();
    EXPECT_EQ(play.styleNameAt(waits.location), QStringLiteral("Action"));
}

// The controller's splitSectionAtIndex is overridden to note the index and do nothing else, so
// this checks where a split is asked for, not what the outline makes of it.
TEST(StyledPageControllerTests, SectionsSplitWhereAStyleStartsOrEndsOne)
{
    TemporaryDefaults defaults;
    Screenplay play;
    auto heading = qv::make<QVStyle>();
    heading->setDisplayName(QStringLiteral("Chapter"));
    heading->setStyleName(QStringLiteral("Chapter"));
    heading->setParentStyle(qv::RefPtr<QVStyle>(&play.style("Action")));
    heading->setHeaderLevel(1);
    // The style has to be in the sheet under its style name before the cases run, because
    // play.style dereferences the result of the lookup by that name.
    play.sheet->addStyle(heading);
    const qv::Range action = play.add(QStringLiteral("He waits."), "Action");
    const qv::Range hash = play.add(QStringLiteral("#"), "Action");
    const qv::Range more = play.add(QStringLiteral("More."), "Action");
    auto controller = openScreenplay(play, 0);
    qv::TextView& view = *controller->firstTextView();

    // One style change with the caret at the start of a paragraph. The splits are the exact list
    // of indexes expected, so a split too many fails just as a missing one does.
    struct Case {
        qv::Range paragraph;
        const char* style;
        std::vector<qint64> splits;
    };
    // The cases share one text and build on each other, so their order matters. The second needs
    // the paragraph that the first turned into a Chapter, and the last meets the paragraph in the
    // Scene_20_Heading that the third gave it. The paragraphs are {0, 10}, {10, 2} and {12, 6}, so
    // the third and fourth cases both expect 12, once as the start of the last paragraph and once
    // as the end of the "#" paragraph.
    const Case cases[] = {
        { action, "Chapter", { action.location } }, // a heading on body text: at the paragraph start
        { action, "Action", { action.location } }, // a body style on a heading: there too
        { more, "Scene_20_Heading", { more.location } }, // a style that starts a section
        { hash, "Dialogue", { hash.end() } }, // a lone "#" ends the section after it
        { more, "Dialogue", {} }, // body on body: no split
    };
    for (const Case& c : cases) {
        // Drops the indexes noted for the case before, since the recorder only ever appends.
        controller->splits.clear();
        view.setSelectedRange({ c.paragraph.location, 0 });
        controller->applyStyle(play.style(c.style), view);
        EXPECT_EQ(controller->splits, c.splits) << c.style << " at " << c.paragraph.location;
        EXPECT_EQ(play.styleNameAt(c.paragraph.location), QString::fromLatin1(c.style));
    }
}

TEST(StyledPageControllerTests, TheDocumentAttributesBringStyleSheetCompletionsAndOutlineTemplate)
{
    TemporaryDefaults defaults;
    Screenplay play;
    play.add(QStringLiteral("He waits."), "Action");
    // The two sources fill different lists on purpose, characters here and locations in the
    // settings. That way the checks can tell replacing from merging: with a merge, HOUSE would
    // show up next to BOB.
    const qv::ValueDictionary own { { QStringLiteral("characters"), QVCompletionController::settingsDictionaryArrayWithStrings({ QStringLiteral("BOB") }) } };
    const qv::ValueDictionary settingsLists { { QStringLiteral("locations"), QVCompletionController::settingsDictionaryArrayWithStrings({ QStringLiteral("HOUSE") }) } };
    const qv::ValueArray levels { qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Act") },
        { QStringLiteral("defaultStyle"), QStringLiteral("Transition") } } };
    const qv::ValueDictionary settings { { QStringLiteral("documentSettings"), qv::ValueDictionary { { QStringLiteral("completions"), settingsLists } } },
        { QStringLiteral("outlineSettings"), qv::ValueDictionary { { QStringLiteral("outlineLevelSettings"), levels } } } };

    // The text's own lists win over those of its settings.
    auto controller = openScreenplay(play, 0, { { QVTextCompletionsDocumentAttribute, own }, { QStringLiteral("settings"), settings } });
    EXPECT_EQ(controller->stylesheet(), play.sheet.ptr());
    EXPECT_EQ(controller->completion().completionController().characters(), QStringList { QStringLiteral("BOB") });
    // The settings do name a location, but the text's own dictionary is taken as a whole, and a
    // list it lacks is not filled in from the settings.
    EXPECT_TRUE(controller->completion().completionController().locations().isEmpty());
    EXPECT_EQ(controller->outlineTemplate(), levels);
    // The first outline level's default style is what an empty text starts in.
    EXPECT_EQ(controller->defaultTypingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>(), &play.style("Transition"));

    // Without them, the settings' lists; without a style sheet, the one the editor has stays.
    controller->setDocumentAttributes({ { QStringLiteral("settings"), settings } });
    // These attributes carry no style sheet entry, and the sheet set when the screenplay was
    // opened remains in use.
    EXPECT_EQ(controller->stylesheet(), play.sheet.ptr());
    EXPECT_EQ(controller->completion().completionController().locations(), QStringList { QStringLiteral("HOUSE") });
    // BOB came with the earlier attributes and must be gone, so new attributes replace the
    // completion lists instead of adding to them.
    EXPECT_TRUE(controller->completion().completionController().characters().isEmpty());

    // Without an outline template, the sheet's default paragraph style.
    controller->setDocumentAttributes({});
    // The template from the previous call does not linger, unlike the style sheet, which is kept
    // when the attributes bring none.
    EXPECT_TRUE(controller->outlineTemplate().isEmpty());
    EXPECT_EQ(controller->defaultTypingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>(), play.sheet->defaultParagraphStyle().ptr());
}

// No key is pressed and no style is chosen here: the text view has to receive its typing
// attributes while the controller is being set up, although the storage has no character to take
// them from.
TEST(StyledPageControllerTests, AnEmptyTextShownInPagesStartsInTheDefaultStyle)
{
    TemporaryDefaults defaults;
    Screenplay play;
    auto controller = openScreenplay(play, 1);
    EXPECT_EQ(controller->firstTextView()->typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>(),
        play.sheet->defaultParagraphStyle().ptr());
}

TEST(StyledPageControllerTests, TheStyleListSortsByLevelThenDefaultLastThenNameAndFollowsTheSelection)
{
    TemporaryDefaults defaults;
    Screenplay play;
    const qv::Range heading = play.add(QStringLiteral("int. house"), "Scene_20_Heading");
    const qv::Range action = play.add(QStringLiteral("He waits."), "Action");
    auto controller = openScreenplay(play, 0);

    QStringList names;
    for (qv::Object* object : controller->styleController().arrangedObjects())
        names.append(static_cast<QVStyle*>(object)->displayName());
    // Read from the sheet, so the expected order does not depend on what the default style is
    // called. It stands last although the names before it are in alphabetical order.
    const QString defaultName = play.sheet->defaultParagraphStyle()->displayName();
    EXPECT_EQ(names, (QStringList { QStringLiteral("Action"), QStringLiteral("Character"), QStringLiteral("Dialogue"), QStringLiteral("Parenthetical"), QStringLiteral("Scene Heading"), QStringLiteral("Transition"), defaultName }));

    // A style added to the sheet joins the list in its place.
    auto aside = qv::make<QVStyle>();
    aside->setDisplayName(QStringLiteral("Aside"));
    aside->setStyleName(QStringLiteral("Aside"));
    aside->setParentStyle(qv::RefPtr<QVStyle>(&play.style("Action")));
    play.sheet->addStyle(aside);
    // Index 1 is the sorted place, between Action and Character. A style that was merely appended
    // would come after the default style instead.
    EXPECT_EQ(static_cast<QVStyle*>(controller->styleController().arrangedObjectAt(1))->displayName(), QStringLiteral("Aside"));

    qv::TextView& view = *controller->firstTextView();
    // The heading is {0, 11} and the action paragraph {11, 10}, which makes this {2, 10}, ending
    // at 12. A single character of the second paragraph is enough to select its style in the list.
    view.setSelectedRange({ heading.location + 2, action.location + 1 - heading.location - 2 });
    QApplication::processEvents();
    // A set, because the order in which the list reports its selected styles is not part of the
    // check. It holds style names, so the heading appears as Scene_20_Heading and not under its
    // display name.
    QSet<QString> selected;
    for (qv::Object* object : controller->styleController().selectedObjects())
        selected.insert(static_cast<QVStyle*>(object)->styleName());
    EXPECT_EQ(selected, (QSet<QString> { QStringLiteral("Scene_20_Heading"), QStringLiteral("Action") }));
}

TEST(StyledPageControllerTests, StylesAtAnIndexAndInARange)
{
    TemporaryDefaults defaults;
    Screenplay play;
    auto controller = openScreenplay(play, 0);
    // Has to run before the paragraphs are added, while index 0 is also the end of the text and
    // there is no paragraph before it to answer for.
    EXPECT_EQ(controller->styleAtIndex(0), nullptr); // empty text
    const qv::Range heading = play.add(QStringLiteral("int. house"), "Scene_20_Heading");
    const qv::Range action = play.add(QStringLiteral("He waits."), "Action");
    const qint64 length = play.storage->length();

    struct Case {
        qint64 index;
        QVStyle* style;
    };
    // The text is 21 long. Index 10 is the heading's line feed and still belongs to the heading,
    // index 21 is the end and takes the style of the last paragraph, and 22 and -1 lie outside and
    // give null.
    for (const Case& c : { Case { 0, &play.style("Scene_20_Heading") }, Case { heading.end() - 1, &play.style("Scene_20_Heading") },
             Case { action.location, &play.style("Action") }, Case { length, &play.style("Action") }, Case { length + 1, nullptr },
             Case { -1, nullptr } })
        EXPECT_EQ(controller->styleAtIndex(c.index), c.style) << c.index;

    qv::TextView& view = *controller->firstTextView();
    EXPECT_EQ(controller->stylesInRange({ 0, length }, *play.storage, view).size(), 2);
    // Past the text: the style of the typing attributes.
    view.setSelectedRange({ length, 0 });
    // No view is passed, so this depends on openScreenplay having given the keyboard focus to the
    // first text view.
    controller->doApplyStyle(&play.style("Dialogue")); // to the view with the keyboard focus
    // The range is {21, 0}, with no characters to look at, so the style just put in the typing
    // attributes is the one to be found and not the Action of the paragraph before.
    const auto typing = controller->stylesInRange({ length, 0 }, *play.storage, view);
    ASSERT_EQ(typing.size(), 1);
    EXPECT_EQ(typing.first().ptr(), &play.style("Dialogue"));

    // The method returns a reference, so a caller has no null to handle. Scene_20_Heading leads on
    // to another style, while Transition gives back itself.
    EXPECT_EQ(&controller->tabStyleForStyle(play.style("Scene_20_Heading")), &play.style("Action"));
    EXPECT_EQ(&controller->tabStyleForStyle(play.style("Transition")), &play.style("Transition"));
}

// The recorded calls add 1, 10 and 100, so the sum tells which of them ran: 100 means just the
// last, 110 would mean both calls recorded on the second command, and 111 all three.
TEST(StyledPageControllerTests, DeferredCommandsRunOnlyForALiveTargetAndOneAtATime)
{
    TemporaryDefaults defaults;
    auto controller = std::make_unique<RecordingController>();
    int runs = 0;
    QVCommandInvocation& first = controller->prepareTextCommandWithTarget(*controller);
    first.record<QVStyledPageController>([&](QVStyledPageController&) { runs += 1; });
    // A second command replaces the pending one.
    QVCommandInvocation& second = controller->prepareTextCommandWithTarget(*controller);
    second.record<QVStyledPageController>([&](QVStyledPageController&) { runs += 10; });
    // Recording again on the same command replaces the call recorded before it, so the 10 is never
    // added.
    second.record<QVStyledPageController>([&](QVStyledPageController&) { runs += 100; });
    controller->invokeTextCommand();
    EXPECT_EQ(runs, 100);
    // Invoking uses the command up, which is why the second invokeTextCommand below leaves the sum
    // at 100.
    EXPECT_EQ(controller->textCommand(), nullptr);
    controller->invokeTextCommand(); // nothing pending
    EXPECT_EQ(runs, 100);

    // Recording without a target fails and records nothing.
    QVCommandInvocation orphan;
    try {
        orphan.record<QVStyledPageController>([&](QVStyledPageController&) { ++runs; });
        // Reached only if record returns normally. It marks the test as failed but lets it go on
        // to the check of hasCommand.
        ADD_FAILURE() << "recorded without a target";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("forwardInvocation called without preparing command invocation"));
    }
    EXPECT_FALSE(orphan.hasCommand());

    // A target that went away is not called.
    auto target = std::make_unique<RecordingController>();
    QVCommandInvocation held(target.get());
    held.record<QVStyledPageController>([&](QVStyledPageController&) { ++runs; });
    // Destroys the controller while the command still names it as its target. The command has to
    // notice this, since calling through would touch a dead object.
    target.reset();
    held.invoke();
    EXPECT_EQ(runs, 100);
    // The call is dropped even though it never ran, so a second invoke would find nothing to do.
    EXPECT_FALSE(held.hasCommand());
}

TEST(StyledPageControllerTests, ApplyingNoStyleIsAProgrammingError)
{
    TemporaryDefaults defaults;
    RecordingController controller;
    try {
        // The controller has no view or text here, so the null style must be rejected before
        // either is needed.
        controller.doApplyStyle(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Invalid parameter not satisfying: style"));
    }
}

// The method is static and needs no controller. Fifty identifiers are collected in a set, where a
// repeated one would leave fewer than fifty entries.
TEST(StyledPageControllerTests, UniqueIdentifiersAreIdAnd32HexDigits)
{
    // Anchored at both ends, so an identifier is 34 characters long, and the hexadecimal letters
    // must be capitals.
    const QRegularExpression form(QStringLiteral("^id[0-9A-F]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString identifier = QVStyledPageController::uniqueID();
        EXPECT_TRUE(form.match(identifier).hasMatch()) << identifier.toStdString();
        seen.insert(identifier);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(StyledPageControllerTests, ShortcutSettingsFollowTheDefaultsAndRefreshTheStatusAtOnce)
{
    TemporaryDefaults defaults;
    auto& values = qv::UserDefaultsController::sharedUserDefaultsController();
    // Both values are set before the controller is opened, so the first two checks cover what it
    // reads at the start and the later ones what it does when a value changes.
    values.setValueForKeyPath(qv::Value(true), QVTabStyleShortcutEnabledKeyPath);
    values.setValueForKeyPath(qv::Value(false), QVReturnStyleShortcutEnabledKeyPath);
    Screenplay play;
    play.add(QStringLiteral("He waits."), "Action");
    auto controller = openScreenplay(play, 0);
    EXPECT_TRUE(controller->tabStyleShortcutEnabled());
    EXPECT_FALSE(controller->stylePickerEnabled());
    // The refresh counted below is reported for a text view, so the test first makes sure that
    // there is an active one.
    ASSERT_EQ(controller->activeTextView(), controller->firstTextView());

    // Opening the screenplay may already have refreshed the status, so the checks compare with
    // this count and not with zero.
    const int before = controller->statusUpdates;
    values.setValueForKeyPath(qv::Value(false), QVTabStyleShortcutEnabledKeyPath);
    EXPECT_FALSE(controller->tabStyleShortcutEnabled());
    // No events are processed between setting the value and this check, so the refresh must happen
    // within the call, and exactly once for the changed setting.
    EXPECT_EQ(controller->statusUpdates, before + 1);
    values.setValueForKeyPath(qv::Value(true), QVTypewriterScrollingEnabledKeyPath);
    EXPECT_TRUE(controller->typewriterScrollingEnabled());
    EXPECT_EQ(controller->statusUpdates, before + 2);
}

TEST(StyledPageControllerTests, TheWordCountFollowsEditsAndTheQuitNoticeClosesThePopover)
{
    TemporaryDefaults defaults;
    Screenplay play;
    play.add(QStringLiteral("He waits."), "Action");
    auto controller = openScreenplay(play, 0);
    EXPECT_EQ(controller->wordCount(), 2u);
    qv::TextView& view = *controller->firstTextView();
    // Index 2 is right behind "He", so typing " still" gives "He still waits." and the count goes
    // from 2 to 3.
    view.setSelectedRange({ 2, 0 });
    QTest::keyClicks(&view, QStringLiteral(" still"));
    QApplication::processEvents();
    EXPECT_EQ(controller->wordCount(), 3u);
    // Looks at the last count alone, since the counts reported while the word was being typed may
    // differ.
    EXPECT_EQ(controller->shownWordCounts.last(), 3u);

    qv::NotificationCenter::defaultCenter().post(QVCloseTemplatePickersNotification);
    EXPECT_EQ(controller->popoverCloses, 1);
}

// The controller has no view. It holds the sheet through its document attributes, and each later
// change to that sheet must reach the pagination without the attributes being set again.
TEST(StyledPageControllerTests, ScreenplayPaginationFollowsTheStylesOfTheSheet)
{
    TemporaryDefaults defaults;
    auto plainStyle = [](const QString& name) {
        auto made = qv::make<QVStyle>();
        made->setDisplayName(name);
        made->setStyleName(name);
        return made;
    };
    auto sheet = qv::make<QVStylesheet>();
    sheet->addStyle(plainStyle(QStringLiteral("Body")));
    RecordingController controller;
    controller.setDocumentAttributes({ { QVStylesheetDocumentAttribute, sheet } });
    ASSERT_EQ(controller.stylesheet(), sheet.ptr());

    sheet->addStyle(plainStyle(QStringLiteral("Quote")));
    EXPECT_FALSE(controller.pagination().postProcessesContainers());
    auto cue = plainStyle(QStringLiteral("Cue"));
    // Set before the style joins the sheet, so adding it is the one change that can switch the
    // processing on. The Quote style added earlier has no such setting and leaves it off.
    cue->setPaginationStyle(QVStyle::PaginateCharacter);
    sheet->addStyle(cue);
    EXPECT_TRUE(controller.pagination().postProcessesContainers());
    sheet->removeStyle(*cue);
    // Removing the one style that called for it turns the processing off again, so the answer
    // follows the current content of the sheet and does not stick once it was true.
    EXPECT_FALSE(controller.pagination().postProcessesContainers());
}
