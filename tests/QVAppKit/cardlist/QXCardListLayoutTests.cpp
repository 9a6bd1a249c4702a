/*
 * Checks how a card list turns its data source's resources into a tree of nodes, places them row
 * by row and gives them item views. Reloading builds the tree from the source, layoutItemsInWidth
 * computes the frames for a width, and tileSubviewsOfNode decides which nodes hold a view for a
 * given rectangle. The tests change the source or a setting, run the step that should pick it up,
 * then compare frames, node views and the source's count of views made. The last test works on
 * bare nodes, without a list.
 */
#include "CardListTestSupport.h"

#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

namespace {

using CardListTesting::Item;
using CardListTesting::ScrolledList;

TEST(QXCardList, DefaultsAndAnEmptyRootsHeight)
{
    QXCardList list;
    EXPECT_EQ(list.cellSize(), QSizeF(256, 256));
    EXPECT_EQ(list.margin(), QSizeF(32, 32));
    EXPECT_EQ(list.intercellSpacing(), QSizeF(0, 0));
    EXPECT_TRUE(list.allowsMultipleSelection());
    EXPECT_TRUE(list.showBodyCards());
    EXPECT_EQ(QXCardListItemView().identifier(), QStringLiteral("StackItemView"));
    CardListTesting::Source source;
    list.setDataSource(&source);
    list.reloadData();
    EXPECT_EQ(list.contentSize().height(), 32 + 256 + 32) << "margin, one row of nothing, margin";
}

TEST(QXCardList, ColumnsSpreadEvenlyAndDropOneWhenTheGapFallsUnderSixteen)
{
    const struct {
        double width;
        int columns;
        double gap;
    } cases[] = {
        { 600, 4, 17 }, // 88 / 5 = 17.6
        { 580, 3, 49 }, // 68 / 5 = 13.6 is too narrow: (580 - 384) / 4
        { 656, 4, 28 }, // 144 / 5 = 28.8
        { 150, 1, 11 }, // the last column stays, however narrow its margins
        { 100, 0, 100 }, // not even one cell fits
    };
    for (const auto& c : cases) {
        // The room left over is divided by the columns plus one, since both margins are as wide as
        // the gaps, and rounded down. At 656 a fifth column would leave 16 points for six gaps, so
        // four stay and 144 / 5 = 28.8 becomes 28. With no column at all the whole width is the
        // one gap.
        const QXCardList::EvenColumns spread = QXCardList::evenColumns(c.width, 128);
        EXPECT_EQ(spread.columns, c.columns) << c.width;
        EXPECT_EQ(spread.gap, c.gap) << c.width;
    }
    ScrolledList s(6, 580);
    // The gap becomes both the side margin and the horizontal spacing; the vertical values stay 32
    // and 0. Columns therefore start 128 + 49 = 177 points apart, and the second row starts at 32
    // + 128 = 160.
    EXPECT_EQ(s.list->margin(), QSizeF(49, 32));
    EXPECT_EQ(s.list->intercellSpacing(), QSizeF(49, 0));
    EXPECT_EQ(s.frame(1), QRectF(49, 32, 128, 128));
    EXPECT_EQ(s.frame(3), QRectF(49 + 2 * 177, 32, 128, 128));
    EXPECT_EQ(s.frame(4), QRectF(49, 160, 128, 128)) << "the fourth wraps";
    EXPECT_EQ(s.list->width(), 580);
    // Two rows need only 32 + 256 + 32 = 320 points, less than the 400 of the window.
    EXPECT_EQ(s.list->height(), 400) << "the list fills the visible area";
    s.area.resize(600, 400);
    // Resizing the area is enough, with no reload or layout call: the gap drops to 17, so columns
    // start 145 points apart.
    EXPECT_EQ(s.frame(4), QRectF(17 + 3 * 145, 32, 128, 128)) << "four columns at 600";
}

TEST(QXCardList, ACellEndingAtTheRightMarginStaysInItsRowAndOnePointMoreWraps)
{
    ScrolledList s(3);
    // These replace the spread-out values. The width is then passed straight to the layout,
    // because resizing the list would spread the columns again and overwrite them.
    s.list->setMargin({ 10, 10 });
    s.list->setIntercellSpacing({ 0, 5 });
    // Two cells and both margins take 276 points.
    s.list->layoutItemsInWidth(276);
    EXPECT_EQ(s.frame(2).topLeft(), QPointF(138, 10));
    s.list->layoutItemsInWidth(275);
    // The second row starts at 10 + 128 + 5 = 143.
    EXPECT_EQ(s.frame(2).topLeft(), QPointF(10, 143));
    // Narrower than one cell and its margins: every cell starts a row, the first one included.
    EXPECT_EQ(s.list->layoutItemsInWidth(100), 10 + 3 * 133 + 128 + 10);
    // The first cell has already moved down by one row of 133 points, so the three cells stand at
    // 143, 276 and 409 and the top row stays empty. That is why the height above counts four rows
    // for three items.
    EXPECT_EQ(s.frame(1).topLeft(), QPointF(10, 143));
}

TEST(QXCardList, GroupsAreHeadingRowsAndContainersAreFollowedByTheirItems)
{
    ScrolledList s(0);
    auto loose = qv::make<Item>(QStringLiteral("loose"), true);
    auto act = CardListTesting::folder(QStringLiteral("Act"), { QStringLiteral("a1"), QStringLiteral("a2") });
    auto empty = CardListTesting::folder(QStringLiteral("Empty"), {});
    auto part = CardListTesting::folder(QStringLiteral("Part"), { QStringLiteral("p1") });
    auto box = CardListTesting::folder(QStringLiteral("Box"), { QStringLiteral("b1") });
    s.source.top = { loose, act, empty, part, box };
    // Having children does not make an item a heading; being listed here does. Box is not listed,
    // so it is laid out as a cell.
    s.source.groups = { act.ptr(), empty.ptr(), part.ptr() };
    s.list->setMargin({ 10, 10 });
    s.list->setIntercellSpacing({ 5, 5 });
    s.list->reloadData();
    s.list->layoutItemsInWidth(600);
    const auto frame = [&](const qv::Ref<Item>& item) { return s.list->rectForResource(*item); };
    EXPECT_EQ(frame(loose), QRectF(10, 10, 128, 128));
    // The cell above ends at 138, and the spacing of 5 gives 143. A heading is 32 high and as wide
    // as the whole layout width, margins not taken off; its items start at 143 + 32 + 5 = 180.
    EXPECT_EQ(frame(act), QRectF(10, 143, 600, 32)) << "a heading after cells starts a new row";
    EXPECT_EQ(frame(act->children[0]), QRectF(10, 180, 128, 128));
    EXPECT_EQ(frame(act->children[1]), QRectF(143, 180, 128, 128));
    EXPECT_EQ(frame(empty), QRectF(10, 313, 600, 32));
    EXPECT_EQ(frame(part), QRectF(10, 313 + 32 + 5, 600, 32)) << "an empty group: the next heading 32 + spacing lower";
    EXPECT_EQ(frame(part->children[0]), QRectF(10, 387, 128, 128));
    // The end of a group does not break the row: Box is a top-level item, yet it continues the row
    // that Part's item began.
    EXPECT_EQ(frame(box), QRectF(143, 387, 128, 128)) << "a container that is no group is a cell";
    EXPECT_EQ(frame(box->children[0]), QRectF(276, 387, 128, 128)) << "followed inline by its items";
    EXPECT_EQ(s.list->contentSize().height(), 387 + 128 + 10);

    s.list->setShowBodyCards(false);
    // The rows are checked after a reload. An item left out of them gives a null rectangle and no
    // view, not an error.
    s.list->reloadData();
    EXPECT_EQ(s.list->rectForResource(*loose), QRectF()) << "without body cards only containers are shown";
    EXPECT_FALSE(s.list->rectForResource(*box).isNull());
    EXPECT_EQ(s.list->viewForResource(*loose), nullptr);
}

TEST(QXCardList, APreservingReloadKeepsTheViewsAndSelectionOfItemsStillThere)
{
    ScrolledList s(3);
    s.list->selectResource(&s.item(2), false);
    QXCardListItemView* second = s.list->viewForResource(s.item(2));
    ASSERT_NE(second, nullptr);
    const int made = s.source.viewsMade;
    s.source.top.erase(s.source.top.begin());
    s.source.top.push_back(qv::make<Item>(QStringLiteral("4"), true));
    s.list->reloadDataPreservingLayout();
    // item() counts by position in the source, so after the erase the former second item is number
    // 1, while its title is still "2".
    EXPECT_EQ(s.list->viewForResource(s.item(1)), second) << "the same view, moved";
    EXPECT_EQ(s.selection(), QStringList { "2" });
    EXPECT_EQ(s.source.viewsMade, made + 1) << "only the new item gets a view";
    const QList<QWidget*> children = s.list->findChildren<QWidget*>();
    // Counting the list's child widgets instead of its nodes shows that the dropped item's view
    // has left the list, not just its node.
    EXPECT_EQ(std::count_if(children.begin(), children.end(), [](QWidget* w) { return dynamic_cast<QXCardListItemView*>(w); }), 3) << "the view of the item gone is gone";

    s.list->reloadData();
    EXPECT_TRUE(s.selection().isEmpty()) << "a full reload selects nothing";
    EXPECT_EQ(s.source.viewsMade, made + 1 + 3) << "every item gets a new view";
}

TEST(QXCardList, SwitchingIndexCardsForHeadingsDropsTheContainersViewsUntilTheNextLayout)
{
    ScrolledList s(1);
    auto box = CardListTesting::folder(QStringLiteral("Box"), { QStringLiteral("inside") });
    s.source.top.push_back(box);
    s.list->reloadData();
    // The node pointers are used to the end of the test, so neither the switch nor the layout
    // below may rebuild the tree.
    QXCardListNode* boxNode = s.list->layoutTree()->nodeForResource(box.ptr());
    QXCardListNode* leafNode = s.list->layoutTree()->firstChild();
    QXCardListItemView* leafView = leafNode->view();
    ASSERT_NE(boxNode->view(), nullptr);
    const int made = s.source.viewsMade;
    s.list->setUseIndexCardsForHeadings(true);
    EXPECT_EQ(boxNode->view(), nullptr);
    EXPECT_EQ(leafNode->view(), leafView) << "leaves keep theirs";
    EXPECT_EQ(s.source.viewsMade, made) << "no layout yet";
    s.list->setUseIndexCardsForHeadings(true);
    // Setting the same value twice costs nothing extra: this layout makes one view, the
    // container's, and the two leaves keep theirs.
    s.list->layoutItemsInWidth(600);
    EXPECT_NE(boxNode->view(), nullptr);
    EXPECT_EQ(s.source.viewsMade, made + 1);
}

TEST(QXCardList, PooledViewsAreTakenAgainByIdentifier)
{
    ScrolledList s(8, 600);
    // Only the first row stays in view; the second row's views go to the pool.
    s.list->tileSubviewsOfNode(*s.list->layoutTree(), QRectF(0, 0, 600, 100));
    // At 600 the rows span y 32 to 160 and 160 to 288. A rectangle ending at 100 touches just the
    // first, so items 5 to 8 give up their four views.
    EXPECT_EQ(s.list->reusableViewCount(QStringLiteral("StackItemView")), 4);
    EXPECT_EQ(s.list->layoutTree()->children()[5]->view(), nullptr);
    // No layout is needed in between: nodes without a view keep their frames, and tiling goes by
    // those.
    s.list->tileSubviewsOfNode(*s.list->layoutTree(), QRectF(0, 0, 600, 400));
    EXPECT_EQ(s.list->reusableViewCount(QStringLiteral("StackItemView")), 0) << "the data source took them back";
    // A pooled view may have shown another item before, so it has to carry the resource of the
    // node that took it.
    EXPECT_EQ(s.list->viewForResource(s.item(6))->resource(), &s.item(6));
}

TEST(QXCardListNode, PreorderWalksTheTreeAndSearchesByIdentity)
{
    auto root = qv::make<QXCardListNode>(nullptr);
    auto a = qv::make<QXCardListNode>(qv::make<Item>(QStringLiteral("a"), false).ptr());
    auto a1 = qv::make<QXCardListNode>(qv::make<Item>(QStringLiteral("a1"), true).ptr());
    auto a2 = qv::make<QXCardListNode>(qv::make<Item>(QStringLiteral("a2"), true).ptr());
    auto b = qv::make<QXCardListNode>(qv::make<Item>(QStringLiteral("b"), true).ptr());
    root->setChildren({ a, b });
    a->setChildren({ a1, a2 });
    const std::vector<QXCardListNode*> order { a.ptr(), a1.ptr(), a2.ptr(), b.ptr() };
    QXCardListNode* node = root.ptr();
    for (QXCardListNode* expected : order) {
        // Children come before siblings: from a2, the last child, the walk climbs back to a and
        // goes on to b.
        node = node->next();
        EXPECT_EQ(node, expected);
    }
    EXPECT_EQ(node->next(), nullptr);
    EXPECT_EQ(b->previous(), a2.ptr()) << "the previous sibling's deepest last descendant";
    EXPECT_EQ(a1->previous(), a.ptr());
    EXPECT_EQ(a->previous(), root.ptr()) << "a top-level node's predecessor is the root";
    EXPECT_EQ(root->lastDescendant(), b.ptr());
    EXPECT_EQ(root->nodeForResource(a2->resource()), a2.ptr());
    EXPECT_TRUE(a2->isDescendantOf(*root));
    EXPECT_FALSE(b->isDescendantOf(*a));
    EXPECT_TRUE(a->description().endsWith(QStringLiteral("(a)")));

    // The whole subtree leaves with a, so a search from the root no longer finds a2. The local
    // reference keeps a alive for the insertion below.
    root->removeChild(*a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(root->nodeForResource(a2->resource()), nullptr);
    // a1 is still a child of the removed a, not of root. The refused insertion must leave both
    // nodes usable, since the same node goes in before b right after.
    EXPECT_THROW(root->insertChildBefore(*a, *a1), qv::Exception) << "the reference child must be there";
    root->insertChildBefore(*a, *b);
    EXPECT_EQ(root->firstChild(), a.ptr());
    EXPECT_EQ(a->parent(), root.ptr());
}

} // namespace
