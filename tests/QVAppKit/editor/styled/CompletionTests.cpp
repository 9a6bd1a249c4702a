// Completion while typing a screenplay, as the writer meets it: a short pause in a scene heading or a
// character cue opens the list of what the text's completion lists offer for the word being typed; other
// edits and moving away cancel it; finished paragraphs teach the lists.

#include "StyledTestSupport.h"

#include "QVAppKit/editors/editor/completions/QVCompletionSheet.h"

#include "QVWP/controllers/QVCompletionController.h"

#include "platform/foundation/Exception.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/CompletionPopup.h"
#include "platform/ui/textview/TextChecker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

using namespace styled;

namespace {

// Drives completion in a styled screenplay editor by sending keys to its first text view, then
// reading back the pending timer, the popup and the stored text. The fixture builds an empty scene
// heading, an empty cue and an action paragraph, opens a controller on them and fills the lists
// before each test. Members initialise in declaration order, so the paragraphs exist before the
// controller opens, and the controller is destroyed before the screenplay. The recorded ranges are
// positions at opening time: typing in one paragraph shifts the ones after it, and paragraphStart
// finds a start afresh.
struct Completing : ::testing::Test {
    TemporaryDefaults defaults;
    Screenplay play;
    qv::Range heading = play.add(QString(), "Scene_20_Heading");
    qv::Range cue = play.add(QString(), "Character");
    qv::Range action = play.add(QStringLiteral("He waits."), "Action");
    std::unique_ptr<QVStyledPageController> controller = openScreenplay<QVStyledPageController>(play, 0);
    qv::TextView& view = *controller->firstTextView();

    void SetUp() override
    {
        // The order of the entries matters, because the tests compare offered words as ordered
        // lists. Several entries share a beginning on purpose of the cases below: INT, I/E and INN
        // under "I", NIGHT and NOON under "N", JOHN and JOAN under "JO".
        QVCompletionController& lists = controller->completion().completionController();
        lists.setSceneIntros({ QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("I/E") });
        lists.setLocations({ QStringLiteral("INN"), QStringLiteral("KITCHEN"), QStringLiteral("HOUSE - KITCHEN") });
        lists.setTimes({ QStringLiteral("NIGHT"), QStringLiteral("DAY"), QStringLiteral("NOON") });
        lists.setCharacters({ QStringLiteral("MARY"), QStringLiteral("JOHN"), QStringLiteral("JOAN") });
        lists.setExtensions({ QStringLiteral("(V.O.)"), QStringLiteral("(O.S.)") });
    }

    // The start of paragraph `n` (from 0) of the text as it is now.
    qint64 paragraphStart(int n) const
    {
        // Steps over n line breaks in the current text, so it stays right after earlier typing. n
        // must not exceed the number of line breaks: a failed search gives -1, and adding 1 puts
        // the walk back at 0.
        const QString text = play.storage->string();
        qint64 start = 0;
        while (n-- > 0)
            start = text.indexOf(u'\n', start) + 1;
        return start;
    }
    void typeAt(qint64 index, const QString& keys)
    {
        // The empty selection makes the keys insert in front of whatever already stands at the
        // index, and leaves the insertion point after the last one. Real key events are used so
        // that the view's own typing path runs, which a direct edit of the storage would bypass.
        view.setSelectedRange({ index, 0 });
        QTest::keyClicks(&view, keys);
    }
    // The popup pointer is tested first because the view may have none yet.
    bool listShown() const { return view.completionPopup() && view.completionPopup()->isVisible(); }
    // A hidden list and a list without words both come back empty, so tests that care about the
    // difference check listShown as well.
    QStringList shownWords() const { return listShown() ? view.completionPopup()->words() : QStringList(); }
    QString paragraphText(qint64 start) const
    {
        // Returns the paragraph without its line break. The start must be a current paragraph
        // start; an index in the middle gives only the rest of that paragraph.
        const QString text = play.storage->string();
        return text.mid(start, text.indexOf(u'\n', start) - start);
    }
};

// One row of the table: the keys typed, whether they go into the cue or the heading, and the exact
// words expected, in order. The first field only labels failures.
struct TypingCase {
    const char* what;
    bool inCue;
    QString typed;
    QStringList offered;
};

// The parameter interface is mixed in separately because Completing already derives from the test
// base class; TestWithParam would bring in that base a second time.
struct CompletingWhileTyping : Completing, ::testing::WithParamInterface<TypingCase> { };

// The rows walk through the parts of a heading and then of a cue. With "INT. KITCHEN - n" only the
// "n" is matched, and only against the times, so DAY drops out and NIGHT and NOON remain. "EXT.
// HOUSE - KITCHEN - D" has two hyphens, and the first belongs to the location, so splitting at the
// first one would pick the wrong list.
const TypingCase typingCases[] = {
    { "intros and locations at the start of a heading", false, QStringLiteral("I"),
        { QStringLiteral("INT"), QStringLiteral("I/E"), QStringLiteral("INN") } },
    { "the list follows the last keystroke", false, QStringLiteral("IN"), { QStringLiteral("INT"), QStringLiteral("INN") } },
    { "locations after an intro and a full stop", false, QStringLiteral("int. k"), { QStringLiteral("KITCHEN") } },
    { "times after a location and a hyphen", false, QStringLiteral("INT. KITCHEN - n"), { QStringLiteral("NIGHT"), QStringLiteral("NOON") } },
    { "times after a location that holds a hyphen", false, QStringLiteral("EXT. HOUSE - KITCHEN - D"), { QStringLiteral("DAY") } },
    { "characters in a cue, ignoring case", true, QStringLiteral("jo"), { QStringLiteral("JOHN"), QStringLiteral("JOAN") } },
    { "extensions after a name", true, QStringLiteral("MARY ("), { QStringLiteral("(V.O.)"), QStringLiteral("(O.S.)") } },
};

// Each row runs as a test of its own with a newly built fixture, so no typed text or open popup
// carries over to the next row.
INSTANTIATE_TEST_SUITE_P(Lists, CompletingWhileTyping, ::testing::ValuesIn(typingCases));

} // namespace

TEST_P(CompletingWhileTyping, APauseOpensTheListOfTheWordBeingTyped)
{
    const TypingCase& c = GetParam();
    // The cue's recorded position still holds here, since the heading in front of it stays empty
    // in the cue rows.
    const qint64 start = c.inCue ? cue.location : heading.location;
    typeAt(start, c.typed);
    // Checked before anything else, so that keys lost or altered on the way do not show up as a
    // wrong word list.
    ASSERT_EQ(paragraphText(start), c.typed) << c.what;
    // The list waits for the pause.
    EXPECT_TRUE(controller->completion().isCompletionTimerPending()) << c.what;
    EXPECT_FALSE(listShown()) << c.what;

    // Keeps processing events until the popup shows, for at most two seconds, because the list
    // opens from a timer and not from the keystroke itself.
    QTRY_VERIFY_WITH_TIMEOUT(listShown(), 2000);
    EXPECT_EQ(shownWords(), c.offered) << c.what;
    // Once the list is up the timer has done its work, and showing the words does not yet count as
    // inserting one.
    EXPECT_FALSE(controller->completion().isCompletionTimerPending());
    EXPECT_FALSE(controller->completion().isCompleting());
    // The text after the last space: "int. k" gives "k". Without a space lastIndexOf returns -1,
    // so the cut starts at 0 and "jo" stays whole.
    const QString lastWord = c.typed.mid(c.typed.lastIndexOf(u' ') + 1);
    // This range is what a chosen word will replace, so it must cover the last word only, not the
    // intro or location before it.
    const qv::Range partial = view.completionPopup()->partialWordRange();
    EXPECT_EQ(play.storage->string().mid(partial.location, partial.length), lastWord) << c.what;
}

TEST_F(Completing, ChoosingAWordReplacesThePartialWordAndEndsTheCompletion)
{
    typeAt(heading.location, QStringLiteral("int. ki"));
    QTRY_VERIFY_WITH_TIMEOUT(listShown(), 2000);
    QTest::keyClick(&view, Qt::Key_Return);
    // Only "ki" gives way to KITCHEN. The intro keeps the lower case it was typed in, and Return
    // is used up by the list instead of splitting the paragraph.
    EXPECT_EQ(paragraphText(heading.location), QStringLiteral("int. KITCHEN"));
    EXPECT_FALSE(listShown());
    EXPECT_FALSE(controller->completion().isCompletionTimerPending());
}

TEST_F(Completing, KeystrokesThatCannotCompleteStartNoTimer)
{
    // No candidate continues these words; an action paragraph completes nothing.
    typeAt(heading.location, QStringLiteral("Q"));
    EXPECT_FALSE(controller->completion().isCompletionTimerPending());
    // These keys go in front of the Q, making "INXQ". "I" and "IN" do have candidates, so the
    // check after the final X also shows that a keystroke without a match ends what earlier ones
    // began.
    typeAt(heading.location, QStringLiteral("INX"));
    EXPECT_FALSE(controller->completion().isCompletionTimerPending());
    // "H" would match HOUSE - KITCHEN in a heading, so it is the paragraph's style that keeps the
    // timer off. The start is computed anew because the heading has grown by four characters.
    typeAt(paragraphStart(2), QStringLiteral("H"));
    EXPECT_FALSE(controller->completion().isCompletionTimerPending());
    EXPECT_EQ(paragraphText(heading.location), QStringLiteral("INXQ"));

    // A switched-off list offers nothing where it applies.
    controller->completion().completionController().setCompleteTimes(false);
    // The characters list is still on, so this starts a timer. It also leaves one pending for the
    // next step, which must stop it.
    typeAt(paragraphStart(1), QStringLiteral("J"));
    EXPECT_TRUE(controller->completion().isCompletionTimerPending());
    // "N" begins both NIGHT and NOON, so only the switched-off times list explains the missing
    // timer.
    typeAt(heading.location + 4, QStringLiteral(" - N"));
    EXPECT_FALSE(controller->completion().isCompletionTimerPending());
    EXPECT_EQ(paragraphText(heading.location), QStringLiteral("INXQ - N"));
}

TEST_F(Completing, PastingDeletingAndMovingAwayStopAPendingCompletion)
{
    // Each entry interrupts a completion that is already pending. The lambdas capture by
    // reference, so they act on the text and layout as these stand when the loop calls them.
    const struct {
        const char* what;
        std::function<void()> interrupt;
    } interruptions[] = {
        { "paste", [&] {
             view.textChecker().setSmartInsertDeleteEnabled(false); // "NT" joins the typed "I"
             QGuiApplication::clipboard()->setText(QStringLiteral("NT"));
             QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
         } },
        { "delete", [&] { QTest::keyClick(&view, Qt::Key_Backspace); } },
        { "arrow key", [&] { QTest::keyClick(&view, Qt::Key_Left); } },
        { "click elsewhere", [&] {
             // The typed "I" has moved the action paragraph one character on, so this index falls
             // on the fourth character of "He waits.", still well outside the heading.
             const QRectF caret = view.insertionRectForCharacterIndex(action.location + 4);
             QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.viewportPointFromView(caret.center()).toPoint());
         } },
    };
    for (const auto& interruption : interruptions) {
        const QString before = play.storage->string();
        typeAt(heading.location, QStringLiteral("I"));
        // Without a pending timer here, the check after the interruption would pass without
        // proving anything.
        ASSERT_TRUE(controller->completion().isCompletionTimerPending()) << interruption.what;
        const QString typed = play.storage->string();
        interruption.interrupt();
        EXPECT_FALSE(controller->completion().isCompletionTimerPending()) << interruption.what;
        // Clean the heading for the next case.
        const qv::Range left { heading.location, paragraphText(heading.location).size() };
        // After the deletion nothing is left to select, and a Backspace at an empty selection
        // would not be a cleanup.
        if (left.length > 0) {
            view.setSelectedRange(left);
            QTest::keyClick(&view, Qt::Key_Backspace);
        }
        EXPECT_EQ(play.storage->string(), before) << interruption.what;
        if (QLatin1String(interruption.what) == QLatin1String("paste")) {
            EXPECT_EQ(left.length, 3) << "the paste did not reach the text";
        } else if (QLatin1String(interruption.what) != QLatin1String("delete")) {
            // Neither an arrow key nor a click edits, so the text typed before the interruption
            // must be the cleaned text plus the single "I".
            EXPECT_EQ(typed, play.storage->string().insert(heading.location, u'I')) << interruption.what;
        }
    }
    EXPECT_EQ(paragraphText(heading.location), QString());
    // Waits for twice the completion delay, so a timer that was reported as stopped but still ran
    // would have opened the list by now.
    QTest::qWait(2 * QVCompletionFeature::CompletionDelayMilliseconds);
    EXPECT_FALSE(listShown());
}

TEST_F(Completing, ProgrammaticEditsLeaveThePendingTimerAlone)
{
    // Makes an edit with internalUpdate raised from before the should-change question until after
    // the did-change notice. Both calls must fall inside that span, and the counter must come back
    // down, or later typing would be taken for internal edits too.
    struct Internal : QVStyledPageController {
        void edit(qv::TextView& view)
        {
            ++internalUpdate;
            const qv::Range end { view.textStorage()->length(), 0 };
            if (view.shouldChangeTextInRange(end, QStringLiteral("x"))) {
                view.textStorage()->replaceCharactersInRange(end, QStringLiteral("x"));
                view.didChangeText();
            }
            --internalUpdate;
        }
    };
    Screenplay other;
    other.add(QString(), "Scene_20_Heading");
    auto internal = openScreenplay<Internal>(other, 0);
    internal->completion().completionController().setSceneIntros({ QStringLiteral("INT") });
    qv::TextView& otherView = *internal->firstTextView();
    otherView.setSelectedRange({ 0, 0 });
    QTest::keyClicks(&otherView, QStringLiteral("I"));
    // The timer comes from real typing; the edit that follows appends an "x" through the same
    // notifications, so only the raised counter tells the two apart.
    ASSERT_TRUE(internal->completion().isCompletionTimerPending());
    internal->edit(otherView);
    EXPECT_TRUE(internal->completion().isCompletionTimerPending());
}

TEST_F(Completing, WhenNoCandidateMatchesTheViewsOwnWordsAreOffered)
{
    const QStringList own { QStringLiteral("Zebra") };
    typeAt(heading.location, QStringLiteral("Ze"));
    const qv::Range partial { heading.location, 2 };
    // No list entry starts with "Ze", so the words passed in come back unchanged instead of an
    // empty list.
    EXPECT_EQ(controller->textViewCompletions(view, own, partial, nullptr), own);
    typeAt(heading.location + 2, QStringLiteral(" i"));
    // The space alone does not end the first part of the heading: in "Ze i" the partial word at
    // offset 3 is still matched against intros and locations.
    EXPECT_EQ(controller->textViewCompletions(view, own, { heading.location + 3, 1 }, nullptr),
        QStringList({ QStringLiteral("INT"), QStringLiteral("I/E"), QStringLiteral("INN") }));
    // An action paragraph has no candidates: the view's own words stay.
    view.setSelectedRange({ action.location + 2, 0 });
    EXPECT_EQ(controller->textViewCompletions(view, own, { action.location, 2 }, nullptr), own);
}

TEST_F(Completing, StylesCompleteByNameOrByPagination)
{
    // Three copies separate the two ways a style qualifies. "Cue" and "Slug" match only by their
    // pagination, while "Character" with no pagination matches only by its name.
    const qv::Ref<QVStyle> namedCue = play.style("Character").copy();
    namedCue->setStyleName(QStringLiteral("Cue"));
    namedCue->setPaginationStyle(QVStyle::PaginateCharacter);
    const qv::Ref<QVStyle> slug = play.style("Action").copy();
    slug->setStyleName(QStringLiteral("Slug"));
    slug->setPaginationStyle(QVStyle::PaginateSceneHeading);
    const qv::Ref<QVStyle> plainCharacter = play.style("Action").copy();
    plainCharacter->setStyleName(QStringLiteral("Character"));
    plainCharacter->setPaginationStyle(QVStyle::PaginateNone);

    const QStringList cueLists { QStringLiteral("MARY"), QStringLiteral("JOHN"), QStringLiteral("JOAN"), QStringLiteral("(V.O.)"),
        QStringLiteral("(O.S.)") };
    const QStringList headingLists { QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("I/E"), QStringLiteral("INN"),
        QStringLiteral("KITCHEN"), QStringLiteral("HOUSE - KITCHEN") };
    const struct {
        QVStyle& style;
        QStringList candidates;
    } cases[] = {
        { play.style("Scene_20_Heading"), headingLists },
        { *slug, headingLists },
        { play.style("Character"), cueLists },
        { *namedCue, cueLists },
        { *plainCharacter, cueLists },
        { play.style("Action"), {} },
        { play.style("Dialogue"), {} },
    };
    for (const auto& c : cases) {
        // Nothing has been typed yet, so the position has no text before it in its paragraph and
        // the joined lists come back whole.
        const std::optional<QStringList> candidates = controller->completion().completionCandidatesForStyle(c.style, { action.location, 0 });
        // An empty list and no value mean different things: a style without lists gives an empty
        // list, while a list that applies but is switched off gives no value, as checked below.
        ASSERT_TRUE(candidates.has_value()) << c.style.styleName().toStdString();
        EXPECT_EQ(*candidates, c.candidates) << c.style.styleName().toStdString();
    }

    // Switched-off lists: nothing where the one list applies, the others where two are joined.
    QVCompletionController& lists = controller->completion().completionController();
    lists.setCompleteLocations(false);
    lists.setCompleteExtensions(false);
    typeAt(heading.location, QStringLiteral("INT. KITCHEN - "));
    // Offsets into "INT. KITCHEN - ": the intro with its full stop and space takes 5 characters,
    // KITCHEN ends at 12, and the spaced hyphen brings the time to 15.
    const qint64 afterIntro = heading.location + 5;
    const qint64 afterLocation = heading.location + 15;
    EXPECT_FALSE(controller->completion().completionCandidatesForStyle(play.style("Scene_20_Heading"), { afterIntro, 0 }).has_value());
    EXPECT_EQ(controller->completion().completionCandidatesForStyle(play.style("Scene_20_Heading"), { afterLocation, 0 }), lists.times());
    EXPECT_EQ(controller->completion().completionCandidatesForStyle(play.style("Scene_20_Heading"), { heading.location, 0 }), lists.sceneIntros());
    EXPECT_EQ(controller->completion().completionCandidatesForStyle(play.style("Character"), { cue.location, 0 }), lists.characters());
}

TEST_F(Completing, FinishedParagraphsTeachTheirListsAtTheFront)
{
    typeAt(heading.location, QStringLiteral("ext. garden - dusk"));
    const qv::Range headingText { heading.location, paragraphText(heading.location).size() };
    controller->processParagraphContentInRange(headingText, &play.style("Scene_20_Heading"), view);
    QVCompletionController& lists = controller->completion().completionController();
    // EXT was already known, so it moves to the front in capitals without a second entry, and the
    // other two keep their order.
    EXPECT_EQ(lists.sceneIntros(), QStringList({ QStringLiteral("EXT"), QStringLiteral("INT"), QStringLiteral("I/E") }));
    EXPECT_EQ(lists.locations().first(), QStringLiteral("GARDEN"));
    EXPECT_EQ(lists.times().first(), QStringLiteral("DUSK"));
    // DUSK is new, so the three times become four.
    EXPECT_EQ(lists.times().size(), 4);

    // One past the heading text skips its line break and lands on the cue.
    const qint64 cueStart = headingText.end() + 1;
    typeAt(cueStart, QStringLiteral("anna (v.o."));
    controller->processParagraphContentInRange({ cueStart, paragraphText(cueStart).size() }, &play.style("Character"), view);
    EXPECT_EQ(lists.characters().first(), QStringLiteral("ANNA"));
    // The unclosed "(v.o." is learned as "(V.O.)", which is already first, so the list stays as it
    // was.
    EXPECT_EQ(lists.extensions(), QStringList({ QStringLiteral("(V.O.)"), QStringLiteral("(O.S.)") }));

    // Other styles teach nothing, and a range past the text is harmless.
    const qv::ValueDictionary before = lists.completions();
    const qint64 actionStart = cueStart + paragraphText(cueStart).size() + 1;
    controller->processParagraphContentInRange({ actionStart, 9 }, &play.style("Action"), view);
    controller->processParagraphContentInRange({ play.storage->length() + 5, 3 }, &play.style("Character"), view);
    controller->processParagraphContentInRange({ actionStart, 9 }, nullptr, view);
    EXPECT_EQ(lists.completions(), before);

    // What was learned completes: the heading typed over from its start.
    view.setSelectedRange(headingText);
    QTest::keyClicks(&view, QStringLiteral("G"));
    EXPECT_TRUE(controller->completion().isCompletionTimerPending());
    QTRY_VERIFY_WITH_TIMEOUT(listShown(), 2000);
    EXPECT_EQ(shownWords(), QStringList({ QStringLiteral("GARDEN") }));
}

TEST_F(Completing, ACompletionCannotStartWhileOneIsInserted)
{
    // While this flag is set, neither a direct start nor typing may set the timer, and
    // doCompletion must refuse by throwing.
    controller->completion().setIsCompleting(true);
    controller->completion().startCompletionTimer(&view);
    EXPECT_FALSE(controller->completion().isCompletionTimerPending());
    typeAt(heading.location, QStringLiteral("I"));
    EXPECT_FALSE(controller->completion().isCompletionTimerPending());
    try {
        controller->completion().doCompletion();
        ADD_FAILURE() << "no assertion";
    } catch (const qv::Exception& error) {
        // The reason is compared word for word, so rewording the assertion in doCompletion breaks
        // this test.
        EXPECT_EQ(error.reason(), QStringLiteral("Invalid parameter not satisfying: !self.isCompleting"));
    }
    controller->completion().setIsCompleting(false);
}

TEST_F(Completing, TheListsSheetOpensOnTheEditorsWindow)
{
    controller->completion().editCompletions();
    QWidget* window = controller->scrollView()->window();
    // The cast gives null both for a missing sheet and for one of another type, so the next check
    // covers both.
    auto* sheet = dynamic_cast<QVCompletionSheet*>(qv::attachedSheet(window));
    ASSERT_NE(sheet, nullptr);
    // Compares addresses: the sheet must edit the very lists that completion reads, not a copy.
    EXPECT_EQ(&sheet->controller(), &controller->completion().completionController());
    QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    EXPECT_EQ(qv::attachedSheet(window), nullptr);
}
