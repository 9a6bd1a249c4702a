// The scaling scroll view's zoom steps, limits, overlay titles and notifications, and the command bar's
// hiding during gestures.

#include "QVAppKit/pages/textpages/QVPageView.h"
#include "QVAppKit/pages/textpages/QXScalingScrollView.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <cmath>

namespace {

struct NotificationCount {
    explicit NotificationCount(const QString& name)
    {
        qv::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const qv::Notification&) { ++count; });
    }
    ~NotificationCount() { qv::NotificationCenter::defaultCenter().removeObserver(this); }
    int count { 0 };
};

} // namespace

TEST(ScalingScrollViewTests, ZoomIsLimitedAndStepsThroughTheTable)
{
    struct Case {
        double from;
        bool in;
        double expected;
    };
    const Case steps[] = { { 1.0, true, 1.25 }, { 1.0, false, 0.75 }, { 0.3, true, 0.5 }, { 2.0, true, 4.0 }, { 4.0, true, 4.0 }, { 0.25, false, 0.25 } };
    for (quint64 mode : { 0u, 1u }) {
        QXScalingScrollView view;
        view.setViewMode(mode);
        view.setZoomFactor(10);
        EXPECT_EQ(view.zoomFactor(), 4.0);
        view.setZoomFactor(0.1);
        EXPECT_EQ(view.zoomFactor(), 0.25);
        for (const Case& c : steps) {
            view.setZoomFactor(c.from);
            view.setZoomMode(QXScalingScrollView::FitWidth);
            if (c.in)
                view.zoomIn();
            else
                view.zoomOut();
            EXPECT_EQ(view.zoomFactor(), c.expected) << "mode " << mode << " from " << c.from;
            EXPECT_EQ(view.zoomMode(), c.expected == c.from ? quint64(QXScalingScrollView::FitWidth) : quint64(QXScalingScrollView::FreeZoom));
        }
    }
}

TEST(ScalingScrollViewTests, TheOverlayShowsTheNearestStandardFactorAndAPinchSnapsToIt)
{
    const std::pair<double, QString> titles[] = { { 1.1, QStringLiteral("110%") }, { 1.27, QStringLiteral("125%") },
        { 1.28, QStringLiteral("128%") }, { 0.98, QStringLiteral("100%") } };
    for (const auto& [factor, title] : titles)
        EXPECT_EQ(QXScalingScrollView::zoomTitleForFactor(factor), title) << factor;

    QXScalingScrollView view;
    view.setViewMode(1);
    for (const auto& [end, expected] : { std::pair { 0.98, 1.0 }, std::pair { 0.9, 0.9 } }) {
        view.setZoomMode(QXScalingScrollView::FitPage);
        view.viewWillMagnify();
        EXPECT_TRUE(view.inLiveMagnify());
        EXPECT_EQ(view.zoomMode(), quint64(QXScalingScrollView::FreeZoom));
        view.setLiveMagnification(end);
        view.viewDidMagnify();
        EXPECT_FALSE(view.inLiveMagnify());
        EXPECT_DOUBLE_EQ(view.zoomFactor(), expected);
        EXPECT_EQ(view.zoomOverlay().title(), QXScalingScrollView::zoomTitleForFactor(expected));
        EXPECT_TRUE(view.zoomOverlay().isHidden());
    }
}

TEST(ScalingScrollViewTests, NoZoomOverlayShowsBeforeTheFirstZoomStep)
{
    // The factor and mode are set before the view is shown, as an editor opening a text does.
    QXScalingScrollView view;
    view.setViewMode(1);
    view.setZoomMode(QXScalingScrollView::FreeZoom);
    view.setZoomFactor(1.0);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The overlay class has no meta-object of its own: look at every child widget.
    int overlays = 0;
    for (QWidget* child : view.findChildren<QWidget*>()) {
        if (auto* overlay = dynamic_cast<QXOverlayView*>(child)) {
            ++overlays;
            EXPECT_FALSE(overlay->isVisible()) << overlay->title().toStdString() << " at " << overlay->x() << "," << overlay->y();
        }
    }
    EXPECT_EQ(overlays, 1) << "the overlay was made with its title";
}

TEST(ScalingScrollViewTests, PrintableZoomAndModeNotificationsOncePerChange)
{
    QXScalingScrollView view;
    view.setZoomFactor(0.25);
    EXPECT_EQ(view.closestPrintableZoomFactor(), 1.0);
    view.setZoomFactor(2.0);
    EXPECT_EQ(view.closestPrintableZoomFactor(), 1.75);

    NotificationCount viewModes(QVViewModeDidChangeNotification), zoomModes(QVZoomModeDidChangeNotification),
        rulers(QVRulerModeDidChangeNotification);
    view.oneUp(); // in the scrolling mode: nothing
    EXPECT_EQ(viewModes.count, 0);
    view.setViewMode(1);
    view.setViewMode(1);
    view.setZoomMode(2);
    view.setZoomMode(2);
    view.setRulersVisible(true);
    view.setRulersVisible(true);
    EXPECT_EQ(viewModes.count, 1);
    EXPECT_EQ(zoomModes.count, 1);
    EXPECT_EQ(rulers.count, 1);
    EXPECT_TRUE(view.allowsMagnification());
    view.setViewMode(0);
    EXPECT_FALSE(view.allowsMagnification());
}

TEST(ScalingScrollViewTests, FittingFollowsTheContentSize)
{
    QXScalingScrollView view;
    view.resize(640, 500);
    auto* pages = new QVPageView;
    pages->setPageSize(QSizeF(612, 792));
    pages->sizeToFit();
    view.setWidget(pages);
    view.show();
    view.setViewMode(1);
    // The factor counts the page view's width in points; the view is then as wide as the content.
    const double widthFactor = double(view.viewport()->width()) / pages->documentSize().width();
    view.zoomFitWidth();
    EXPECT_DOUBLE_EQ(view.zoomFactor(), widthFactor);
    EXPECT_EQ(pages->width(), int(std::ceil(612 * widthFactor)));
    EXPECT_EQ(view.zoomMode(), quint64(QXScalingScrollView::FitWidth));
    view.setPageSize(QSizeF(612, 792));
    const double heightFactor = double(view.viewport()->height()) / 792;
    view.zoomFitPage();
    EXPECT_DOUBLE_EQ(view.zoomFactor(), heightFactor);
    EXPECT_DOUBLE_EQ(pages->scale(), heightFactor);
    view.twoUp();
    EXPECT_TRUE(pages->showTwoUp());
    EXPECT_EQ(view.viewMode(), 2u);
}

TEST(ScrollViewTests, TheCommandBarHidesDuringOverlappingGesturesAndComesBackAsItWas)
{
    QXScrollView view;
    view.resize(800, 600);
    auto* bar = new QWidget;
    bar->setMinimumWidth(301);
    view.setCommandBar(bar);
    view.show();
    EXPECT_TRUE(view.eventObserversInstalled());
    view.viewWillMagnify();
    view.viewWillScroll();
    EXPECT_TRUE(bar->isHidden());
    view.viewDidMagnify();
    EXPECT_TRUE(bar->isHidden());
    view.viewDidScroll();
    EXPECT_FALSE(bar->isHidden());

    bar->hide(); // hidden by its owner
    view.viewWillStartLiveResize();
    view.viewDidEndLiveResize();
    EXPECT_TRUE(bar->isHidden());

    // A second bar replaces the first.
    QPointer<QWidget> first(bar);
    auto* second = new QWidget;
    view.setCommandBar(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second->parentWidget(), &view);
    EXPECT_EQ(second->height(), QXScrollView::CommandBarHeight);
    EXPECT_EQ(second->x(), (view.width() - second->sizeHint().width()) / 2);
}

TEST(ScalingScrollViewTests, AZoomMenuChoiceSetsTheMagnificationAndAMissingNumberIsAnError)
{
    QXScalingScrollView view;
    view.setViewMode(1);
    view.setZoomMode(QXScalingScrollView::FitPage);
    view.zoomPopUpAction(qv::Value(1.75));
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 1.75);
    EXPECT_EQ(view.zoomMode(), quint64(QXScalingScrollView::FreeZoom));
    EXPECT_EQ(view.zoomOverlay().title(), QStringLiteral("175%"));
    EXPECT_THROW(view.zoomPopUpAction(qv::Value()), qv::Exception);
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 1.75);
}
