// Return and Tab in a styled screenplay, pressed as a writer presses them: new paragraphs in the next
// style, the style pop-up, parentheticals, tab styles, placeholders, snippets and numbered lists.

#include "StyledTestSupport.h"

#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionController.h"
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionWindow.h"

#include "QVWP/controllers/QVCompletionController.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"
#include "platform/text/TextTab.h"

#include <QListWidget>
#include <QScreen>
#include <QTest>

using namespace styled;

namespace {

// Counts the beeps instead of sounding them, so that a test can tell a refused key from one that
// was taken without effect.
struct ShortcutController : RecordingController {
    int beeps { 0 };
    void beep() override { ++beeps; }
};

// A test writes its text into `play` first and then calls open(), which makes the controller and
// sets `view`; until then both are null. The controller is declared after the document and so is
// destroyed before it.
struct StyleShortcuts : ::testing::Test {
    TemporaryDefaults defaults;
    Screenplay play;
    std::unique_ptr<ShortcutController> controller;
    qv::TextView* view { nullptr };

    void open(bool stylePicker = false)
    {
        // In a second call the new controller exists before the assignment destroys the old one.
        // `view` belongs to the controller and has to be fetched again.
        controller = openScreenplay<ShortcutController>(play, 0);
        // Off unless asked for, so that Return in an empty paragraph starts a new one rather than
        // opening the pop-up.
        controller->setStylePickerEnabled(stylePicker);
        controller->setTabStyleShortcutEnabled(true);
        view = controller->firstTextView();
    }
    void caretAt(qint64 index)
    {
        view->setSelectedRange({ index, 0 });
        QApplication::processEvents();
    }
    // The pop-up's list takes its keys itself, so tests pass it as `target`; without one the key
    // goes to the text view.
    void press(Qt::Key key, QWidget* target = nullptr)
    {
        QTest::keyClick(target ? target : view, key);
        QApplication::processEvents();
    }
    QString text() const { return play.storage->string(); }
    // A paragraph of the style, in a numbered list.
    qv::Range addItem(const QString& itemText, const char* styleName, const qv::Ref<qv::TextList>& list)
    {
        return addItem(itemText, styleName, QList<qv::Ref<qv::TextList>> { list });
    }
    // A paragraph in nested lists (outermost first).
    qv::Range addItem(const QString& itemText, const char* styleName, const QList<qv::Ref<qv::TextList>>& lists)
    {
        qv::ValueDictionary attributes = play.style(styleName).attributes();
        // The paragraph style is copied before the lists go in, so that the named style itself and
        // its other paragraphs get no list.
        auto paragraphStyle = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
        paragraphStyle->setTextLists(lists);
        attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(paragraphStyle));
        const qint64 start = play.storage->length();
        play.storage->replaceCharactersInRange({ start, 0 }, *qv::TextStorage::create(itemText + QLatin1Char('\n'), attributes));
        // The range includes the line feed, and the marker is plain text given by the caller: tab,
        // "1.", tab and "Milk" are 8 characters, so that item's range is 9 long.
        return { start, itemText.size() + 1 };
    }
};

} // namespace

TEST_F(StyleShortcuts, ReturnAtTheEndOfASceneHeadingStartsAParagraphInItsNextStyle)
{
    const qv::Range heading = play.add(QStringLiteral("int. kitchen - night"), "Scene_20_Heading");
    play.add(QStringLiteral("She cooks."), "Action");
    open();
    // end() lies past the line feed, so end() - 1 is behind the last letter: 20 for this heading
    // of 20 characters, whose range is {0, 21}.
    caretAt(heading.end() - 1);

    press(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("int. kitchen - night\n\nShe cooks.\n"));
    EXPECT_EQ(view->selectedRange(), (qv::Range { heading.end(), 0 }));
    EXPECT_EQ(play.styleNameAt(heading.location), QStringLiteral("Scene_20_Heading"));
    EXPECT_EQ(play.styleNameAt(heading.end() - 1), QStringLiteral("Scene_20_Heading")); // its terminator too
    EXPECT_EQ(play.styleNameAt(heading.end()), QStringLiteral("Action"));
    // The finished heading is learned.
    ASSERT_EQ(controller->learned.size(), 1);
    EXPECT_EQ(controller->learned.first().first, QStringLiteral("Scene_20_Heading"));
    EXPECT_EQ(controller->learned.first().second, (qv::Range { 0, heading.length - 1 }));

    QTest::keyClicks(view, QStringLiteral("Bob"));
    QApplication::processEvents();
    EXPECT_EQ(text(), QStringLiteral("int. kitchen - night\nBob\nShe cooks.\n"));
    EXPECT_EQ(play.styleNameAt(heading.end() + 1), QStringLiteral("Action"));

    qv::UndoManager& undo = controller->undoManager();
    // Undoes until the typed word is gone; canUndo ends the loop should the word stay. What is
    // left to undo then is the Return.
    while (text().contains(QStringLiteral("Bob")) && undo.canUndo())
        undo.undo();
    undo.undo(); // the Return
    EXPECT_EQ(text(), QStringLiteral("int. kitchen - night\nShe cooks.\n"));
    EXPECT_EQ(view->selectedRange(), (qv::Range { heading.end() - 1, 0 }));
}

TEST_F(StyleShortcuts, ReturnAfterASceneHeadingTeachesTheCompletionLists)
{
    const qv::Range heading = play.add(QStringLiteral("int. kitchen - night"), "Scene_20_Heading");
    // The full page controller is used here in place of the recording one, since the real
    // completion lists are what is checked. The fixture's `view` stays null, so the key is sent to
    // this editor's view directly.
    auto editor = openScreenplay<QVStyledPageController>(play, 0);
    qv::TextView& editorView = *editor->firstTextView();
    editorView.setSelectedRange({ heading.end() - 1, 0 });
    QTest::keyClick(&editorView, Qt::Key_Return);
    QApplication::processEvents();

    const QVCompletionController& lists = editor->completion().completionController();
    // first() needs a list that isn't empty, hence the fatal checks. The heading is in lower case
    // in the text; the lists hold its three parts in capitals, without the full stop and the dash.
    ASSERT_FALSE(lists.sceneIntros().isEmpty());
    EXPECT_EQ(lists.sceneIntros().first(), QStringLiteral("INT"));
    ASSERT_FALSE(lists.locations().isEmpty());
    EXPECT_EQ(lists.locations().first(), QStringLiteral("KITCHEN"));
    ASSERT_FALSE(lists.times().isEmpty());
    EXPECT_EQ(lists.times().first(), QStringLiteral("NIGHT"));
}

TEST_F(StyleShortcuts, ARefusedEditSkipsTheInsertionButReturnStillMovesOn)
{
    const qv::Range heading = play.add(QStringLiteral("int. house - day"), "Scene_20_Heading");
    play.add(QStringLiteral("Bob waits."), "Action");
    open();
    const QString before = text();
    controller->refuseChanges = true;
    caretAt(heading.end() - 1);
    // Called on the feature itself to see its answer: true means that it dealt with the key
    // although no text changed.
    EXPECT_TRUE(controller->feature<QVStyleShortcutFeature>()->insertNewline(*view));
    EXPECT_EQ(text(), before);
    // No paragraph was inserted, so position 17, after "int. house - day" and its line feed, is
    // the start of "Bob waits.".
    EXPECT_EQ(view->selectedRange(), (qv::Range { heading.end(), 0 }));
    EXPECT_EQ(controller->learned.size(), 1); // the heading was finished all the same
}

TEST_F(StyleShortcuts, ReturnInsideAParagraphSplitsItInItsOwnStyle)
{
    play.add(QStringLiteral("int. house - day"), "Scene_20_Heading");
    open();
    // Five characters in is behind "int. ", so the line feed lands at 5 and the second half starts
    // at 6. The heading isn't finished by this, so nothing is learned.
    caretAt(5);
    press(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("int. \nhouse - day\n"));
    EXPECT_EQ(play.styleNameAt(0), QStringLiteral("Scene_20_Heading"));
    EXPECT_EQ(play.styleNameAt(6), QStringLiteral("Scene_20_Heading"));
    EXPECT_TRUE(controller->learned.isEmpty());
}

TEST_F(StyleShortcuts, ReturnAtTheEndOfATextWithoutFinalLineFeedEndsTheParagraphFirst)
{
    struct Case {
        const char* what;
        QString paragraph;
        const char* style;
        qint64 caretFromEnd;
        QString expected;
        const char* newStyle;
    };
    const Case cases[] = {
        { "a heading", QStringLiteral("int. house - day"), "Scene_20_Heading", 0, QStringLiteral("int. house - day\n\n"), "Action" },
        // Before the closing parenthesis: the parenthesis stays in its paragraph.
        { "a parenthetical", QStringLiteral("(quietly)"), "Parenthetical", 1, QStringLiteral("(quietly)\n\n"), "Dialogue" },
    };
    for (const Case& c : cases) {
        Screenplay last;
        last.add(c.paragraph, c.style);
        // add() ends a paragraph with a line feed; taking it away leaves a text whose last
        // paragraph is not terminated.
        last.storage->deleteCharactersInRange({ last.storage->length() - 1, 1 });
        auto lastController = openScreenplay<ShortcutController>(last, 0);
        qv::TextView& lastView = *lastController->firstTextView();
        lastView.setSelectedRange({ last.storage->length() - c.caretFromEnd, 0 });
        QTest::keyClick(&lastView, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(last.storage->string(), c.expected) << c.what;
        // Two line feeds come in: one ends the old paragraph and keeps its style, the other is the
        // new paragraph. For the heading of 16 characters they sit at 16 and 17, and the caret is
        // at 17; for "(quietly)" it goes from 8 to 10.
        EXPECT_EQ(lastView.selectedRange(), (qv::Range { c.paragraph.size() + 1, 0 })) << c.what;
        EXPECT_EQ(last.styleNameAt(c.paragraph.size()), QString::fromLatin1(c.style)) << c.what;
        EXPECT_EQ(last.styleNameAt(c.paragraph.size() + 1), QString::fromLatin1(c.newStyle)) << c.what;
    }
}

TEST_F(StyleShortcuts, ReturnBeforeTheClosingParenthesisContinuesInDialogue)
{
    play.add(QStringLiteral("BOB"), "Character");
    const qv::Range aside = play.add(QStringLiteral("(quietly)"), "Parenthetical");
    play.add(QStringLiteral("Hello."), "Dialogue");
    open();
    // "BOB" and its line feed take 4 characters, so the aside is {4, 10} and the caret goes to 12,
    // before the parenthesis. The new paragraph still starts at 14, behind the whole aside, and
    // nothing is split.
    caretAt(aside.end() - 2);
    press(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("BOB\n(quietly)\n\nHello.\n"));
    EXPECT_EQ(view->selectedRange(), (qv::Range { aside.end(), 0 }));
    EXPECT_EQ(play.styleNameAt(aside.end()), QStringLiteral("Dialogue"));
    EXPECT_EQ(play.styleNameAt(aside.location), QStringLiteral("Parenthetical"));
}

TEST_F(StyleShortcuts, ReturnInAnEmptyParagraphOffersTheStylePopUp)
{
    play.add(QStringLiteral("int. house - day"), "Scene_20_Heading");
    const qv::Range empty = play.add(QString(), "Action");
    play.add(QStringLiteral("Bob waits."), "Action");
    open(true);
    const QString before = text();
    // One pop-up is shared by the tests, so it has to be closed before a test ends.
    QVStyleCompletionController& popup = QVStyleCompletionController::sharedInstance();

    caretAt(empty.location);
    press(Qt::Key_Return);
    ASSERT_TRUE(popup.isShown());
    EXPECT_EQ(text(), before); // nothing is inserted
    QListWidget& list = *popup.tableView();
    ASSERT_EQ(list.count(), controller->styleController().arrangedObjects().size());
    EXPECT_EQ(list.currentRow(), 0);

    // Escape closes it with no choice.
    press(Qt::Key_Escape, &list);
    EXPECT_FALSE(popup.isShown());
    EXPECT_EQ(play.styleNameAt(empty.location), QStringLiteral("Action"));

    // The arrow keys pick a style, Return applies it to the empty paragraph.
    press(Qt::Key_Return);
    ASSERT_TRUE(popup.isShown());
    const QList<QListWidgetItem*> found = list.findItems(QStringLiteral("Character"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // The list opens on row 0, so pressing Down as many times as the style's row number reaches
    // it.
    for (int row = 0; row < list.row(found.first()); ++row)
        press(Qt::Key_Down, &list);
    press(Qt::Key_Return, &list);
    EXPECT_FALSE(popup.isShown());
    EXPECT_EQ(text(), before);
    EXPECT_EQ(play.styleNameAt(empty.location), QStringLiteral("Character"));
    EXPECT_EQ(play.styleNameAt(empty.end()), QStringLiteral("Action"));

    // With the pop-up turned off, Return starts the next paragraph.
    controller->setStylePickerEnabled(false);
    // The paragraph is a Character by now, so the new one after it follows that style and not the
    // Action it began as.
    caretAt(empty.location);
    press(Qt::Key_Return);
    EXPECT_FALSE(popup.isShown());
    EXPECT_EQ(text(), QStringLiteral("int. house - day\n\n\nBob waits.\n"));
    EXPECT_EQ(play.styleNameAt(empty.end()), QStringLiteral("Dialogue")); // the Character's next style
}

TEST_F(StyleShortcuts, TheStylePopUpHangsBelowTheLineOrStandsOnItWhenTheScreenEnds)
{
    const QRect screen(0, 0, 800, 600);
    const QSize size(220, 200);
    struct Case {
        QRect line;
        QPoint origin;
    };
    // The line's end is y plus height, so 385 + 14 = 399; QRect::bottom() would give one less.
    // When the room below isn't more than the window's 200, its top goes to the line's top minus
    // 200: 386 - 200 = 186 and 560 - 200 = 360.
    const Case cases[] = {
        { QRect(100, 50, 10, 14), QPoint(100, 64) }, // room below: hangs from the line's bottom
        { QRect(100, 385, 10, 14), QPoint(100, 399) }, // 201 pixels left below: still fits
        { QRect(100, 386, 10, 14), QPoint(100, 186) }, // exactly 200 left: stands on the line's top
        { QRect(40, 560, 10, 14), QPoint(40, 360) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVStyleCompletionController::windowOriginForLine(c.line, size, screen), c.origin) << c.line.y();

    // Shown for a paragraph at the top of the screen and for one near its bottom.
    play.add(QString(), "Action");
    open(true);
    QVStyleCompletionController& popup = QVStyleCompletionController::sharedInstance();
    QWidget* window = view->window();
    const QRect available = view->screen()->availableGeometry();
    for (bool nearBottom : { false, true }) {
        // In the second round the window's top is 80 pixels above the bottom edge of the available
        // area, so its first line has little room below.
        window->move(available.x(), nearBottom ? available.bottom() - 80 : available.y());
        QApplication::processEvents();
        caretAt(0);
        press(Qt::Key_Return);
        ASSERT_TRUE(popup.isShown());
        const QRectF caret = view->viewportRectFromView(view->insertionRectForCharacterIndex(0));
        const QPoint lineTop = view->viewport()->mapToGlobal(caret.topLeft().toPoint());
        const QRect frame = popup.window()->geometry();
        if (nearBottom) {
            EXPECT_LE(frame.bottom(), lineTop.y()) << "above the line";
        } else {
            EXPECT_GE(frame.top(), lineTop.y() + int(caret.height()) - 1) << "below the line";
        }
        // Closed in each round: the shared pop-up has to be down before the window moves and
        // before the next test.
        popup.window()->cancelOperation();
    }
}

TEST_F(StyleShortcuts, ReturnContinuesANumberedListAndRenumbersTheItemsAfter)
{
    const auto list = qv::TextList::create(QStringLiteral("{decimal}."));
    const qv::Range milk = addItem(QStringLiteral("\t1.\tMilk"), "Action", list);
    addItem(QStringLiteral("\t2.\tBread"), "Action", list);
    play.add(QStringLiteral("Then home."), "Action");
    open();

    caretAt(milk.end() - 1);
    press(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("\t1.\tMilk\n\t2.\t\n\t3.\tBread\nThen home.\n"));
    // "Milk" has the range {0, 9}, and the new marker of tab, "2." and tab is 4 characters long,
    // so the caret is at 13, ready for the item's text.
    EXPECT_EQ(view->selectedRange(), (qv::Range { milk.end() + 4, 0 }));
    QTest::keyClicks(view, QStringLiteral("Eggs"));
    QApplication::processEvents();
    EXPECT_EQ(text(), QStringLiteral("\t1.\tMilk\n\t2.\tEggs\n\t3.\tBread\nThen home.\n"));

    // Return in an item that holds only its marker is the view's own line feed (it ends the list).
    caretAt(text().indexOf(QStringLiteral("Bread")) + 5);
    press(Qt::Key_Return);
    ASSERT_EQ(text(), QStringLiteral("\t1.\tMilk\n\t2.\tEggs\n\t3.\tBread\n\t4.\t\nThen home.\n"));
    press(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("\t1.\tMilk\n\t2.\tEggs\n\t3.\tBread\n\t4.\t\n\nThen home.\n"));
}

TEST_F(StyleShortcuts, DeletingAnItemRenumbersTheList)
{
    const auto list = qv::TextList::create(QStringLiteral("{decimal}."));
    addItem(QStringLiteral("\t1.\tMilk"), "Action", list);
    const qv::Range bread = addItem(QStringLiteral("\t2.\tBread"), "Action", list);
    addItem(QStringLiteral("\t3.\tEggs"), "Action", list);
    open();
    // The range covers the line feed too, so a whole paragraph goes and "Eggs" moves from 3 to 2.
    view->setSelectedRange(bread);
    press(Qt::Key_Backspace);
    EXPECT_EQ(text(), QStringLiteral("\t1.\tMilk\n\t2.\tEggs\n"));
    EXPECT_EQ(view->selectedRange(), (qv::Range { bread.location, 0 }));

    // Outside a list Backspace only deletes.
    play.add(QStringLiteral("\t9.\tplain"), "Action");
    caretAt(text().size() - 1);
    press(Qt::Key_Backspace);
    EXPECT_EQ(text(), QStringLiteral("\t1.\tMilk\n\t2.\tEggs\n\t9.\tplai\n"));
}

TEST_F(StyleShortcuts, PastedNestedItemsJoinTheListAtThePasteAndAreRenumbered)
{
    const auto outer = qv::TextList::create(QStringLiteral("{decimal}."));
    const auto inner = qv::TextList::create(QStringLiteral("{lower-alpha})"));
    addItem(QStringLiteral("\t1.\tMilk"), "Action", outer);
    addItem(QStringLiteral("\ta)\tskimmed"), "Action", { outer, inner });
    const qv::Range whole = addItem(QStringLiteral("\tb)\twhole"), "Action", { outer, inner });
    const qv::Range bread = addItem(QStringLiteral("\t2.\tBread"), "Action", outer);
    open();

    // The second nested item copied, and pasted before "Bread": it joins the outer list there and starts
    // a nested list of its own, so its stale "b)" becomes "a)".
    view->setSelectedRange(whole);
    view->doCommandBySelector(QStringLiteral("copy:"));
    caretAt(bread.location);
    view->doCommandBySelector(QStringLiteral("paste:"));
    QApplication::processEvents();
    // "Bread" stays "2.": the nested item pasted before it doesn't count on the outer level.
    EXPECT_EQ(text(), QStringLiteral("\t1.\tMilk\n\ta)\tskimmed\n\tb)\twhole\n\ta)\twhole\n\t2.\tBread\n"));
    auto* pasted = play.storage->attribute(qv::ParagraphStyleAttributeName, bread.location).object<qv::ParagraphStyle>();
    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->textLists().size(), 2);
    // Compared by address: two levels alone would also be found if the paste had brought a copy of
    // the outer list along.
    EXPECT_EQ(pasted->textLists()[0].ptr(), outer.ptr()) << "the outer level is the text's own list";
    // One undo step takes the paste and its renumbering away.
    controller->undoManager().undo();
    EXPECT_EQ(text(), QStringLiteral("\t1.\tMilk\n\ta)\tskimmed\n\tb)\twhole\n\t2.\tBread\n"));
}

TEST_F(StyleShortcuts, TabInABlankDialogueMakesAParentheticalAndAgainLeavesIt)
{
    play.add(QStringLiteral("BOB"), "Character");
    const qv::Range line = play.add(QStringLiteral("  "), "Dialogue");
    play.add(QStringLiteral("He leaves."), "Action");
    open();
    // The caret stands between the two spaces. A paragraph of spaces counts as blank, and the Tab
    // replaces them with the two parentheses, caret between: 5, where the paragraph starts at 4.
    caretAt(line.location + 1);

    press(Qt::Key_Tab);
    EXPECT_EQ(text(), QStringLiteral("BOB\n()\nHe leaves.\n"));
    EXPECT_EQ(view->selectedRange(), (qv::Range { line.location + 1, 0 }));
    EXPECT_EQ(play.styleNameAt(line.location), QStringLiteral("Parenthetical"));
    EXPECT_EQ(controller->beeps, 0);

    press(Qt::Key_Tab);
    EXPECT_EQ(text(), QStringLiteral("BOB\n\nHe leaves.\n"));
    EXPECT_EQ(view->selectedRange(), (qv::Range { line.location, 0 }));
    EXPECT_EQ(play.styleNameAt(line.location), QStringLiteral("Dialogue")); // the Parenthetical's tab style

    qv::UndoManager& undo = controller->undoManager();
    // Each Tab is one undo step of text and style together; the second undo brings the two spaces
    // back as well.
    undo.undo();
    EXPECT_EQ(text(), QStringLiteral("BOB\n()\nHe leaves.\n"));
    EXPECT_EQ(play.styleNameAt(line.location), QStringLiteral("Parenthetical"));
    undo.undo();
    EXPECT_EQ(text(), QStringLiteral("BOB\n  \nHe leaves.\n"));
    EXPECT_EQ(play.styleNameAt(line.location), QStringLiteral("Dialogue"));
}

TEST_F(StyleShortcuts, TabInABlankActionSwitchesToCharacterAndWithoutTabStyleIsConsumed)
{
    const qv::Range action = play.add(QString(), "Action");
    const qv::Range transition = play.add(QString(), "Transition");
    play.add(QStringLiteral("CUT TO:"), "Transition");
    open();

    caretAt(action.location);
    press(Qt::Key_Tab);
    EXPECT_EQ(play.styleNameAt(action.location), QStringLiteral("Character"));
    EXPECT_EQ(text(), QStringLiteral("\n\nCUT TO:\n"));

    // Transition has no tab style. The key is consumed all the same: it changes no style, inserts
    // no tab and doesn't beep.
    caretAt(transition.location);
    press(Qt::Key_Tab);
    EXPECT_EQ(play.styleNameAt(transition.location), QStringLiteral("Transition"));
    EXPECT_EQ(text(), QStringLiteral("\n\nCUT TO:\n"));
    EXPECT_EQ(controller->beeps, 0);
}

TEST_F(StyleShortcuts, TabElsewhereInsertsATabWhereTheParagraphHasTabStopsAndBeepsOtherwise)
{
    const qv::Range noStops = play.add(QStringLiteral("Bob waits."), "Action");
    // The same style with one tab stop of its own.
    qv::ValueDictionary attributes = play.style("Action").attributes();
    // The change is made on a copy, so "Action" itself stays without tab stops and `noStops` keeps
    // testing that case.
    auto withStops = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
    withStops->setTabStops({ qv::TextTab::create(qv::TextTab::Left, 72) });
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(withStops));
    const qint64 stopsStart = play.storage->length();
    play.storage->replaceCharactersInRange({ stopsStart, 0 }, *qv::TextStorage::create(QStringLiteral("Name:\n"), attributes));
    const qv::Range blankDialogue = play.add(QString(), "Dialogue");
    open();

    // Behind "Bob", in a paragraph with text: the tab style doesn't apply here, and with no tab
    // stop the key is refused.
    caretAt(noStops.location + 3);
    press(Qt::Key_Tab);
    EXPECT_EQ(controller->beeps, 1);
    EXPECT_EQ(text().left(noStops.length), QStringLiteral("Bob waits.\n"));

    caretAt(stopsStart + 5);
    press(Qt::Key_Tab);
    // `beeps` counts up across the test: still 1 means that this Tab made no sound, and the 2
    // further down is one more.
    EXPECT_EQ(controller->beeps, 1);
    EXPECT_EQ(text().mid(stopsStart, 7), QStringLiteral("Name:\t\n"));

    // With the Tab shortcut off a blank Dialogue keeps its style, and the key beeps.
    controller->setTabStyleShortcutEnabled(false);
    // The tab typed into "Name:" moved what follows by one, and `blankDialogue` was taken before
    // that, hence the + 1.
    caretAt(blankDialogue.location + 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(controller->beeps, 2);
    EXPECT_EQ(play.styleNameAt(blankDialogue.location + 1), QStringLiteral("Dialogue"));
}

TEST_F(StyleShortcuts, TabSelectsTheNextPlaceholderAndExpandsASnippet)
{
    QXSnippetController& snippets = QXSnippetController::sharedInstance();
    // The snippet controller is shared, so its snippets are put aside here and given back at the
    // end.
    const QList<qv::Ref<QXSnippet>> kept = snippets.snippets();
    snippets.setSnippets(QList<qv::Ref<QXSnippet>> { QXSnippet::create(QStringLiteral("Greeting"), QStringLiteral("gr"), QStringLiteral("Hello <#name#>, welcome.")) });

    // A placeholder later in the paragraph.
    const QVStyle& action = play.style("Action");
    auto withToken = snippets.snippetForShortcut(QStringLiteral("gr"))->attributedStringWithAttributes(action.attributes());
    withToken->replaceCharactersInRange({ withToken->length(), 0 }, QStringLiteral("\n"));
    play.storage->replaceCharactersInRange({ 0, 0 }, *withToken);
    // The placeholder is one U+FFFC character in the text. It follows "Hello ", so `token` is 6
    // and the selection has the length 1.
    const qint64 token = text().indexOf(QChar(0xFFFC));
    ASSERT_GT(token, 0);
    const qv::Range typed = play.add(QStringLiteral("Then gr"), "Action");
    open();

    caretAt(1);
    press(Qt::Key_Tab);
    EXPECT_EQ(view->selectedRange(), (qv::Range { token, 1 }));

    caretAt(typed.end() - 1);
    press(Qt::Key_Tab);
    const QString expanded = QStringLiteral("Then Hello ") + QChar(0xFFFC) + QStringLiteral(", welcome.\n");
    EXPECT_EQ(text().mid(typed.location), expanded);
    // "Then " has 5 characters and "Hello " 6, so the placeholder sits 11 in. Expanding selects it
    // right away, ready to be typed over.
    EXPECT_EQ(view->selectedRange(), (qv::Range { typed.location + 11, 1 }));
    EXPECT_EQ(controller->beeps, 0);

    snippets.setSnippets(kept);
}

TEST_F(StyleShortcuts, RedoOfTypingThatJoinedParagraphsGivesTheJoinedParagraphItsStyleBack)
{
    // Typing over the end of a Character paragraph and the start of an Action one makes one Character
    // paragraph; deleting back to its start leaves it in the Action paragraph's characters.
    struct Case {
        qv::Range selection;
        int deletes;
        QString joined;
        qv::Range redone; // the selection after redo: what came back
    };
    // {1, 5} covers "REN", the line feed and "l". "F" in its place gives "WFit it". Two deletions
    // then take "F" and "W", so what remains, "it it" and its line feed, came from the Action
    // paragraph.
    for (const Case& edit : { Case { { 1, 5 }, 0, QStringLiteral("WFit it\n"), { 1, 1 } }, Case { { 1, 5 }, 2, QStringLiteral("it it\n"), { 0, 0 } } }) {
        SCOPED_TRACE(edit.deletes);
        // Each round starts from an empty text; open() then makes a new controller, and `undo`
        // below is taken from that one.
        play.storage->deleteCharactersInRange({ 0, play.storage->length() });
        play.add(QStringLiteral("WREN"), "Character");
        play.add(QStringLiteral("lit it"), "Action");
        open();
        view->setSelectedRange(edit.selection);
        view->insertText(QStringLiteral("F"), view->rangeForUserTextChange());
        for (int i = 0; i < edit.deletes; ++i)
            view->doCommandBySelector(QStringLiteral("deleteBackward:"));
        // The events run after the whole edit and not between its parts, so the typing and the
        // deletions are one undo step.
        QApplication::processEvents();
        ASSERT_EQ(text(), edit.joined);
        ASSERT_EQ(play.styleNameAt(0), QStringLiteral("Character"));

        qv::UndoManager& undo = controller->undoManager();
        undo.undo();
        EXPECT_EQ(text(), QStringLiteral("WREN\nlit it\n"));
        EXPECT_EQ(play.styleNameAt(0), QStringLiteral("Character"));
        EXPECT_EQ(play.styleNameAt(5), QStringLiteral("Action"));
        // In the second case the remaining characters were in the Action style before the edit, so
        // redo has to restore the Character style as well as the text.
        undo.redo();
        EXPECT_EQ(text(), edit.joined);
        EXPECT_EQ(play.styleNameAt(0), QStringLiteral("Character"));
        EXPECT_EQ(play.styleNameAt(edit.joined.size() - 1), QStringLiteral("Character")) << "the whole paragraph";
        EXPECT_EQ(view->selectedRange(), edit.redone);
        undo.undo();
        EXPECT_EQ(text(), QStringLiteral("WREN\nlit it\n"));
        EXPECT_EQ(play.styleNameAt(5), QStringLiteral("Action"));
    }
}
