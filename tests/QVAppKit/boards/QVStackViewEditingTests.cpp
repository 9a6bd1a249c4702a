/*
 * Takes a board of three cards through editing: an edit starts by double-click, Return, Tab or
 * editStack(), and the board places an edit view over the stack's cell. Keystrokes go to the
 * widget with the keyboard focus and reach the edited object while the edit is still open, so the
 * cases read results from the objects. Escape, a move to another stack or a loss of focus ends the
 * edit, and the data source may then be told what changed. All of this depends on real focus, so
 * the fixture waits for its window to become active first.
 */
#include "BoardModelSupport.h"
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "QVAppKit/editors/boards/QVStackCell.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using BoardTesting::BoardItem;

// Three index cards in one row, the board's window active so the keyboard focus is real.
struct CardBoard : BoardTesting::ScrolledBoard {
    QVCardItemContainer prototype;
    qv::Ref<BoardTesting::ListSource> source = qv::make<BoardTesting::ListSource>();
    // Plain pointers for the checks; the references in the data source's list keep the objects
    // alive.
    std::vector<BoardItem*> items;

    // The extra flags switch on optional data source calls, such as the question whether editing
    // may begin or the report after an edit.
    explicit CardBoard(QVStackViewDataSourceMethods extra = {})
        : BoardTesting::ScrolledBoard({ 600, 400 })
    {
        prototype.resize(160, 110);
        prototype.setOriginalSize({ 160, 110 });
        for (const char* title : { "Untitled One", "Two", "Three" }) {
            auto object = qv::make<BoardItem>(QString::fromLatin1(title), true);
            // The pointer has to be read before the reference is moved into the list on the next
            // line.
            items.push_back(object.ptr());
            source->objects.push_back(std::move(object));
        }
        // The flags are complete before the board is given the data source.
        source->methods |= extra;
        board->setItemPrototype(&prototype);
        board->setDataSource(source.ptr(), source.ptr());
        area.activateWindow();
        // Qt reports no focus widget while none of the application's windows is active, so typing
        // would have no target. EXPECT is used because ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    QPoint centre(qint64 index) const { return board->gridRectForIndex(index).center().toPoint(); }
    QVCardView* card() const
    {
        // Outside an edit there is no edit view, and the cast of a null pointer gives null, so
        // card() also answers whether a card is being edited.
        auto* container = dynamic_cast<QVCardItemContainer*>(board->editView());
        return container ? &container->card() : nullptr;
    }
    bool cardHasFocus() const
    {
        QWidget* focus = QApplication::focusWidget();
        // The focus may be on the card itself or on a widget inside it.
        return card() && focus && (focus == card() || card()->isAncestorOf(focus));
    }
    void type(const QString& text) const
    {
        // A failure here leaves type() but not the calling test, whose later checks still run.
        ASSERT_TRUE(cardHasFocus());
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    // Looks up the focus widget on every call, since a key such as Tab or Escape can hand the
    // focus on. Something must have the focus when it is called.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const { QTest::keyClick(QApplication::focusWidget(), key, modifiers); }
};

TEST(QVStackViewEditing, ADoubleClickEditsTheCardOverTheStackAndEscapeEndsTheEdit)
{
    CardBoard b;
    QTest::mouseClick(b.board, Qt::LeftButton, {}, b.centre(0));
    QTest::mouseDClick(b.board, Qt::LeftButton, {}, b.centre(0));
    ASSERT_TRUE(b.board->isEditingStack(*b.items[0]));
    QVStackCell& cell = b.board->cellForStackIndex(0);
    EXPECT_EQ(b.board->editedCell(), &cell);
    // The cell's rectangle can have fractions, so the edit view gets the smallest whole-number
    // rectangle that encloses it.
    EXPECT_EQ(b.board->editView()->geometry(), cell.drawingRectForBounds(b.board->gridRectForIndex(0)).toAlignedRect());
    // The range is a start and a length: "Untitled One" has 12 characters, so the whole title is
    // selected.
    EXPECT_EQ(b.card()->selectedRange(), (qv::Range { 0, 12 })); // typing replaces the "Untitled…" title
    EXPECT_TRUE(b.cardHasFocus());

    b.type(QStringLiteral("First"));
    EXPECT_EQ(b.items[0]->title(), QStringLiteral("First")); // the card writes through at once
    b.press(Qt::Key_Escape);
    EXPECT_FALSE(b.board->isEditing());
    EXPECT_EQ(b.items[0]->title(), QStringLiteral("First"));
    // Ending the edit puts the board back as it was after the click: the stack selected and
    // highlighted, its cell visible, and the focus on the board.
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(0));
    EXPECT_TRUE(cell.isHighlighted());
    EXPECT_FALSE(cell.isHidden());
    EXPECT_EQ(QApplication::focusWidget(), b.board);
}

TEST(QVStackViewEditing, ReturnEditsTheLastSelectedStackAndInTheCardBreaksTheLine)
{
    CardBoard b;
    QTest::mouseClick(b.board, Qt::LeftButton, {}, b.centre(2));
    // The Shift-click extends the selection to stacks 1 and 2, and stack 1, clicked last, is the
    // one that Return should edit.
    QTest::mouseClick(b.board, Qt::LeftButton, Qt::ShiftModifier, b.centre(1));
    ASSERT_EQ(b.board->lastSelectedIndex(), 1);

    QTest::keyClick(b.board, Qt::Key_Return);
    ASSERT_TRUE(b.board->isEditingStack(*b.items[1]));
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(1)); // editing selects the stack alone
    // The text is "Two" and a line break, 4 characters, so the caret stands after the title line
    // and typing goes into the summary.
    EXPECT_EQ(b.card()->selectedRange(), (qv::Range { 4, 0 })); // a named card continues at the end
    b.type(QStringLiteral("Arrival"));
    b.press(Qt::Key_Return); // a card is no field editor: Return is text
    b.type(QStringLiteral("Dawn"));
    EXPECT_TRUE(b.board->isEditing());
    EXPECT_EQ(b.items[1]->title(), QStringLiteral("Two"));
    EXPECT_EQ(b.items[1]->valueForKey(QStringLiteral("summary")).toString(), QStringLiteral("Arrival\nDawn"));
}

TEST(QVStackViewEditing, TabAndBacktabInTheCardMoveTheEditAroundTheBoard)
{
    CardBoard b;
    b.board->editStack(*b.items[2]);
    b.type(QStringLiteral(" storm"));
    b.press(Qt::Key_Tab);
    // Tab ends the edit of card 2, and the typed text, leading space included, has landed in its
    // summary.
    EXPECT_EQ(b.items[2]->valueForKey(QStringLiteral("summary")).toString(), QStringLiteral(" storm"));
    ASSERT_TRUE(b.board->isEditingStack(*b.items[0])); // wraps to the first stack
    EXPECT_TRUE(b.cardHasFocus());

    // Card 0 opens with its untitled name selected, so "Top" replaces the title instead of being
    // added to the summary.
    b.type(QStringLiteral("Top"));
    b.press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(b.items[0]->title(), QStringLiteral("Top"));
    EXPECT_TRUE(b.board->isEditingStack(*b.items[2])); // and back from the first to the last
    // The card's text is the title and the summary joined by a line break, so the reopened card
    // shows what was typed before the first Tab.
    EXPECT_EQ(b.card()->string(), QStringLiteral("Three\n storm"));
}

TEST(QVStackViewEditing, SelectingAnotherStackOrLeavingTheCardEndsTheEdit)
{
    CardBoard b;
    b.board->editStack(*b.items[0]);
    b.type(QStringLiteral("Moved on"));
    QTest::mouseClick(b.board, Qt::LeftButton, {}, b.centre(1));
    EXPECT_FALSE(b.board->isEditing());
    EXPECT_EQ(b.items[0]->title(), QStringLiteral("Moved on"));
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(1));

    // Another widget in the same window to take the focus. It is declared after the board, so it
    // is destroyed before its parent.
    QLineEdit elsewhere(&b.area);
    elsewhere.show();
    b.board->editStack(*b.items[1]);
    elsewhere.setFocus();
    // Lets events that are still queued after the change of focus run before the result is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.board->isEditing());
}

TEST(QVStackViewEditing, TheDataSourceCanRefuseEditingOrTakeTheDoubleClick)
{
    CardBoard refusing(QVStackViewDataSourceMethod::ShouldBeginEditing);
    // The ShouldBeginEditing flag makes the board ask, and this is the answer it gets.
    // Double-click, Return and editStack() must all respect it.
    refusing.source->allowsEditing = false;
    // A user's double-click: the first click, then the double-click event.
    QTest::mouseClick(refusing.board, Qt::LeftButton, {}, refusing.centre(1));
    QTest::mouseDClick(refusing.board, Qt::LeftButton, {}, refusing.centre(1));
    QTest::keyClick(refusing.board, Qt::Key_Return);
    refusing.board->editStack(*refusing.items[0]);
    EXPECT_FALSE(refusing.board->isEditing());
    EXPECT_EQ(refusing.board->selectionIndexes(), qv::IndexSet(1)); // the press itself still selects

    CardBoard handling(QVStackViewDataSourceMethod::DoubleClickedOnStack);
    QTest::mouseDClick(handling.board, Qt::LeftButton, {}, handling.centre(2));
    // A source that takes the double-click replaces the edit altogether: it receives the stack's
    // object and no editor opens.
    EXPECT_FALSE(handling.board->isEditing());
    EXPECT_EQ(handling.source->doubleClicked, std::vector<qv::Object*> { handling.items[2] });
}

// The board tells its data source, once per edit and only when it ends, which values the editor changed
// and what they were before: what a data source needs to make the edit one undo step.
TEST(QVStackViewEditing, AnEndedEditReportsWhatItChangedWithTheValuesFromBefore)
{
    CardBoard b(QVStackViewDataSourceMethod::DidEditStack);
    using Edit = std::pair<qv::Object*, qv::ValueDictionary>;

    b.board->editStack(*b.items[0]);
    b.type(QStringLiteral("First"));
    EXPECT_TRUE(b.source->edits.empty()) << "nothing while the card is being edited";
    b.press(Qt::Key_Tab);
    // Tab ended the edit of card 0, which triggers the report. It holds the old title under its
    // key, and the unchanged summary is absent.
    EXPECT_EQ(b.source->edits, (std::vector<Edit> { { b.items[0], { { QStringLiteral("title"), QStringLiteral("Untitled One") } } } }));

    // Card 1 left as it was: nothing to report. Card 2's title and summary changed: both, in one report.
    b.press(Qt::Key_Tab);
    EXPECT_EQ(b.source->edits.size(), 1u) << "card 1 ended as it was";
    b.source->edits.clear();
    ASSERT_TRUE(b.board->isEditingStack(*b.items[2]));
    // Selects "Three", the 5 characters of the title, so that the typing replaces it.
    b.card()->setSelectedRange({ 0, 5 });
    b.type(QStringLiteral("Last"));
    // Puts the caret at the very end, after the title's line break, so the next text becomes the
    // summary.
    b.card()->setSelectedRange({ b.card()->string().size(), 0 });
    b.type(QStringLiteral("Night falls"));
    b.press(Qt::Key_Escape);
    EXPECT_EQ(b.items[2]->title(), QStringLiteral("Last"));
    // Two separate rounds of typing give one entry with both keys, because the report compares the
    // state before the edit with the state at its end.
    EXPECT_EQ(b.source->edits, (std::vector<Edit> { { b.items[2], { { QStringLiteral("title"), QStringLiteral("Three") }, { QStringLiteral("summary"), QString() } } } }));

    // A data source that does not take the report hears nothing.
    CardBoard silent;
    silent.board->editStack(*silent.items[1]);
    silent.type(QStringLiteral("!"));
    silent.press(Qt::Key_Escape);
    EXPECT_EQ(silent.items[1]->valueForKey(QStringLiteral("summary")).toString(), QStringLiteral("!"));
    EXPECT_TRUE(silent.source->edits.empty());
}

} // namespace
