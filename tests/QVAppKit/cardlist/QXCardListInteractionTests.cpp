/*
 * Drives a card list with synthetic mouse, key, focus and drag events and reads the outcome from
 * the selection, the drop position and what the Source recorded. The events go straight to the
 * widget concerned, so each has been handled when the call returns. The expected positions come
 * from one layout: at 600 points wide there are four columns, starting at x 17, 162, 307 and 452,
 * with rows at y 32 and 160. Tables named steps run on one list, each entry building on the
 * selection the one before it left.
 */
#include "CardListTestSupport.h"

#include "QVAppKit/editors/cardlist/QXSelectionView.h"
#include "QVAppKit/editors/cardlist/QXStackDropIndicator.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using CardListTesting::ScrolledList;

void listMouse(QXCardList& list, QEvent::Type type, QPointF point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
{
    // A mouse move has no button of its own in Qt; only the buttons argument tells that the left
    // one is held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, list.mapToGlobal(point), button, buttons, modifiers);
    QApplication::sendEvent(&list, &event);
}

void listClick(QXCardList& list, QPointF point, Qt::KeyboardModifiers modifiers = {})
{
    listMouse(list, QEvent::MouseButtonPress, point, Qt::LeftButton, modifiers);
    listMouse(list, QEvent::MouseButtonRelease, point, Qt::NoButton, modifiers);
}

// Ctrl and Shift both add and neither takes an item away, while a plain click starts over. Each
// click tells the delegate once even if the selection stays the same, as when 3 is clicked again
// with Ctrl.
TEST(QXCardListSelection, ClicksSelectAndExtendingOnlyEverAdds)
{
    ScrolledList s(6);
    const struct {
        const char* what;
        int item;
        Qt::KeyboardModifiers modifiers;
        QStringList selection;
    } steps[] = {
        { "a click selects", 3, {}, { "3" } },
        { "Ctrl adds", 1, Qt::ControlModifier, { "1", "3" } },
        { "kept in tree order", 5, Qt::ShiftModifier, { "1", "3", "5" } },
        { "Ctrl on a selected item keeps it", 3, Qt::ControlModifier, { "1", "3", "5" } },
        { "Shift on a selected item keeps it", 1, Qt::ShiftModifier, { "1", "3", "5" } },
        { "a plain click selects it alone", 5, {}, { "5" } },
    };
    for (const auto& step : steps) {
        const int before = s.source.selectionNotices;
        listClick(*s.list, s.centre(step.item), step.modifiers);
        EXPECT_EQ(s.selection(), step.selection) << step.what;
        EXPECT_EQ(s.source.selectionNotices, before + 1) << step.what << ": told once, changed or not";
    }
    s.list->setAllowsMultipleSelection(false);
    listClick(*s.list, s.centre(2), Qt::ControlModifier);
    EXPECT_EQ(s.selection(), QStringList { "2" }) << "without multiple selection an extending click replaces";
}

TEST(QXCardListSelection, ShiftArrowsExtendAndShrinkFromTheEndTheLastMoveLeft)
{
    ScrolledList s(6);
    listClick(*s.list, s.centre(2));
    // Affinity names the end that moves: 1 the last item, 0 the first. From 2, two steps right
    // give 2 to 4, and a step left takes the 4 off again. Once a single item is left, the next
    // step chooses the end anew, so Left there reaches 1 and sets 0, and the following Right drops
    // the 1.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList selection;
        int affinity;
    } steps[] = {
        { Qt::Key_Right, Qt::ShiftModifier, { "2", "3" }, 1 },
        { Qt::Key_Right, Qt::ShiftModifier, { "2", "3", "4" }, 1 },
        { Qt::Key_Left, Qt::ShiftModifier, { "2", "3" }, 1 }, // drops the third again
        { Qt::Key_Left, Qt::ShiftModifier, { "2" }, 1 },
        { Qt::Key_Left, Qt::ShiftModifier, { "1", "2" }, 0 }, // one selected: extends to the left
        { Qt::Key_Right, Qt::ShiftModifier, { "2" }, 0 }, // shrinks from the start
        { Qt::Key_Right, {}, { "3" }, 1 },
        { Qt::Key_Left, {}, { "2" }, 0 },
    };
    for (const auto& step : steps) {
        QTest::keyClick(s.list, step.key, step.modifiers);
        EXPECT_EQ(s.selection(), step.selection);
        EXPECT_EQ(s.list->selectionAffinity(), step.affinity) << s.selection().join(',').toStdString();
    }
    s.list->deselectAll();
    QTest::keyClick(s.list, Qt::Key_Right);
    EXPECT_EQ(s.selection(), QStringList { "1" }) << "Right with nothing selected selects the first";
    s.list->deselectAll();
    // With an empty selection Left counts from the last item and moves one back, from 6 to 5,
    // while Right takes the first item itself.
    QTest::keyClick(s.list, Qt::Key_Left);
    EXPECT_EQ(s.selection(), QStringList { "5" }) << "Left with nothing selected: the one before the last";
}

// Down takes the first later item that is lower and not left of the start: from 2 it passes 5,
// which is left of it, and stops at 6. From 4 the second row offers only items to its left, so
// nothing changes. Up searches backwards in the same way: from 6 it passes 4 and 3, which are
// right of it, and finds 2.
TEST(QXCardListSelection, DownAndUpFindTheNextItemBelowOrAboveInTreeOrder)
{
    // Four columns at 600: 1 to 4 in the first row, 5 and 6 under 1 and 2.
    const struct {
        const char* what;
        QStringList from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList selection;
    } cases[] = {
        { "Down under the item", { "2" }, Qt::Key_Down, {}, { "6" } },
        { "Down from the last column over a shorter row finds nothing", { "4" }, Qt::Key_Down, {}, { "4" } },
        { "Up to the first above and not right of it", { "6" }, Qt::Key_Up, {}, { "2" } },
        { "Up from the first row finds nothing", { "3" }, Qt::Key_Up, {}, { "3" } },
        { "Shift-Down selects every item on the way", { "1" }, Qt::Key_Down, Qt::ShiftModifier, { "1", "2", "3", "4", "5" } },
        { "Down with nothing selected: below the first", {}, Qt::Key_Down, {}, { "5" } },
        { "Up with nothing selected: above the last", {}, Qt::Key_Up, {}, { "2" } },
    };
    for (const auto& c : cases) {
        ScrolledList s(6);
        for (const QString& title : c.from)
            s.list->selectResource(&s.item(title.toInt()), true);
        QTest::keyClick(s.list, c.key, c.modifiers);
        EXPECT_EQ(s.selection(), c.selection) << c.what;
    }
    ScrolledList s(6);
    s.list->selectResource(&s.item(1), false);
    // Shift-Down from 1 selects 1 to 5 with the end as the moving side, so Shift-Up must take 2 to
    // 5 off again instead of adding above.
    QTest::keyClick(s.list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(s.list, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(s.selection(), QStringList { "1" }) << "Shift-Up after Shift-Down shrinks back from the end";
    EXPECT_EQ(s.list->selectionAffinity(), 1);
}

TEST(QXCardListSelection, ReturnAndCtrlDownOpenAndSelectAllTellsOnce)
{
    ScrolledList s(4);
    listClick(*s.list, s.centre(1));
    listClick(*s.list, s.centre(3), Qt::ShiftModifier);
    QTest::keyClick(s.list, Qt::Key_Return);
    EXPECT_EQ(s.source.doubleClicked, (std::vector<qv::Object*> { &s.item(1), &s.item(3) }));
    s.source.doubleClicked.clear();
    QTest::keyClick(s.list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(s.source.doubleClicked, (std::vector<qv::Object*> { &s.item(3) })) << "the last selected";
    const int before = s.source.selectionNotices;
    // The first call grows the selection from two items to four and is told; the second finds
    // nothing to change. Clicks differ in this and are told regardless.
    s.list->selectAll();
    s.list->selectAll();
    EXPECT_EQ(s.selection().size(), 4);
    EXPECT_EQ(s.source.selectionNotices, before + 1) << "a select-all that changes nothing tells nobody";
}

// Both keys end the editing alike: after Escape, too, the delegate receives the typed text.
TEST(QXCardListSelection, ReturnEditsTheFirstSelectedLabelWhenTheDelegateEditsLabels)
{
    for (const Qt::Key end : { Qt::Key_Return, Qt::Key_Escape }) {
        ScrolledList s(4);
        s.source.editing = true;
        listClick(*s.list, s.centre(2));
        listClick(*s.list, s.centre(3), Qt::ShiftModifier);
        QTest::keyClick(s.list, Qt::Key_Return);
        QXCardListItemView* second = s.list->viewForResource(s.item(2));
        ASSERT_TRUE(second->isEditing()) << "the first selected";
        EXPECT_FALSE(s.list->viewForResource(s.item(3))->isEditing());
        EXPECT_TRUE(s.source.doubleClicked.empty()) << "editing instead of opening";
        // The whole label is selected when editing begins, so the typed text replaces the 2 and
        // the delegate receives Quay alone.
        EXPECT_EQ(second->fieldEditor()->selectedText(), QStringLiteral("2"));
        QTest::keyClicks(second->fieldEditor(), QStringLiteral("Quay"));
        QTest::keyClick(second->fieldEditor(), end);
        EXPECT_FALSE(second->isEditing());
        ASSERT_EQ(s.source.edited.size(), 1u);
        EXPECT_EQ(s.source.edited[0].first, &s.item(2));
        EXPECT_EQ(s.source.edited[0].second, QStringLiteral("Quay")) << "the delegate decides what stays";
    }
    ScrolledList s(2);
    s.source.editing = true;
    s.list->viewForResource(s.item(1))->setEditing(true);
    EXPECT_FALSE(s.list->viewForResource(s.item(1))->isEditing()) << "only a selected item's label is edited";
}

// Both directions must give the same rectangle, from (5, 5) with 150 - 5 = 145 by 300 - 5 = 295.
// Item 8, selected beforehand, lies outside the band and must be gone although Shift is held.
TEST(QXCardListSelection, TheRubberBandSelectsWhatItMeetsDrawnEitherWay)
{
    const struct {
        const char* what;
        QPointF from;
        QPointF to;
    } cases[] = {
        { "left to right, down", { 5, 5 }, { 150, 300 } },
        { "right to left, up", { 150, 300 }, { 5, 5 } },
    };
    for (const auto& c : cases) {
        ScrolledList s(8);
        listClick(*s.list, s.centre(8));
        listMouse(*s.list, QEvent::MouseButtonPress, c.from, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_TRUE(s.selection().isEmpty()) << c.what << ": a press on empty space clears the selection";
        listMouse(*s.list, QEvent::MouseMove, c.to, Qt::LeftButton, Qt::ShiftModifier);
        ASSERT_NE(s.list->selectionView(), nullptr) << c.what;
        EXPECT_EQ(s.list->selectionView()->geometry(), QRect(5, 5, 145, 295)) << c.what;
        // The first column (x 17 to 145) of both rows meets it; the second starts at 162.
        EXPECT_EQ(s.selection(), (QStringList { "1", "5" })) << c.what;
        listMouse(*s.list, QEvent::MouseButtonRelease, c.to, Qt::NoButton);
        EXPECT_EQ(s.list->selectionView(), nullptr) << c.what;
    }
}

TEST(QXCardListSelection, TheBandIsTheHighlightAtTwentyPercentOutlinedAtForty)
{
    QXSelectionView band;
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    band.setPalette(palette);
    band.resize(20, 20);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // No render flags: the default ones would have the widget's own background painted over the
    // white, and the colours below assume white underneath.
    band.render(&picture, {}, {}, QWidget::RenderFlags());
    // Blue over white: the red channel falls by the colour's share; the outline lies over the fill.
    EXPECT_NEAR(picture.pixelColor(10, 10).red(), 255 * 0.8, 2);
    // Fill and outline mix one after the other: 255 * 0.8 = 204 inside, and 204 * 0.6 = 122.4 on
    // the first and last columns.
    EXPECT_NEAR(picture.pixelColor(0, 10).red(), 255 * 0.8 * 0.6, 2);
    EXPECT_NEAR(picture.pixelColor(19, 10).red(), 255 * 0.8 * 0.6, 2);
}

// The pressed item decides what is dragged: inside the selection the whole selection goes along,
// outside it the item goes alone. The press must not change the selection as a click would, or
// dragging item 4 would lose 1 and 2.
TEST(QXCardListDragging, DraggingAnUnselectedItemTakesItAloneAndKeepsTheSelection)
{
    const struct {
        const char* what;
        int pressed;
        std::vector<int> dragged;
    } cases[] = {
        { "an unselected item drags alone", 4, { 4 } },
        { "a selected item drags the selection", 2, { 1, 2 } },
    };
    for (const auto& c : cases) {
        ScrolledList s(6);
        listClick(*s.list, s.centre(1));
        listClick(*s.list, s.centre(2), Qt::ShiftModifier);
        listMouse(*s.list, QEvent::MouseButtonPress, s.centre(c.pressed), Qt::LeftButton);
        listMouse(*s.list, QEvent::MouseMove, s.centre(c.pressed) + QPointF(2, 2), Qt::LeftButton);
        EXPECT_FALSE(s.source.dragged.has_value()) << c.what << ": 2 points is still a click";
        listMouse(*s.list, QEvent::MouseMove, s.centre(c.pressed) + QPointF(10, 0), Qt::LeftButton);
        ASSERT_TRUE(s.source.dragged.has_value()) << c.what;
        std::vector<qv::Object*> expected;
        for (int item : c.dragged)
            expected.push_back(&s.item(item));
        EXPECT_EQ(*s.source.dragged, expected) << c.what;
        listMouse(*s.list, QEvent::MouseButtonRelease, s.centre(c.pressed) + QPointF(10, 0), Qt::NoButton);
        EXPECT_EQ(s.selection(), (QStringList { "1", "2" })) << c.what;
        EXPECT_EQ(s.list->viewForResource(s.item(c.pressed))->alphaValue(), 1.0) << c.what << ": back to full once the drag ended";
    }
}

TEST(QXCardListSelection, ARightClickSelectsAnUnselectedItemAloneOrClearsOnEmptySpace)
{
    ScrolledList s(6);
    // The context menu event is sent without a press before it, so the change of selection must
    // come from the list's handling of this event alone.
    const auto rightClick = [&](QPointF point) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point.toPoint(), s.list->mapToGlobal(point.toPoint()));
        QApplication::sendEvent(s.list, &event);
    };
    listClick(*s.list, s.centre(1));
    listClick(*s.list, s.centre(2), Qt::ShiftModifier);
    rightClick(s.centre(2));
    EXPECT_EQ(s.selection(), (QStringList { "1", "2" })) << "a selected item keeps the selection";
    rightClick(s.centre(4));
    EXPECT_EQ(s.selection(), QStringList { "4" });
    rightClick({ 590, 390 });
    EXPECT_TRUE(s.selection().isEmpty()) << "past the last item";
}

// Copying asks the data source for the same data a drag would carry. The items come in tree order,
// 1 before 3, although 3 was clicked first.
TEST(QXCardListSelection, CopyPutsTheSelectionsDragDataOnTheClipboard)
{
    ScrolledList s(3);
    listClick(*s.list, s.centre(3));
    listClick(*s.list, s.centre(1), Qt::ControlModifier);
    QTest::keyClick(s.list, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(s.source.dragged.has_value());
    EXPECT_EQ(*s.source.dragged, (std::vector<qv::Object*> { &s.item(1), &s.item(3) }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("items"));
}

TEST(QXCardListDragging, ADropIsValidatedShownAndHandedToTheDataSource)
{
    ScrolledList s(6);
    s.list->setAcceptDrops(true); // the owner's choice
    QMimeData data;
    data.setText(QStringLiteral("items"));
    const auto move = [&](QPointF point) {
        QDragMoveEvent event(point.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(s.list, &event);
        return event.isAccepted();
    };
    // A drag begins with an enter event. The point is in the second row, right of item 6, which
    // means insertion after the last item, at index 6.
    QDragEnterEvent enter(QPoint(590, 200), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(s.list, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(move({ 590, 200 }));
    ASSERT_NE(s.list->dropIndicator(), nullptr);
    const QRect shown = s.list->dropIndicator()->geometry();
    EXPECT_EQ(s.list->dropChildIndex(), 6);
    s.source.validated = Qt::IgnoreAction;
    EXPECT_FALSE(move(s.centre(1)));
    EXPECT_EQ(s.list->dropIndicator()->geometry(), shown) << "a refused update leaves the bar where it was";
    EXPECT_EQ(s.list->dropChildIndex(), 6);
    s.source.validated = Qt::MoveAction;
    EXPECT_TRUE(move(s.centre(1) - QPointF(20, 0)));
    EXPECT_EQ(s.list->dropChildIndex(), 0);
    // The drop is made at the point last accepted, left of item 1's middle, so it arrives as index
    // 0 of the root, which is written as a null item. Afterwards the bar is gone and the index is
    // back to NotFound.
    QDropEvent drop(s.centre(1) - QPointF(20, 0), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(s.list, &drop);
    ASSERT_TRUE(s.source.dropped.has_value());
    EXPECT_EQ(*s.source.dropped, std::make_pair(static_cast<qv::Object*>(nullptr), qint64(0)));
    EXPECT_EQ(s.list->dropIndicator(), nullptr);
    EXPECT_EQ(s.list->dropChildIndex(), qv::NotFound);
}

TEST(QXCardListDragging, TheDropBarStandsEightPointsLeftOrRightOfTheImage)
{
    ScrolledList s(6); // four columns at 600: x 17, 162, 307, 452; rows at 32 and 160
    const QRectF image = s.list->viewForResource(s.item(2))->imageRect().translated(s.frame(2).topLeft());
    // The middle of an image decides between before and after. For the point right of item 4 the
    // next row's first item, 5, is used: its image spans 17 + 2 = 19 to 19 + 124 = 143, the point
    // at 590 is past the middle, and the bar stands at 143 + 8 = 151 with index 5, after it.
    const struct {
        const char* what;
        QPointF point;
        qint64 index;
        double x;
        double y;
    } cases[] = {
        { "left half of an image: before it", { image.center().x() - 1, 80 }, 1, image.left() - 8, 32 },
        { "right half: after it", { image.center().x() + 1, 80 }, 2, image.right() + 8, 32 },
        { "gap before a cell: that cell, before", { 155, 80 }, 1, image.left() - 8, 32 },
        { "right of a row's last cell: the next row's first, right of its middle", { 590, 80 }, 5, 17 + 2 + 124 + 8, 160 },
        { "past the end: after the last item", { 590, 200 }, 6, 162 + 2 + 124 + 8, 160 },
    };
    for (const auto& c : cases) {
        s.list->moveDropIndicatorToPoint(c.point);
        EXPECT_EQ(s.list->dropChildIndex(), c.index) << c.what;
        EXPECT_EQ(s.list->dropItem(), nullptr) << c.what << ": the root has no item";
        ASSERT_NE(s.list->dropIndicator(), nullptr);
        EXPECT_EQ(s.list->dropIndicator()->geometry(), QRectF(c.x, c.y + 2, 2, 124 - 32).toRect()) << c.what;
    }
    // The moves above must have reused one indicator; a bar left behind at each position would be
    // counted here.
    const QList<QWidget*> children = s.list->findChildren<QWidget*>();
    EXPECT_EQ(std::count_if(children.begin(), children.end(), [](QWidget* w) { return dynamic_cast<QXStackDropIndicator*>(w); }), 1) << "one bar, moved";

    ScrolledList empty(0);
    // With no cell to measure from, the bar takes the place where the first cell would start and
    // the full cell height of 128.
    empty.list->moveDropIndicatorToPoint({ 300, 300 });
    EXPECT_EQ(empty.list->dropChildIndex(), 0);
    EXPECT_EQ(empty.list->dropIndicator()->geometry(), QRect(17, 32, 2, 128)) << "the top-left margin";
}

// The data source's answer wins over what the keys suggest: with Ctrl held, which usually means a
// copy, an answered move stays a move. The keys and the offered actions are kept on the list
// unchanged by that answer.
TEST(QXCardListDragging, ADropTakesTheDataSourcesActionAndTheListKeepsTheDragsKeys)
{
    const struct {
        const char* what;
        Qt::DropAction answered;
        Qt::KeyboardModifiers keys;
    } cases[] = {
        { "a copy the keys did not ask for", Qt::CopyAction, {} },
        { "a move though Ctrl is held", Qt::MoveAction, Qt::ControlModifier },
        { "a copy with Ctrl", Qt::CopyAction, Qt::ControlModifier },
    };
    for (const auto& c : cases) {
        ScrolledList s(3);
        s.list->setAcceptDrops(true);
        s.source.validated = c.answered;
        QMimeData data;
        data.setText(QStringLiteral("items"));
        QDragEnterEvent enter(s.centre(2).toPoint(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, c.keys);
        QApplication::sendEvent(s.list, &enter);
        QDragMoveEvent move(s.centre(2).toPoint(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, c.keys);
        QApplication::sendEvent(s.list, &move);
        EXPECT_TRUE(move.isAccepted()) << c.what;
        EXPECT_EQ(move.dropAction(), c.answered) << c.what;
        EXPECT_EQ(s.list->draggingModifiers(), c.keys) << c.what;
        EXPECT_EQ(s.list->draggingSourceActions(), Qt::MoveAction | Qt::CopyAction) << c.what;
        // A drop is a new event with an action of its own, so setting the action on the move
        // before it is not enough.
        QDropEvent drop(s.centre(2), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, c.keys);
        QApplication::sendEvent(s.list, &drop);
        EXPECT_TRUE(drop.isAccepted()) << c.what;
        EXPECT_EQ(drop.dropAction(), c.answered) << c.what;
    }
}

// Reached by keyboard, the list gets a starting item. A mouse focus comes with a press that does
// its own selecting, and picking item 1 there would disturb it.
TEST(QXCardListSelection, OnlyAFocusNotFromTheMouseSelectsTheFirstItem)
{
    const struct {
        Qt::FocusReason reason;
        QStringList selection;
    } cases[] = {
        { Qt::TabFocusReason, { "1" } },
        { Qt::BacktabFocusReason, { "1" } },
        { Qt::OtherFocusReason, { "1" } },
        { Qt::MouseFocusReason, {} },
    };
    for (const auto& c : cases) {
        ScrolledList s(3);
        QFocusEvent focus(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(s.list, &focus);
        EXPECT_EQ(s.selection(), c.selection) << int(c.reason);
    }
}

} // namespace
