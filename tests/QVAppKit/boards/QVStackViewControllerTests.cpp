/*
 * Tests the board controller through a real view: which stacks it shows for a container, a leaf or
 * nothing, and how edits, moves, drops, colours, menus and themes pass between the items and the
 * board. FolderBoard gives most tests four loaded children, and the tests change either the items,
 * to see the board follow, or the controller, to see the items follow. Setting another represented
 * object is followed here by reloadData before the stacks are counted. Whether a cell's cache is
 * valid serves as the sign that a change reached that card.
 */
#include "BoardModelSupport.h"

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackDragType.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Exception.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QMimeData>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

using BoardTesting::BoardItem;
using BoardTesting::ItemBoardController;

// A loaded card board over a folder of four items A, B, C, D.
struct FolderBoard {
    qv::Ref<ItemBoardController> controller = qv::make<ItemBoardController>();
    qv::Ref<BoardItem> folder = BoardItem::folder({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") });

    FolderBoard()
    {
        controller->view()->resize(800, 500);
        controller->setStackViewType(QVStackCardView);
        controller->setRepresentedObject(qv::Value(folder));
        board().reloadData();
    }
    // The body of a destructor runs before the members go, so the controller lets go of the folder
    // while both still exist.
    ~FolderBoard() { controller->setRepresentedObject(qv::Value()); }
    QVStackView& board() const { return *controller->stackView(); }
    qsizetype shownStacks() const { return static_cast<qsizetype>(board().stackViewItems().size()); }
};

// Returns the reason of a thrown qv::Exception, or a fixed text when nothing was thrown, so that
// one string comparison covers both a missing failure and a wrong one. Exceptions of other types
// pass through to the test framework.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const qv::Exception& exception) {
        return exception.reason().toStdString();
    }
    return "no failure";
}

TEST(QVStackViewController, ShowsTheChildrenOfAContainerOrALeafAloneOrNothing)
{
    FolderBoard b;
    EXPECT_EQ(b.controller->childrenKeyPath(), QStringLiteral("items"));
    EXPECT_EQ(b.controller->countKeyPath(), QStringLiteral("itemCount"));
    EXPECT_EQ(b.controller->leafKeyPath(), QStringLiteral("isLeaf"));
    EXPECT_EQ(b.controller->observedKeys(), (QStringList { QStringLiteral("title"), QStringLiteral("summary"), QStringLiteral("icon"), QStringLiteral("color") }));
    ASSERT_EQ(b.shownStacks(), 4);
    EXPECT_EQ(&b.board().stackViewItems()[2]->representedObject(), b.folder->child(2));
    EXPECT_EQ(b.board().itemPrototype(), b.controller->cardView());
    EXPECT_EQ(b.controller->title(), QStringLiteral("Folder"));

    // Held by a reference of its own, because the represented object changes from the folder to
    // this child. A leaf is shown as the single stack and there is then no container.
    qv::Ref<BoardItem> leaf(*b.folder->child(1));
    b.controller->setRepresentedObject(qv::Value(leaf));
    b.board().reloadData();
    ASSERT_EQ(b.shownStacks(), 1);
    EXPECT_EQ(&b.board().stackViewItems()[0]->representedObject(), leaf.ptr());
    EXPECT_EQ(b.controller->representedContainer(), nullptr);

    b.controller->setRepresentedObject(qv::Value());
    b.board().reloadData();
    EXPECT_EQ(b.shownStacks(), 0);
    EXPECT_EQ(b.controller->title(), QStringLiteral("Untitled"));
}

// Batches nest by counting: the inserted child shows up when the count is back at 0, not at the
// first endEditing.
TEST(QVStackViewController, ChildrenAddedInsideABatchReloadTheBoardOnceAtTheOutermostEnd)
{
    FolderBoard b;
    b.controller->beginEditing();
    b.controller->beginEditing();
    // The temporary reference ends with this statement; from then on the new item lives through
    // the folder that took it in.
    b.folder->insertItem(*qv::make<BoardItem>(QStringLiteral("E"), true), 4);
    b.controller->endEditing();
    EXPECT_EQ(b.shownStacks(), 4); // an inner batch closing does not reload
    b.controller->endEditing();
    EXPECT_EQ(b.shownStacks(), 5);
    EXPECT_EQ(b.controller->editCount(), 0);

    b.folder->removeItemAt(0); // outside any batch: at once
    EXPECT_EQ(b.shownStacks(), 4);
    // The first stack must now stand for the folder's new first child, B, and not merely be one of
    // four.
    EXPECT_EQ(&b.board().stackViewItems()[0]->representedObject(), b.folder->child(0));
}

TEST(QVStackViewController, MisuseFailsWithTheConditionNamed)
{
    FolderBoard b;
    // No batch is open here, so closing one would take the count from 0 to below zero, which the
    // named condition forbids.
    EXPECT_EQ(failureOf([&] { b.controller->endEditing(); }), "Invalid parameter not satisfying: self.editCount >= 0");
    EXPECT_EQ(failureOf([&] { b.controller->setStackViewType(2); }), "Invalid parameter not satisfying: theType == QVStackCardView");
    // The refused type leaves the earlier one in place.
    EXPECT_EQ(b.controller->stackViewType(), QVStackCardView);
    // The base controller does not carry out these two edits itself: the condition is a constant
    // 0, so both calls fail for valid arguments too. A controller that edits its objects needs its
    // own versions.
    auto base = qv::make<QVStackViewController>();
    EXPECT_EQ(failureOf([&] { base->makeParentRemoveChildAtIndex(*b.folder, 0); }), "Invalid parameter not satisfying: 0");
    EXPECT_EQ(failureOf([&] { base->makeObjectSetColor(*b.folder, QColor()); }), "Invalid parameter not satisfying: 0");
}

// The destination is a gap counted in the order before the move, from 0 before the first stack to
// 4 after the last. Moving A to gap 3 means before D: once A is taken out, D sits at index 2, and
// the result is B, C, A, D.
TEST(QVStackViewController, MovingStacksPutsThemInTheGapBeforeTheDestinationAsOneUndoStep)
{
    struct Case {
        qv::IndexSet indexes;
        quint64 destination;
        QStringList order;
    };
    // In the last case A and D lie on both sides of gap 2, before C. They land there together and
    // in their old order, giving B, A, D, C.
    const Case cases[] = {
        { { 1, 2 }, 0, { "B", "C", "A", "D" } },
        { { 0 }, 3, { "B", "C", "A", "D" } },
        { { 3 }, 4, { "A", "B", "C", "D" } }, // the last to the end stays last
        { { 0, 3 }, 2, { "B", "A", "D", "C" } },
    };
    for (const Case& c : cases) {
        FolderBoard b;
        EXPECT_TRUE(b.controller->moveStacksAtIndexes(c.indexes, c.destination));
        EXPECT_EQ(b.folder->childTitles(), c.order) << c.destination;
        EXPECT_EQ(b.shownStacks(), 4);
        // One undo has to restore the whole order and leave nothing more to undo, even when
        // several stacks moved.
        b.controller->undo.undo();
        EXPECT_EQ(b.folder->childTitles(), (QStringList { "A", "B", "C", "D" }));
        EXPECT_FALSE(b.controller->undo.canUndo());
    }
}

TEST(QVStackViewController, DropsMoveStacksOnlyWithinTheSameGridBoard)
{
    FolderBoard b;
    QMimeData data;
    ASSERT_TRUE(b.controller->writeStacksToPasteboard(b.board(), { 1, 2 }, data));
    QVStackView other;
    // The two infos differ just in the source board, so the refusal of the second one can come
    // from nothing else.
    const QVStackDraggingInfo mine { &data, &b.board(), {}, QVDragOperation::Move };
    const QVStackDraggingInfo foreign { &data, &other, {}, QVDragOperation::Move };
    EXPECT_EQ(b.controller->validateDrop(b.board(), mine, 0, QVStackDropOperation::Before), QVDragOperation::Move);
    EXPECT_EQ(b.controller->validateDrop(b.board(), foreign, 0, QVStackDropOperation::Before), QVDragOperation::None);

    QMimeData empty;
    // Without stack data on the pasteboard the drop is refused and the order must stay as it was.
    EXPECT_FALSE(b.controller->acceptDrop(b.board(), { &empty, &b.board(), {}, 16 }, 0, QVStackDropOperation::Before));
    EXPECT_EQ(b.folder->childTitles(), (QStringList { "A", "B", "C", "D" }));

    // The same drop is accepted in both styles but changes the order in the grid alone, so a true
    // result from acceptDrop does not mean that the items moved.
    b.board().setStackViewStyle(QVStackView::FreeFormStyle);
    EXPECT_TRUE(b.controller->acceptDrop(b.board(), mine, 0, QVStackDropOperation::Before));
    EXPECT_EQ(b.folder->childTitles(), (QStringList { "A", "B", "C", "D" })); // free-form keeps the order

    b.board().setStackViewStyle(QVStackView::GridStyle);
    EXPECT_TRUE(b.controller->acceptDrop(b.board(), mine, 0, QVStackDropOperation::Before));
    EXPECT_EQ(b.folder->childTitles(), (QStringList { "B", "C", "A", "D" }));
    // An accepted drop must leave no batch open, or later changes to the folder would wait for a
    // closing call that never comes.
    EXPECT_EQ(b.controller->editCount(), 0);
}

TEST(QVStackViewController, ColourTagsNameTheThemesLabelsAndZeroPassesNone)
{
    FolderBoard b;
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    // Indexed by tag: 1 to 7 are the theme's label colours, while 0 and the out-of-range 8 stand
    // for no colour, an invalid QColor.
    const QColor expected[] = { QColor(), theme.redColor(), theme.orangeColor(), theme.yellowColor(), theme.greenColor(),
        theme.blueColor(), theme.purpleColor(), theme.grayColor(), QColor() };
    b.board().setSelectionIndexes({ 0, 2 }, false);
    for (qint64 tag = 0; tag <= 8; ++tag) {
        // The list keeps the pairs of object and colour from each call, so it is emptied to make
        // the count of 2 belong to this tag alone: one entry for each selected stack, in index
        // order.
        b.controller->colored.clear();
        b.controller->setColorForTag(tag);
        ASSERT_EQ(b.controller->colored.size(), 2u);
        EXPECT_EQ(b.controller->colored[0].first, b.folder->child(0));
        EXPECT_EQ(b.controller->colored[1].first, b.folder->child(2));
        for (const auto& [object, color] : b.controller->colored)
            EXPECT_EQ(color, expected[tag]) << tag;
        // Comparing colours alone would also pass if the theme had left a label colour unset,
        // since two invalid colours are equal.
        if (tag >= 1 && tag <= 7) {
            EXPECT_TRUE(expected[tag].isValid());
        }
    }
    // The label submenu shows a circle for every colour, none for "None".
    qv::Menu* labels = nullptr;
    // The menu is found by its tag among all nested submenus, so its title and position do not
    // matter here.
    for (QMenu* submenu : b.controller->menu()->findChildren<QMenu*>())
        if (auto* menu = dynamic_cast<qv::Menu*>(submenu); menu && menu->tag() == QVStackViewController::ColorMenuTag)
            labels = menu;
    ASSERT_NE(labels, nullptr);
    for (qv::MenuItem* item : labels->items())
        EXPECT_EQ(item->icon().isNull(), item->tag() == 0) << item->tag();
}

TEST(QVStackViewController, MenuItemsAreValidatedByZoomSelectionAndColumns)
{
    FolderBoard b;
    // Several entries can share one action and differ in their tag, as the colour entries do, so
    // both have to match. The result is null when nothing fits, and the callers below use it
    // unchecked.
    auto itemFor = [&](const QString& action, qint64 tag = 0) -> qv::MenuItem* {
        for (QAction* action_ : b.controller->menu()->findChildren<QAction*>())
            if (auto* item = dynamic_cast<qv::MenuItem*>(action_); item && item->action() == action && item->tag() == tag)
                return item;
        return nullptr;
    };
    struct Case {
        double scale;
        bool selected;
        bool zoomIn, zoomOut, rename, color;
    };
    // At 1.0 there is no zooming in and at 0.1 no zooming out, while 0.5 allows both. Rename and
    // colour agree with the selection in each row, whatever the scale.
    const Case cases[] = { { 1.0, false, false, true, false, false }, { 0.1, true, true, false, true, true }, { 0.5, true, true, true, true, true } };
    for (const Case& c : cases) {
        b.controller->setScaleFactor(c.scale);
        EXPECT_EQ(b.board().scaleFactor(), c.scale);
        // Each row sets its own selection, so nothing is left over from the row before.
        if (c.selected)
            b.board().selectStackAtIndex(1);
        else
            b.board().deselectCells();
        EXPECT_EQ(b.controller->validateMenuItem(*itemFor(QStringLiteral("zoomIn"))), c.zoomIn) << c.scale;
        EXPECT_EQ(b.controller->validateMenuItem(*itemFor(QStringLiteral("zoomOut"))), c.zoomOut) << c.scale;
        EXPECT_EQ(b.controller->validateMenuItem(*itemFor(QStringLiteral("rename"))), c.rename);
        EXPECT_EQ(b.controller->validateMenuItem(*itemFor(QStringLiteral("setColor"), 3)), c.color);
    }
    b.controller->specifyNumberOfColumns(3);
    qv::MenuItem* three = itemFor(QStringLiteral("specifyNumberOfColumnsInLayout"), 3);
    qv::MenuItem* fit = itemFor(QStringLiteral("specifyFitLayoutToWidth"));
    // Both layout entries are validated before their marks are read. A fixed column count and
    // fitting to the width exclude each other, so just one of them is on.
    EXPECT_TRUE(b.controller->validateMenuItem(*three));
    EXPECT_TRUE(b.controller->validateMenuItem(*fit));
    EXPECT_EQ(three->state(), qv::ControlState::On);
    EXPECT_EQ(fit->state(), qv::ControlState::Off);
}

TEST(QVStackViewController, FollowsTitlesOfItsContainerAndSelectsObjectsFromOutside)
{
    FolderBoard b;
    b.folder->setValueForKey(qv::Value(QStringLiteral("Act One")), QStringLiteral("title"));
    EXPECT_EQ(b.controller->title(), QStringLiteral("Act One"));

    qv::Ref<BoardItem> stranger = qv::make<BoardItem>(QStringLiteral("X"), true);
    // Objects the board does not show are skipped: the stranger has no index, so the selection is
    // the fourth stack alone.
    b.controller->selectItems({ qv::Value(stranger), qv::Value(qv::RefPtr<qv::Object>(b.folder->child(3))) }, false);
    EXPECT_EQ(b.board().selectionIndexes(), qv::IndexSet(3));
    b.controller->selectItems({ qv::Value(stranger) }, false);
    EXPECT_EQ(b.board().selectionIndexes(), qv::IndexSet(3)); // nothing shown, nothing changes
    EXPECT_EQ(b.controller->selectedObjectPointer(), b.folder->child(3));

    // An unshown object starts no edit, while a shown one is both selected and edited.
    b.controller->selectAndEditObject(*stranger);
    EXPECT_FALSE(b.board().isEditing());
    b.controller->selectAndEditObject(*b.folder->child(0));
    EXPECT_TRUE(b.board().isEditingStack(*b.folder->child(0)));
    EXPECT_EQ(b.board().selectionIndexes(), qv::IndexSet(0));

    // Removing the child being edited ends the edit before the child goes.
    b.folder->removeItemAt(0);
    EXPECT_FALSE(b.board().isEditing());
    EXPECT_EQ(b.shownStacks(), 3);
}

// A board of many cards follows the cards it has pictured: one never drawn is drawn from its object as it
// is then, and followed from there on.
TEST(QVStackViewController, ACardIsFollowedFromTheFirstTimeTheBoardPicturesIt)
{
    // Sixty cards are far more than a 400 by 300 view can show, so the last ones stay undrawn
    // until the board is scrolled.
    QStringList titles;
    for (int i = 0; i < 60; ++i)
        titles << QStringLiteral("Card %1").arg(i);
    qv::Ref<ItemBoardController> controller = qv::make<ItemBoardController>();
    qv::Ref<BoardItem> folder = BoardItem::folder(titles);
    controller->view()->resize(400, 300);
    controller->setStackViewType(QVStackCardView);
    controller->setRepresentedObject(qv::Value(folder));
    QVStackView& board = *controller->stackView();
    board.reloadData();
    // Grabbing renders the widgets at once, without a window on screen; this is what fills the
    // caches of the visible cards.
    controller->view()->grab();
    QVStackCell& last = board.cellForStackIndex(59);
    ASSERT_TRUE(board.cellForStackIndex(0).cacheIsValid());
    ASSERT_FALSE(last.cacheIsValid()) << "the last card lies out of sight";

    // The card has no picture yet, so there is nothing to invalidate; the new title is taken up
    // when the card is first drawn.
    folder->child(59)->setValueForKey(qv::Value(QStringLiteral("Changed unseen")), QStringLiteral("title"));
    // Scrolls to the lower end of the board; the next grab then pictures the last card.
    controller->scrollView()->ensureVisible(0, board.height(), 0, 0);
    controller->view()->grab();
    ASSERT_TRUE(last.cacheIsValid()) << "pictured once scrolled into sight";
    folder->child(59)->setValueForKey(qv::Value(QStringLiteral("Changed in sight")), QStringLiteral("title"));
    EXPECT_FALSE(last.cacheIsValid()) << "followed since it was pictured";
    // The first card has been scrolled out of sight but was pictured earlier, so a change to it
    // still has to reach its cell.
    folder->child(0)->setValueForKey(qv::Value(QStringLiteral("First")), QStringLiteral("summary"));
    EXPECT_FALSE(board.cellForStackIndex(0).cacheIsValid());

    // Removed cards are no longer followed; the board lets go of the rest with its object.
    qv::Ref<BoardItem> removed(*folder->child(59));
    folder->removeItemAt(59);
    removed->setValueForKey(qv::Value(QStringLiteral("Gone")), QStringLiteral("title"));
    controller->setRepresentedObject(qv::Value());
    folder->child(0)->setValueForKey(qv::Value(QStringLiteral("After")), QStringLiteral("title"));
    // No reload follows the clearing of the object, so the board still holds the 60 - 1 stacks
    // left by the removal, although their cards are no longer followed.
    EXPECT_EQ(board.stackViewItems().size(), 59u);
}

TEST(QVStackViewController, AChangeOfAShownKeyRedrawsOnlyThatStack)
{
    FolderBoard b;
    // Both caches have to be valid beforehand, otherwise an invalid one afterwards would prove
    // nothing.
    b.controller->view()->grab(); // every stack pictured once
    ASSERT_TRUE(b.board().cellForStackIndex(1).cacheIsValid());
    ASSERT_TRUE(b.board().cellForStackIndex(2).cacheIsValid());
    b.folder->child(1)->setValueForKey(qv::Value(QStringLiteral("A new summary")), QStringLiteral("summary"));
    EXPECT_FALSE(b.board().cellForStackIndex(1).cacheIsValid());
    EXPECT_TRUE(b.board().cellForStackIndex(2).cacheIsValid());

    // A leaf shown alone is redrawn for its title too, and the controller's title stays.
    qv::Ref<BoardItem> leaf(*b.folder->child(2));
    b.controller->setRepresentedObject(qv::Value(leaf));
    b.board().reloadData();
    // Taken after the leaf has become the represented object, so the comparison at the end is
    // about the rename alone.
    const QString title = b.controller->title();
    b.controller->view()->grab();
    ASSERT_TRUE(b.board().cellForStackIndex(0).cacheIsValid());
    leaf->setValueForKey(qv::Value(QStringLiteral("Renamed")), QStringLiteral("title"));
    EXPECT_FALSE(b.board().cellForStackIndex(0).cacheIsValid());
    EXPECT_EQ(b.controller->title(), title);
}

TEST(QVStackViewController, ThemeChangesEndAnEditAndBringTheBoardTheThemesBackground)
{
    FolderBoard b;
    const QColor themed = QXThemeRegistry::currentTheme().storyboardBackgoundColor();
    EXPECT_EQ(b.board().backgroundColor(), themed); // taken when the view loaded
    // The notification names the changed key. The theme itself stays the same throughout; posting
    // the key is enough to make the controller read the colour again.
    auto post = [](const QString& key) {
        qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, nullptr, { { QXThemeChangedKeyKey, qv::Value(key) } });
    };
    // A colour set by hand shows whether the controller acted: it survives a notification for
    // another key and is replaced by one for the background key.
    b.board().setBackgroundColor(Qt::magenta);
    post(QStringLiteral("someOtherKey"));
    EXPECT_EQ(b.board().backgroundColor(), QColor(Qt::magenta));
    b.controller->selectAndEditObject(*b.folder->child(1));
    ASSERT_TRUE(b.board().isEditing());
    post(QXThemeStoryboardBackgroundColorKey);
    EXPECT_EQ(b.board().backgroundColor(), themed);
    EXPECT_FALSE(b.board().isEditing());
}

} // namespace
