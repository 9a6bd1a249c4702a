// A long card list in its scroll area: views only near what is shown, made and let go as it scrolls,
// while selection, keys and the delegate's notices reach every item.

#include "CardListTestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using CardListTesting::ScrolledList;

// 2,000 items in four columns of 128-point rows (about 64,000 points) under a 400-point window.
constexpr int Many = 2000;
// Rows within one window's height of a 400-point window: at most ten rows of four.
constexpr int MostViewsNearAWindow = 4 * ((400 + 2 * 400) / 128 + 2);

// The item views the list holds, those waiting to be deleted left out.
int liveViews(const QXCardList& list)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QObject* child : list.children())
        count += dynamic_cast<QXCardListItemView*>(child) ? 1 : 0;
    return count;
}

bool hasView(const ScrolledList& s, int number)
{
    const QXCardListNode* node = s.list->layoutTree()->nodeForResource(&s.item(number));
    return node && node->view();
}

void scrollTo(ScrolledList& s, int y)
{
    s.area.verticalScrollBar()->setValue(y);
    QCoreApplication::processEvents();
}

TEST(QXCardListTiling, OnlyTheItemsNearTheVisiblePartHaveViewsAndTheContentIsWhole)
{
    ScrolledList s(Many);
    EXPECT_LE(s.source.viewsMade, 2 * MostViewsNearAWindow) << "the layout before the width is known and the one after";
    EXPECT_LE(liveViews(*s.list), MostViewsNearAWindow);
    EXPECT_TRUE(hasView(s, 1));
    EXPECT_FALSE(hasView(s, Many));
    EXPECT_EQ(s.list->contentSize().height(), 32 + 499 * 128 + 128 + 32) << "every row is laid out";
    EXPECT_EQ(s.frame(Many), QRectF(17 + 3 * 145, 32 + 499 * 128, 128, 128));
    EXPECT_EQ(s.area.verticalScrollBar()->maximum(), s.list->height() - 400);
}

TEST(QXCardListTiling, ScrollingMakesTheViewsComingNearAndLetsGoOfThoseFarAway)
{
    ScrolledList s(Many);
    const int row = 128;
    const struct {
        const char* what;
        int y;
        int shown; // an item in the window, which has its view
        int far; // an item far from it, which has none
    } steps[] = {
        { "a screen down", 400, 4 * (400 / row + 1) + 1, Many },
        { "to the middle", 250 * row, 4 * 251 + 1, 1 },
        { "to the end", 500 * row, Many, 1 },
        { "back to the start", 0, 1, Many },
    };
    for (const auto& step : steps) {
        scrollTo(s, step.y);
        EXPECT_TRUE(hasView(s, step.shown)) << step.what;
        EXPECT_FALSE(hasView(s, step.far)) << step.what;
        EXPECT_LE(liveViews(*s.list), 2 * MostViewsNearAWindow) << step.what << ": views near the old place go later";
        EXPECT_EQ(s.list->viewForResource(s.item(step.shown))->geometry().toRectF(), s.frame(step.shown)) << step.what;
    }
    EXPECT_LT(s.source.viewsMade, Many / 4) << "views for what was passed, not for the whole list";
}

TEST(QXCardListTiling, AfterAZoomEveryItemInTheVisibleRowsHasItsViewAtOnce)
{
    const struct {
        const char* what;
        QSizeF cell;
    } zooms[] = {
        { "zoomed out", { 64, 64 } },
        { "zoomed in", { 256, 256 } },
        { "wider than the list: no whole column fits, the cells stand right of the visible part", { 700, 700 } },
    };
    // Enough items for the list to be scrolled at every zoom; each is looked at below.
    const int count = 400;
    for (const auto& zoom : zooms) {
        ScrolledList s(count);
        scrollTo(s, 1000);
        // As the folder view zooms: the new size, a full reload, the columns spread again.
        s.list->setCellSize(zoom.cell);
        s.list->reloadData();
        s.list->resizeWithWidth(s.area.viewport()->width());
        const double top = -s.list->y(), bottom = top + s.area.viewport()->height();
        int inView = 0;
        for (int number = 1; number <= count; ++number) {
            const QRectF frame = s.frame(number);
            if (frame.bottom() <= top || frame.top() >= bottom)
                continue;
            ++inView;
            const QXCardListNode* node = s.list->layoutTree()->nodeForResource(&s.item(number));
            ASSERT_TRUE(node->view()) << zoom.what << ": item " << number;
            EXPECT_EQ(node->view()->geometry().toRectF(), frame) << zoom.what << ": item " << number;
        }
        EXPECT_GT(top, 0) << zoom.what << ": still scrolled";
        EXPECT_GT(inView, 0) << zoom.what;
    }
}

TEST(QXCardListTiling, SelectionAndKeysReachItemsWithoutViewsAndTheirViewsShowTheSelection)
{
    ScrolledList s(Many);
    // Selected far away: the node knows, and the delegate hears, before any view is made.
    int notices = s.source.selectionNotices;
    s.list->selectResource(s.item(Many));
    EXPECT_FALSE(hasView(s, Many));
    EXPECT_EQ(s.source.selectionNotices, notices + 1) << "told though the item has no view";
    EXPECT_EQ(s.selection(), QStringList { QString::number(Many) });
    scrollTo(s, 500 * 128);
    ASSERT_TRUE(hasView(s, Many));
    EXPECT_TRUE(s.list->viewForResource(s.item(Many))->isSelected()) << "a view made later shows its item selected";

    // Ctrl+Down and Return open the selection wherever it is.
    scrollTo(s, 0);
    QTest::keyClick(s.list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(s.source.doubleClicked, (std::vector<qv::Object*> { &s.item(Many) }));
    s.list->selectResource(&s.item(1), true);
    s.source.doubleClicked.clear();
    QTest::keyClick(s.list, Qt::Key_Return);
    EXPECT_EQ(s.source.doubleClicked, (std::vector<qv::Object*> { &s.item(1), &s.item(Many) }));

    // Moving with the keys scrolls to the item, which then has its view.
    s.list->selectResource(&s.item(Many - 8), false);
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(s.list, Qt::Key_Right);
    EXPECT_EQ(s.selection(), QStringList { QString::number(Many - 3) });
    EXPECT_TRUE(hasView(s, Many - 3));
    EXPECT_TRUE(s.list->viewForResource(s.item(Many - 3))->isSelected());
    QTest::keyClick(s.list, Qt::Key_Up);
    EXPECT_EQ(s.selection(), QStringList { QString::number(Many - 7) });

    // Select All: one notice, the views there are drawn selected.
    notices = s.source.selectionNotices;
    s.list->selectAll();
    EXPECT_EQ(int(s.list->selectedResources().size()), Many);
    EXPECT_EQ(s.source.selectionNotices, notices + 1);
    liveViews(*s.list);
    for (QXCardListItemView* view : s.list->findChildren<QXCardListItemView*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(view->isSelected());
}

TEST(QXCardListTiling, AViewWhoseLabelIsEditedStaysWhileTheListScrollsAway)
{
    ScrolledList s(Many);
    s.source.editing = true;
    s.list->selectResource(&s.item(2), false);
    QTest::keyClick(s.list, Qt::Key_Return);
    QXCardListItemView* edited = s.list->viewForResource(s.item(2));
    ASSERT_TRUE(edited && edited->isEditing());
    const QPointer<QXCardListItemView> kept(edited);
    scrollTo(s, 500 * 128);
    liveViews(*s.list);
    ASSERT_TRUE(kept) << "not let go while its label is edited";
    EXPECT_TRUE(kept->isEditing());
    QTest::keyClick(kept->fieldEditor(), Qt::Key_Escape);
    EXPECT_EQ(s.source.edited.size(), 1u);
    scrollTo(s, 0);
    scrollTo(s, 500 * 128);
    liveViews(*s.list);
    EXPECT_FALSE(kept) << "let go once editing ended";
}

TEST(QXCardListTiling, WithoutAScrollAreaEveryItemHasAView)
{
    CardListTesting::Source source;
    for (int i = 1; i <= 50; ++i)
        source.top.push_back(qv::make<CardListTesting::Item>(QString::number(i), true));
    QXCardList list;
    list.setCellSize({ 128, 128 });
    list.setDataSource(&source);
    list.reloadData();
    list.resizeWithWidth(600);
    EXPECT_EQ(liveViews(list), 50);
}

} // namespace
