#include "BoardTestSupport.h"

#include "QVAppKit/boards/QVStackCell.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three titled cards in one row, the board's window active so the keyboard focus is real.
struct TitleBoard : BoardTesting::ScrolledBoard {
    BoardTesting::TitleCard prototype;
    qv::Ref<BoardTesting::ListSource> source = qv::make<BoardTesting::ListSource>();
    std::vector<BoardTesting::Titled*> titled;

    explicit TitleBoard(QVStackViewDataSourceMethods extra = {})
        : BoardTesting::ScrolledBoard({ 600, 400 })
    {
        for (const char* title : { "One", "Two", "Three" }) {
            auto object = qv::make<BoardTesting::Titled>(QString::fromLatin1(title));
            titled.push_back(object.ptr());
            source->objects.push_back(std::move(object));
        }
        source->methods |= extra;
        board->setItemPrototype(&prototype);
        board->setDataSource(source.ptr(), source.ptr());
        area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    QPoint centre(qint64 index) const { return board->gridRectForIndex(index).center().toPoint(); }
    QLineEdit* field() const
    {
        auto* card = dynamic_cast<BoardTesting::TitleCard*>(board->editView());
        return card ? card->field : nullptr;
    }
    void retitle(const QString& text) const
    {
        ASSERT_NE(field(), nullptr);
        QTest::keyClicks(field(), text);
    }
};

TEST(QVStackViewEditing, ADoubleClickEditsTheTitleOverTheStackAndEscapeKeepsWhatWasTyped)
{
    TitleBoard b;
    QTest::mouseClick(b.board, Qt::LeftButton, {}, b.centre(1));
    QTest::mouseDClick(b.board, Qt::LeftButton, {}, b.centre(1));
    ASSERT_TRUE(b.board->isEditingStack(*b.titled[1]));
    QVStackCell& cell = b.board->cellForStackIndex(1);
    EXPECT_EQ(b.board->editedCell(), &cell);
    EXPECT_EQ(b.board->editView()->geometry(), cell.drawingRectForBounds(b.board->gridRectForIndex(1)).toAlignedRect());
    EXPECT_EQ(b.field()->selectedText(), QStringLiteral("Two")); // typing replaces the title
    EXPECT_EQ(QApplication::focusWidget(), b.field());

    b.retitle(QStringLiteral("Second"));
    EXPECT_EQ(b.titled[1]->title, QStringLiteral("Two")); // nothing written before the edit ends
    QTest::keyClick(b.field(), Qt::Key_Escape);
    EXPECT_FALSE(b.board->isEditing());
    EXPECT_EQ(b.titled[1]->title, QStringLiteral("Second"));
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(1));
    EXPECT_TRUE(cell.isHighlighted());
    EXPECT_FALSE(cell.isHidden());
    EXPECT_EQ(QApplication::focusWidget(), b.board);
}

TEST(QVStackViewEditing, ReturnEditsTheLastSelectedStackAndReturnInTheFieldEndsTheEdit)
{
    TitleBoard b;
    QTest::mouseClick(b.board, Qt::LeftButton, {}, b.centre(2));
    QTest::mouseClick(b.board, Qt::LeftButton, Qt::ShiftModifier, b.centre(0));
    ASSERT_EQ(b.board->lastSelectedIndex(), 0);

    QTest::keyClick(b.board, Qt::Key_Return);
    ASSERT_TRUE(b.board->isEditingStack(*b.titled[0]));
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(0)); // editing selects the stack alone
    b.retitle(QStringLiteral("First"));
    QTest::keyClick(b.field(), Qt::Key_Return);
    EXPECT_FALSE(b.board->isEditing());
    EXPECT_EQ(b.titled[0]->title, QStringLiteral("First"));
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(0));
    EXPECT_EQ(QApplication::focusWidget(), b.board);
}

TEST(QVStackViewEditing, TabAndBacktabInTheEditorCommitAndMoveTheEditAroundTheBoard)
{
    TitleBoard b;
    b.board->editStack(*b.titled[2]);
    b.retitle(QStringLiteral("Last"));
    QTest::keyClick(b.field(), Qt::Key_Tab);
    EXPECT_EQ(b.titled[2]->title, QStringLiteral("Last"));
    ASSERT_TRUE(b.board->isEditingStack(*b.titled[0])); // wraps to the first stack
    EXPECT_EQ(QApplication::focusWidget(), b.field());

    b.retitle(QStringLiteral("Top"));
    QTest::keyClick(b.field(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(b.titled[0]->title, QStringLiteral("Top"));
    EXPECT_TRUE(b.board->isEditingStack(*b.titled[2])); // and back from the first to the last
    EXPECT_EQ(b.field()->text(), QStringLiteral("Last"));
}

TEST(QVStackViewEditing, SelectingAnotherStackOrLeavingTheEditorCommitsTheEdit)
{
    TitleBoard b;
    b.board->editStack(*b.titled[0]);
    b.retitle(QStringLiteral("Moved on"));
    QTest::mouseClick(b.board, Qt::LeftButton, {}, b.centre(1));
    EXPECT_FALSE(b.board->isEditing());
    EXPECT_EQ(b.titled[0]->title, QStringLiteral("Moved on"));
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet(1));

    QLineEdit elsewhere(&b.area);
    elsewhere.show();
    b.board->editStack(*b.titled[1]);
    b.retitle(QStringLiteral("Left"));
    elsewhere.setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.board->isEditing());
    EXPECT_EQ(b.titled[1]->title, QStringLiteral("Left"));
}

TEST(QVStackViewEditing, TheDataSourceCanRefuseEditingOrTakeTheDoubleClick)
{
    TitleBoard refusing(QVStackViewDataSourceMethod::ShouldBeginEditing);
    refusing.source->allowsEditing = false;
    // A user's double-click: the first click, then the double-click event.
    QTest::mouseClick(refusing.board, Qt::LeftButton, {}, refusing.centre(1));
    QTest::mouseDClick(refusing.board, Qt::LeftButton, {}, refusing.centre(1));
    QTest::keyClick(refusing.board, Qt::Key_Return);
    refusing.board->editStack(*refusing.titled[0]);
    EXPECT_FALSE(refusing.board->isEditing());
    EXPECT_EQ(refusing.board->selectionIndexes(), qv::IndexSet(1)); // the press itself still selects

    TitleBoard handling(QVStackViewDataSourceMethod::DoubleClickedOnStack);
    QTest::mouseDClick(handling.board, Qt::LeftButton, {}, handling.centre(2));
    EXPECT_FALSE(handling.board->isEditing());
    EXPECT_EQ(handling.source->doubleClicked, std::vector<qv::Object*> { handling.titled[2] });
}

} // namespace
