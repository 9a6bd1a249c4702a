// The split view controller: items as panes and child controllers, insertion and removal in place, and
// collapsing in code whatever the drag rule.

#include "platform/ui/views/SplitView.h"
#include "platform/ui/views/SplitViewController.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Wraps a new titled controller in an item. The title is what titles() later reads to identify the
// pane.
qv::Ref<qv::SplitViewItem> item(const QString& title)
{
    auto controller = qv::make<qv::ViewController>();
    controller->setTitle(title);
    return qv::SplitViewItem::splitViewItemWithViewController(controller);
}

// Goes from the widgets in the split view back to their controllers, so it reports the real order
// of the panes and not just the controller's list of items. Each pane must be the view of a
// controller, since the result is used unchecked.
QStringList titles(qv::SplitViewController& controller)
{
    QStringList result;
    for (int i = 0; i < controller.splitView()->count(); ++i)
        result.append(qv::ViewController::controllerOfView(controller.splitView()->widget(i))->title());
    return result;
}

TEST(SplitViewController, ItemsArePanesAndChildControllersInOrder)
{
    auto controller = qv::make<qv::SplitViewController>();
    const auto a = item(QStringLiteral("a"));
    const auto b = item(QStringLiteral("b"));
    const auto c = item(QStringLiteral("c"));
    controller->addSplitViewItem(a);
    controller->addSplitViewItem(c);
    controller->insertSplitViewItem(b, 1);
    EXPECT_EQ(titles(*controller), QStringList({ "a", "b", "c" }));
    EXPECT_EQ(b->viewController().parentViewController(), controller.ptr());
    EXPECT_EQ(controller->splitViewItemForViewController(c->viewController()), c.ptr());

    // The test keeps its own reference to b, so the item can still be examined after its removal.
    controller->removeSplitViewItem(*b);
    EXPECT_EQ(titles(*controller), QStringList({ "a", "c" }));
    EXPECT_EQ(b->owner(), nullptr);
    EXPECT_EQ(b->viewController().parentViewController(), nullptr);
    EXPECT_EQ(b->viewController().view()->parentWidget(), nullptr) << "the view goes back to its controller";

    // An item moved into another controller leaves the first.
    auto other = qv::make<qv::SplitViewController>();
    // There is no removal beforehand: adding the item to a new owner is enough to take it out of
    // the old one.
    other->addSplitViewItem(a);
    EXPECT_EQ(titles(*controller), QStringList({ "c" }));
    EXPECT_EQ(a->owner(), other.ptr());
}

TEST(SplitViewController, ItemsCollapseInCodeWhateverTheirDragRule)
{
    auto controller = qv::make<qv::SplitViewController>();
    const auto a = item(QStringLiteral("a"));
    const auto b = item(QStringLiteral("b"));
    b->setCollapsed(true); // before it is placed: applied when it is
    controller->addSplitViewItem(a);
    controller->view()->resize(400, 100);
    controller->view()->show();
    QApplication::processEvents();
    // The split view is already on screen here, so the collapsed state set earlier has to take
    // effect on insertion.
    controller->addSplitViewItem(b);
    QApplication::processEvents();
    // canCollapse governs dragging only; the item is collapsed and opened in code although it is
    // false.
    EXPECT_FALSE(b->canCollapse());
    EXPECT_TRUE(b->isCollapsed());
    b->setCollapsed(false);
    QApplication::processEvents();
    EXPECT_FALSE(b->isCollapsed());
    EXPECT_GT(b->viewController().view()->width(), 0);
    a->setCollapsed(true);
    EXPECT_TRUE(a->isCollapsed());
    // A collapsed pane keeps its place in the list with a size of 0, and this holds without
    // processing events first.
    EXPECT_EQ(controller->splitView()->sizes().first(), 0);
}

} // namespace
