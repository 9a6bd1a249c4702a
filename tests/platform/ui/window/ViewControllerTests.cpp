/*
 * Follows view controllers through loading, appearance, ownership, parenting and observation. A
 * controller builds its view when it is first asked for, then hears of that view being shown and
 * hidden. Small subclasses record the calls they receive, so the tests can check both order and
 * count. Blocks that drop the last reference to a controller show what becomes of its view.
 */
#include "platform/foundation/KeyValueObserving.h"
#include "platform/ui/window/ViewController.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

using namespace uitest;

namespace {

// Logs each lifecycle call in the order it arrives. loadView() has no entry of its own; its part
// is to hand over the view through setView().
class LabelController : public qv::ViewController {
public:
    QStringList events;

    void loadView() override { setView(new QLabel(QStringLiteral("Label"))); }
    void viewDidLoad() override { events.append(QStringLiteral("didLoad")); }
    void viewWillAppear() override { events.append(QStringLiteral("willAppear")); }
    void viewDidAppear() override { events.append(QStringLiteral("didAppear")); }
    void viewWillDisappear() override { events.append(QStringLiteral("willDisappear")); }
    void viewDidDisappear() override { events.append(QStringLiteral("didDisappear")); }
};

TEST(ViewController, LoadsItsViewOnceAndFollowsItsLifecycle)
{
    auto controller = qv::make<LabelController>();
    EXPECT_FALSE(controller->isViewLoaded());
    // The first call builds the view and the second must return the same one. The single "didLoad"
    // in the list below confirms that it was loaded once.
    QWidget* view = controller->view();
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(qv::ViewController::controllerOfView(view), controller.ptr());
    // Plain QWidget calls are enough to trigger the appearance callbacks; the test never calls
    // them itself.
    view->show();
    view->hide();
    EXPECT_EQ(controller->events, (QStringList { "didLoad", "willAppear", "didAppear", "willDisappear", "didDisappear" }));
}

// A controller whose view, while it is being built, asks for the view (through a helper that needs it).
class AskingController : public qv::ViewController {
public:
    // Starts as a non-null address that is never dereferenced. A null value afterwards therefore
    // proves that the nested view() call ran and returned null.
    QWidget* seenWhileLoading { reinterpret_cast<QWidget*>(1) };
    int loads { 0 };

    void loadView() override
    {
        ++loads;
        // The view is not set yet, so this nested call has to return null. Starting another load
        // instead would recurse without end.
        seenWhileLoading = view();
        setView(new QLabel(QStringLiteral("Built")));
    }
};

TEST(ViewController, AskedForItsViewWhileBuildingItAnswersNullAndBuildsOnce)
{
    auto controller = qv::make<AskingController>();
    QWidget* view = controller->view();
    EXPECT_EQ(controller->loads, 1);
    EXPECT_EQ(controller->seenWhileLoading, nullptr);
    ASSERT_NE(qobject_cast<QLabel*>(view), nullptr) << "the view built is kept, not replaced by an empty one";
    EXPECT_EQ(qobject_cast<QLabel*>(view)->text(), QStringLiteral("Built"));
}

TEST(ViewController, DeletesAParentlessViewAndLeavesAParentedOne)
{
    // QPointer turns null when its widget is deleted, so the view's fate can be checked after the
    // controller has gone.
    QPointer<QWidget> loose;
    {
        auto controller = qv::make<LabelController>();
        loose = controller->view();
    }
    EXPECT_TRUE(loose.isNull());

    QWidget parent;
    QPointer<QWidget> kept;
    {
        auto controller = qv::make<LabelController>();
        kept = controller->view();
        // With a parent, the widget belongs to that parent, so the controller leaves it alone when
        // it is destroyed.
        kept->setParent(&parent);
    }
    ASSERT_FALSE(kept.isNull());
    // The surviving view must not lead back to the destroyed controller.
    EXPECT_EQ(qv::ViewController::controllerOfView(kept), nullptr);
}

TEST(ViewController, KeepsItsChildrenAndTheyKnowTheirParent)
{
    auto parent = qv::make<LabelController>();
    auto first = qv::make<LabelController>();
    auto second = qv::make<LabelController>();
    parent->addChildViewController(first);
    // Inserting at 0 puts the second child ahead of the first, although it was added later.
    parent->insertChildViewController(second, 0);
    EXPECT_EQ(parent->childViewControllers().size(), 2);
    EXPECT_EQ(parent->childViewControllers().first().ptr(), second.ptr());
    EXPECT_EQ(first->parentViewController(), parent.ptr());

    // Moving a child to another parent takes it from the first.
    auto other = qv::make<LabelController>();
    // A child has one parent at a time, so adding it here also removes it from the old parent's
    // list; no separate removal call is needed.
    other->addChildViewController(first);
    EXPECT_EQ(parent->childViewControllers().size(), 1);
    EXPECT_EQ(first->parentViewController(), other.ptr());
    second->removeFromParentViewController();
    EXPECT_TRUE(parent->childViewControllers().isEmpty());
    EXPECT_EQ(second->parentViewController(), nullptr);
}

TEST(ViewController, RepresentedObjectIsObservable)
{
    auto controller = qv::make<LabelController>();
    int notices = 0;
    // Counts notices rather than looking at the change itself: one set must give exactly one.
    auto observation = controller->observe(QStringLiteral("representedObject"), 0, [&notices](qv::Object&, const qv::KeyValueChange&) { ++notices; });
    controller->setRepresentedObject(qv::Value(QStringLiteral("item")));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(controller->representedObject().toString(), QStringLiteral("item"));
}

} // namespace
