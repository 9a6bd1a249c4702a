// The page controller as a view controller: its view is the scroll view a pane shows, and the item it
// represents is the base's, observable like any view controller's.

#include "TextPagesTestSupport.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/ui/window/ViewController.h"

#include <gtest/gtest.h>

namespace {

TEST(PageControllerView, ItsViewIsTheScrollViewThePaneShows)
{
    auto controller = qv::make<QVPageController>();
    QWidget* view = controller->view();
    ASSERT_NE(controller->scrollView(), nullptr) << "the view is made with the scroll view";
    EXPECT_EQ(view, controller->scrollView());
    EXPECT_EQ(controller->view(), view) << "made once";
    EXPECT_EQ(controller->historyContentView(), view);
    EXPECT_EQ(qv::ViewController::controllerOfView(view), controller.ptr());

    // A scroll view given later becomes the view; the old one is the caller's again.
    auto* other = new QXScalingScrollView;
    controller->setScrollView(other);
    EXPECT_EQ(controller->view(), other);
    EXPECT_EQ(controller->historyContentView(), other);
    EXPECT_EQ(qv::ViewController::controllerOfView(other), controller.ptr());
    EXPECT_EQ(qv::ViewController::controllerOfView(view), nullptr);
    delete view;
}

TEST(PageControllerView, TheRepresentedItemIsTheViewControllersAndIsObservable)
{
    auto controller = qv::make<QVPageController>();
    int notices = 0;
    qv::KeyValueObservation observation = controller->observe(qv::ViewController::Key::representedObject, {},
        [&notices](qv::Object&, const qv::KeyValueChange&) { ++notices; });
    controller->setRepresentedObject(qv::Value(QStringLiteral("notes/idea.xml")));
    EXPECT_EQ(controller->representedObject().toString(), QStringLiteral("notes/idea.xml"));
    EXPECT_EQ(static_cast<qv::ViewController&>(*controller).representedObject().toString(), QStringLiteral("notes/idea.xml"));
    EXPECT_EQ(notices, 1);
}

} // namespace
