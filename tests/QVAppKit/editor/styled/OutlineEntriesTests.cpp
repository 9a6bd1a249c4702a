// The outline entries of a styled text as the editor finds, measures, splits, removes and re-inserts them,
// the sections of a screenplay, heading levels and the consistency check.

#include "OutlineTestSupport.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <QSet>

#include <functional>

using namespace outline;

namespace {

// Reads the level from the platform paragraph style, not from the QVStyle or the outline entry. A
// place without a paragraph style gives -1, which keeps it apart from body text at level 0.
qint64 headerLevelAt(const qv::TextStorage& storage, qint64 index)
{
    auto* style = storage.attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
    return style ? style->headerLevel() : -1;
}

} // namespace

TEST_F(Chapters, EntriesOfARangeComeOncePerRunWithFreshRangesAndWordCounts)
{
    auto controller = openText(text);
    // A stale range and count: the walk refreshes both, through the count hook.
    text.entryAt(rain.location)->setRange({ 0, 1 });
    // The range runs from 31 to 70, so it starts inside the first body run and ends inside "Sun.".
    // Entries touched only in part still come with their whole run.
    const QList<qv::Ref<QVOutline>> entries = controller->entriesInRange({ rain.location + 2, sun.location - rain.location });
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->range(), qv::Range::unionOf(rain, more));
    // Four words of "It rained all day." and two of "More rain.", since both paragraphs share the
    // entry.
    EXPECT_EQ(entries[0]->wordCount(), 6);
    EXPECT_FALSE(entries[0]->wordCountNeedsUpdate());
    EXPECT_EQ(entries[1]->range(), part);
    EXPECT_EQ(entries[1]->wordCount(), 2);
    EXPECT_EQ(entries[2]->range(), sun);
    EXPECT_EQ(controller->wordCountUpdates, 3);

    // Counts already fresh are not measured again, even when the text changed.
    entries[1]->setWordCount(99);
    // A wrong count of 99 was planted above; measuring again would bring back 2, so its survival
    // shows that a fresh count is left alone.
    EXPECT_EQ(controller->outlineItems().size(), 8 - 1); // rain and more share one entry
    EXPECT_EQ(entries[1]->wordCount(), 99);
    EXPECT_EQ(controller->wordCountUpdates, 3 + 4); // prologue, both chapters and the end
    EXPECT_NO_THROW(controller->verifyEntries());
}

TEST_F(Chapters, ASectionReachesTheNextHeadingOfTheSameOrAHigherRank)
{
    auto controller = openText(text);
    // The fixture gives the shared body entry the range of its first paragraph only, {29, 19},
    // while its run is {29, 30}. The ranges are brought up to date before any section is measured.
    controller->ensureEntryRanges();
    struct Case {
        qint64 at;
        qv::Range section;
    };
    // With the fixture's text, chapter one's section is {17, 56} and takes in the part, the part's
    // is {59, 14} and stops at the higher heading, and chapter two's is {73, 21}.
    const Case cases[] = {
        { one.location, { one.location, two.location - one.location } }, // over the level-2 heading
        { part.location, { part.location, two.location - part.location } },
        { two.location, { two.location, end.end() - two.location } }, // to the end of the text
        { rain.location, qv::Range::unionOf(rain, more) }, // a body entry: its own run
        { prologue.location, prologue },
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller->rangeOfEntry(*text.entryAt(c.at)), c.section) << c.at;
}

TEST_F(Chapters, ARemovedHeadingTakesItsSectionAlongAndPutsItBack)
{
    auto controller = openText(text);
    const QString before = text.storage->string();
    // A strong reference, because entryAt() returns a bare pointer and the entry has to outlive
    // its removal from the text.
    qv::Ref<QVOutline> chapter(*text.entryAt(one.location));

    controller->removeEntry(*chapter);
    // The whole section goes, not just the heading paragraph: 56 characters from 17 up to 73,
    // which leaves 38.
    EXPECT_EQ(text.storage->string(), before.left(one.location) + before.mid(two.location));
    ASSERT_TRUE(chapter->attributedString());
    EXPECT_EQ(chapter->attributedString()->string(), before.mid(one.location, two.location - one.location));
    // A removed entry can no longer be found by its identifier, although the object itself is
    // still alive.
    EXPECT_EQ(controller->outlineForIdentifier(chapter->identifier()), nullptr);
    EXPECT_NO_THROW(controller->verifyEntries());

    // Back at the end of the text: the same characters, styles and entries, and the entry keeps no copy.
    const qint64 at = text.storage->length();
    controller->insertEntry(*chapter, at);
    EXPECT_EQ(chapter->attributedString(), nullptr);
    EXPECT_EQ(text.storage->string().mid(at), before.mid(one.location, two.location - one.location));
    EXPECT_EQ(text.entryAt(at), chapter.ptr());
    // The part's heading stood 42 characters into the section, so it is now at 38 + 42 = 80.
    EXPECT_EQ(text.styleNameAt(at + part.location - one.location), QStringLiteral("Heading_20_2"));
    EXPECT_EQ(controller->outlineForIdentifier(chapter->identifier()), chapter);
    // The entry's own range covers its heading paragraph alone, 12 characters, and not the 56 of
    // the section put back with it.
    EXPECT_EQ(chapter->range(), qv::Range(at, one.length));
}

TEST_F(Chapters, LookingUpAnEntryRepairsAStaleRangeAndReportsAMissingOne)
{
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    QVOutline* entry = text.entryAt(sun.location);
    entry->setRange({ 0, 0 });
    // The lookup goes by the attribute in the text, so the empty range set above does not hide the
    // entry, and the range is corrected to the full run on the way.
    EXPECT_EQ(controller->outlineElementAtIndex(sun.location + 1, view), entry);
    EXPECT_EQ(entry->range(), sun);

    text.storage->removeAttribute(QVOutlineElementAttributeName, sun);
    EXPECT_EQ(controller->outlineElementAtIndex(sun.location, view), nullptr);
    // An index before the text or at its very end gives null. The length itself is already
    // outside, as the last character is at length - 1.
    EXPECT_EQ(controller->outlineElementAtIndex(-1, view), nullptr);
    EXPECT_EQ(controller->outlineElementAtIndex(text.storage->length(), view), nullptr);
    // The heading moves beep where the entry is missing.
    view.setSelectedRange({ sun.location + 1, 0 });
    controller->feature<QVHeadingMoveFeature>()->moveToStartOfHeading(view);
    EXPECT_EQ(controller->beeps, 1);
    EXPECT_EQ(view.selectedRange(), qv::Range(sun.location + 1, 0));

    // The previous heading of an entry, and none before the first.
    EXPECT_EQ(controller->previousHeadingToOutlineElement(*text.entryAt(two.location), view), text.entryAt(part.location));
    EXPECT_EQ(controller->previousHeadingToOutlineElement(*text.entryAt(rain.location), view), text.entryAt(one.location));
    EXPECT_EQ(controller->previousHeadingToOutlineElement(*text.entryAt(prologue.location), view), nullptr);
}

TEST_F(Chapters, TheConsistencyCheckNamesTheFirstFault)
{
    struct Case {
        const char* fault;
        std::function<void(OutlinedText&)> breakIt;
        const char* message;
    };
    // Each case damages one thing. The second puts the entry of the rain run over "Sun." too, and
    // as the part lies between them, the same entry then has two separate runs. The third makes
    // chapter two's entry claim {0, 3} while its run is {73, 12}.
    const Case cases[] = {
        { "missing", [this](OutlinedText& t) { t.storage->removeAttribute(QVOutlineElementAttributeName, sun); }, "No entry at {" },
        { "twice", [this](OutlinedText& t) { t.storage->addAttribute(QVOutlineElementAttributeName, qv::Value(qv::Ref<QVOutline>(*t.entryAt(rain.location))), sun); },
            "entry already in the tree!" },
        { "stale", [this](OutlinedText& t) { t.entryAt(two.location)->setRange({ 0, 3 }); }, "Incorrect entry" },
    };
    for (const Case& c : cases) {
        OutlinedText fresh;
        // Copied in document order into an empty storage, the paragraphs keep their positions, so
        // the fixture's ranges are valid for the copy as well. Each case gets a copy of its own to
        // damage.
        for (const qv::Range& range : { prologue, one, rain, more, part, sun, two, end })
            fresh.storage->replaceCharactersInRange({ fresh.storage->length(), 0 }, *text.storage->attributedSubstringFromRange(range));
        auto controller = openText(fresh);
        controller->ensureEntryRanges();
        // The check has to pass before the damage, or the exception below could come from
        // something else.
        EXPECT_NO_THROW(controller->verifyEntries()) << c.fault;
        c.breakIt(fresh);
        try {
            controller->verifyEntries();
            ADD_FAILURE() << c.fault << " was not found";
        } catch (const qv::Exception& error) {
            // Only the fixed part of the message is compared; "No entry at {" stops just before
            // the position.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromLatin1(c.message))) << c.fault << ": " << error.what();
        }
    }
}

TEST_F(Chapters, AHeadingLevelReachesEveryParagraphOfTheRange)
{
    auto controller = openText(text);
    // Three paragraphs of three different platform paragraph styles (body, heading 2, body).
    const qv::Range range = qv::Range::unionOf(more, sun);
    controller->applyLevel(4, range);
    // The first and last characters of the longer paragraphs are read, so a level that stopped
    // short of a line feed would show.
    for (qint64 index : { more.location, more.end() - 1, part.location, sun.location, sun.end() - 1 })
        EXPECT_EQ(headerLevelAt(*text.storage, index), 4) << index;
    // The last character of "It rained all day." shares its outline entry with "More rain.", yet
    // keeps level 0: the level follows the given range, not the entry.
    EXPECT_EQ(headerLevelAt(*text.storage, rain.end() - 1), 0); // before the range
    EXPECT_EQ(headerLevelAt(*text.storage, two.location), 1); // after it
    // The other paragraph values stay those of each run.
    auto* partStyle = text.storage->attribute(qv::ParagraphStyleAttributeName, part.location).object<qv::ParagraphStyle>();
    EXPECT_EQ(partStyle->paragraphSpacing(), text.style("Heading_20_2").paragraphSpacing());

    // An empty range changes nothing; a stretch without a paragraph style gets the default one.
    controller->applyLevel(2, { rain.location, 0 });
    EXPECT_EQ(headerLevelAt(*text.storage, rain.location), 0);
    text.storage->removeAttribute(qv::ParagraphStyleAttributeName, prologue);
    // headerLevelAt() would give -1 here now, so a result of 3 proves that a paragraph style was
    // created and not just changed.
    controller->applyLevel(3, prologue);
    EXPECT_EQ(headerLevelAt(*text.storage, prologue.location), 3);
}

// Sections of a screenplay ----------------------------------------------------------------------------

TEST(ScreenplaySections, ASplitStartsABodyEntryOnlyInsideABodyRun)
{
    TemporaryDefaults defaults;
    OutlinedText text(QVStylesheet::defaultScreenplayStylesheet());
    auto chapter = qv::make<QVStyle>();
    chapter->setDisplayName(QStringLiteral("Act"));
    chapter->setStyleName(QStringLiteral("Act"));
    chapter->setParentStyle(qv::RefPtr<QVStyle>(&text.style("Action")));
    // The screenplay paragraphs used in these tests are all at level 0, so a style derived from
    // "Action" with level 1 supplies the heading that a split has to refuse.
    chapter->setHeaderLevel(1);
    text.sheet->addStyle(chapter);
    const qv::Range act = text.add(QStringLiteral("Act one"), "Act");
    const qv::Range waits = text.add(QStringLiteral("He waits."), "Action");
    const qv::Range leaves = text.add(QStringLiteral("He leaves."), "Action");
    auto controller = openText(text);
    QVOutline* body = text.entryAt(waits.location);

    EXPECT_EQ(controller->splitSectionAtIndex(waits.location), body); // already starts there
    EXPECT_EQ(controller->splitSectionAtIndex(act.location + 2), nullptr); // in a heading
    EXPECT_EQ(controller->splitSectionAtIndex(-1), nullptr);
    EXPECT_EQ(controller->splitSectionAtIndex(text.storage->length()), nullptr);
    EXPECT_EQ(text.runAt(waits.location), qv::Range::unionOf(waits, leaves));
    // None of the four calls above changed the text, so none of them may leave an undo step.
    EXPECT_FALSE(controller->undoManager().canUndo());

    // The split falls within a paragraph, at 21, after "He " of "He leaves.". The body run {8, 21}
    // becomes {8, 13} with the old entry and {21, 8} with a new one.
    qv::RefPtr<QVOutline> split = controller->splitSectionAtIndex(leaves.location + 3);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->level(), 0);
    EXPECT_NE(split->identifier(), body->identifier());
    EXPECT_EQ(text.runAt(leaves.location + 3), qv::Range(leaves.location + 3, leaves.length - 3));
    EXPECT_EQ(text.entryAt(leaves.location + 3), split.get());
    EXPECT_EQ(text.runAt(waits.location), qv::Range(waits.location, leaves.location + 3 - waits.location));
    // Undo groups close with the event, so events are processed before undoing.
    QApplication::processEvents();
    controller->undoManager().undo();
    EXPECT_EQ(text.runAt(waits.location), qv::Range::unionOf(waits, leaves));
    EXPECT_EQ(text.entryAt(leaves.end() - 1), body);
}

TEST(ScreenplaySections, OpeningAScreenplaySplitsItAtEverySceneHeadingWithoutAnUndoStep)
{
    TemporaryDefaults defaults;
    OutlinedText text(QVStylesheet::defaultScreenplayStylesheet());
    QList<qv::Range> scenes;
    text.add(QStringLiteral("FADE IN:"), "Transition");
    for (const char* place : { "INT. HOUSE - DAY", "EXT. GARDEN - DAY", "INT. HOUSE - NIGHT" }) {
        scenes.append(text.add(QString::fromLatin1(place), "Scene_20_Heading"));
        text.add(QStringLiteral("He waits."), "Action");
    }
    // Two heading paragraphs in a row start one section.
    const qv::Range again = text.add(QStringLiteral("EXT. ROAD - DAY"), "Scene_20_Heading");
    const qv::Range andAgain = text.add(QStringLiteral("EXT. ROAD - NIGHT"), "Scene_20_Heading");
    // Scene headings have level 0 here, so the fixture joined every paragraph to one entry and the
    // sections found below come from opening the text.
    ASSERT_EQ(text.runAt(0).length, text.storage->length()); // one body entry over everything

    auto controller = openText(text);
    QList<qv::Range> runs;
    QSet<QString> identifiers;
    for (const qv::Ref<QVOutline>& entry : controller->outlineItems()) {
        runs.append(entry->range());
        EXPECT_EQ(entry->level(), 0);
        identifiers.insert(entry->identifier());
    }
    // The first section is what stands before the first scene heading, "FADE IN:" alone. In
    // numbers the five are {0, 9}, {9, 27}, {36, 28}, {64, 29} and {93, 34}.
    const QList<qv::Range> expected {
        { 0, scenes[0].location },
        { scenes[0].location, scenes[1].location - scenes[0].location },
        { scenes[1].location, scenes[2].location - scenes[1].location },
        { scenes[2].location, again.location - scenes[2].location },
        qv::Range::unionOf(again, andAgain),
    };
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(identifiers.size(), expected.size());
    EXPECT_NO_THROW(controller->verifyEntries());
    EXPECT_FALSE(controller->undoManager().canUndo()); // opening a text leaves nothing to undo
}

TEST(ScreenplaySections, ChoosingSceneHeadingInsideABodySectionSplitsItAsOneUndoStep)
{
    TemporaryDefaults defaults;
    OutlinedText text(QVStylesheet::defaultScreenplayStylesheet());
    const qv::Range scene = text.add(QStringLiteral("INT. HOUSE - DAY"), "Scene_20_Heading");
    const qv::Range waits = text.add(QStringLiteral("He waits."), "Action");
    const qv::Range garden = text.add(QStringLiteral("ext. garden - day"), "Action");
    const qv::Range leaves = text.add(QStringLiteral("He leaves."), "Action");
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    QVOutline* scene1 = text.entryAt(scene.location);
    // The text's only scene heading stands at its very start, so opening leaves a single entry.
    ASSERT_EQ(text.runAt(0).length, text.storage->length());

    view.setSelectedRange({ garden.location + 4, 0 });
    // Closes the undo group of the setup, so that the style change gets one of its own.
    QApplication::processEvents();
    controller->applyStyle(text.style("Scene_20_Heading"), view);
    QApplication::processEvents(); // the event's undo group closes

    QVOutline* scene2 = text.entryAt(garden.location);
    ASSERT_NE(scene2, nullptr);
    EXPECT_NE(scene2, scene1);
    EXPECT_EQ(scene2->level(), 0);
    // Identifiers made by the fixture begin with "entry", so the prefix shows that the controller
    // made this one.
    EXPECT_TRUE(scene2->identifier().startsWith(QStringLiteral("id")));
    // The new section runs on to the end of the text, {27, 29}, and takes the unchanged paragraph
    // after the heading with it.
    EXPECT_EQ(text.runAt(garden.location), qv::Range::unionOf(garden, leaves));
    EXPECT_EQ(text.runAt(0), qv::Range::unionOf(scene, waits));
    EXPECT_EQ(text.styleNameAt(garden.location), QStringLiteral("Scene_20_Heading"));
    EXPECT_EQ(controller->undoManager().undoActionName(), QStringLiteral("Style Change"));

    controller->undoManager().undo();
    EXPECT_EQ(text.styleNameAt(garden.location), QStringLiteral("Action"));
    // One undo takes back both the style and the split, and nothing is left to undo after it.
    EXPECT_EQ(text.runAt(0).length, text.storage->length());
    EXPECT_EQ(text.entryAt(leaves.location), scene1);
    EXPECT_FALSE(controller->undoManager().canUndo());

    controller->undoManager().redo();
    // Redo brings back the same entry object as before, not a new one with the same range.
    EXPECT_EQ(text.entryAt(garden.location), scene2);
    EXPECT_EQ(text.runAt(garden.location), qv::Range::unionOf(garden, leaves));
    controller->ensureEntryRanges();
    EXPECT_NO_THROW(controller->verifyEntries());
}
