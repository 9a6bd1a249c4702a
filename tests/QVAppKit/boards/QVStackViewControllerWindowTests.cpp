// A board of real index cards in a window, driven as a user drives it.

#include "BoardModelSupport.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "support/MouseDrag.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using BoardTesting::BoardItem;
using BoardTesting::ItemBoardController;

// Four cards in one row, the window active so the keyboard focus is real.
struct CardBoardWindow {
    qv::Ref<ItemBoardController> controller = qv::make<ItemBoardController>();
    qv::Ref<BoardItem> folder = BoardItem::folder({ QStringLiteral("Untitled Scene"), QStringLiteral("Arrival"), QStringLiteral("Storm"), QStringLiteral("Ending") });

    CardBoardWindow()
    {
        QWidget* view = controller->view();
        view->resize(900, 400);
        view->show();
        view->activateWindow();
        // ASSERT macros return from the function and cannot be used in a constructor, so a window
        // that fails to become active is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        controller->setStackViewType(QVStackCardView);
        controller->setRepresentedObject(qv::Value(folder));
        board().reloadData();
    }
    // Detaches the folder while the controller and its view are still alive.
    ~CardBoardWindow() { controller->setRepresentedObject(qv::Value()); }
    QVStackView& board() const { return *controller->stackView(); }
    // In the coordinates of the board, which is also the widget that receives the mouse events.
    QPoint centre(qint64 index) const { return board().gridRectForIndex(index).center().toPoint(); }
    // The card view inside the running edit, or null when nothing is edited or the edit view is of
    // another kind.
    QVCardView* editedCard() const
    {
        auto* container = dynamic_cast<QVCardItemContainer*>(board().editView());
        return container ? &container->card() : nullptr;
    }
    // Looks at the top level of the menu alone and ignores tags, so entries inside submenus are
    // not found.
    qv::MenuItem* contextItem(const QString& action) const
    {
        for (QAction* entry : controller->menu()->actions())
            if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && item->action() == action)
                return item;
        return nullptr;
    }
    // Read from the stacks on the board, not from the folder, so a test can compare the two. An
    // object of another type would make the cast throw.
    QStringList order() const
    {
        QStringList titles;
        for (const auto& item : board().stackViewItems())
            titles.append(dynamic_cast<BoardItem&>(item->representedObject()).title());
        return titles;
    }
};

TEST(QVStackViewControllerWindow, ADoubleClickRenamesAnUntitledCardInPlaceAndTheItemFollowsAtOnce)
{
    CardBoardWindow w;
    QTest::mouseClick(&w.board(), Qt::LeftButton, {}, w.centre(0));
    QTest::mouseDClick(&w.board(), Qt::LeftButton, {}, w.centre(0));
    ASSERT_TRUE(w.board().isEditingStack(*w.folder->child(0)));
    QVCardView* card = w.editedCard();
    ASSERT_NE(card, nullptr);
    // "Untitled Scene" has 8 + 1 + 5 = 14 characters, so the range covers the whole title and
    // typing replaces it.
    EXPECT_EQ(card->selectedRange(), (qv::Range { 0, 14 })); // the "Untitled…" title is selected
    ASSERT_TRUE(card->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == card);

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Harbour"));
    // Checked before the edit ends: the item takes each change while the user types, without
    // waiting for Escape.
    EXPECT_EQ(w.folder->child(0)->title(), QStringLiteral("Harbour"));
    // The title is the first line of the card; the line break stays although the summary after it
    // is empty.
    EXPECT_EQ(card->string(), QStringLiteral("Harbour\n"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.board().isEditing());
    // The focus has to return to the board, or the next keys would not reach it.
    EXPECT_EQ(QApplication::focusWidget(), &w.board());
}

TEST(QVStackViewControllerWindow, RenameInTheContextMenuEditsTheSelectedCard)
{
    CardBoardWindow w;
    qv::MenuItem* rename = w.contextItem(QStringLiteral("rename"));
    ASSERT_NE(rename, nullptr);
    // The enabled state is refreshed by update, so it is called again after the selection changes.
    w.controller->menu()->update();
    EXPECT_FALSE(rename->isEnabled()); // nothing selected yet

    QTest::mouseClick(&w.board(), Qt::LeftButton, {}, w.centre(2));
    w.controller->menu()->update();
    ASSERT_TRUE(rename->isEnabled());
    rename->trigger();
    ASSERT_TRUE(w.board().isEditingStack(*w.folder->child(2)));
    QVCardView* card = w.editedCard();
    ASSERT_NE(card, nullptr);
    // The caret stands behind the title's line break, so the typed text becomes the summary and
    // "Storm" remains the title.
    EXPECT_EQ(card->selectedRange(), (qv::Range { card->string().size(), 0 })); // a named card continues at the end
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("at sea"));
    EXPECT_EQ(w.folder->child(2)->title(), QStringLiteral("Storm"));
    EXPECT_EQ(w.folder->child(2)->valueForKey(QStringLiteral("summary")).toString(), QStringLiteral("at sea"));
}

class CardBoardOnADisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running at all.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "drag and drop needs a display (the offscreen platform ends every drag at once)";
    }
};

TEST_F(CardBoardOnADisplay, DraggingACardReordersTheItemsAsOneUndoStep)
{
    CardBoardWindow w;
    QVStackView& board = w.board();
    const QPoint start = w.centre(0);
    // Onto the fourth card: the dragged one goes into the gap before it.
    const QPoint target = w.centre(3);

    // When the drag could not be carried out, the checks below would say nothing about the order,
    // so the test stops here.
    ASSERT_TRUE(testsupport::dragWithMouse(board, start, target));

    const QStringList moved { QStringLiteral("Arrival"), QStringLiteral("Storm"), QStringLiteral("Untitled Scene"), QStringLiteral("Ending") };
    EXPECT_EQ(w.folder->childTitles(), moved);
    // Folder and board are compared separately, after the drop and again after the undo, because
    // the items could be right while the stacks still show the old order.
    EXPECT_EQ(w.order(), moved);
    ASSERT_TRUE(w.controller->undo.canUndo());
    w.controller->undo.undo();
    const QStringList original { QStringLiteral("Untitled Scene"), QStringLiteral("Arrival"), QStringLiteral("Storm"), QStringLiteral("Ending") };
    EXPECT_EQ(w.folder->childTitles(), original);
    EXPECT_EQ(w.order(), original);
    EXPECT_FALSE(w.controller->undo.canUndo());
}

} // namespace
