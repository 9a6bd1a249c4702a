// The scaling scroll view's zoom steps, limits, overlay titles and notifications; the command bar's place
// and its hiding during gestures (wheel and touchpad scrolls, pinches, window resizes); the overlay's
// picture.

#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/themes/QXUITheme.h"
#include "QVAppKit/views/statusbar/QXCommandBar.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// Counts the notifications of one name from whichever object posts them, starting when it is made,
// so it belongs after the setup that should not count. The callback holds a pointer to this
// object, which is why the destructor has to remove the observer.
struct NotificationCount {
    explicit NotificationCount(const QString& name)
    {
        qv::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const qv::Notification&) { ++count; });
    }
    ~NotificationCount() { qv::NotificationCenter::defaultCenter().removeObserver(this); }
    int count { 0 };
};

// A wheel turn (or a touchpad's scroll in a phase) over the middle of a widget, as the desktop delivers it.
void wheel(QWidget& target, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPointF at = QRectF(target.rect()).center();
    // The events that begin and end a touchpad scroll carry no movement; the others turn by -120,
    // one notch of a common wheel, which scrolls down.
    const QPoint delta = phase == Qt::ScrollBegin || phase == Qt::ScrollEnd ? QPoint() : QPoint(0, -120);
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, phase, false);
    // The event is handled before this returns, so a test can check the bar right after the call.
    QApplication::sendEvent(&target, &event);
}

// A touchpad zoom gesture over the middle of a widget.
void nativeGesture(QWidget& target, Qt::NativeGestureType type, double value = 0)
{
    const QPointF at = QRectF(target.rect()).center();
    // The 2 is the number of fingers. For a zoom the value is the change of scale, so 0.1 means
    // ten percent larger than before this event.
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, target.mapToGlobal(at), value, QPointF());
    QApplication::sendEvent(&target, &event);
}

// Counts the times a widget is shown.
struct ShowCount : QObject {
    // As an event filter it sees the widget's events before the widget does; returning false below
    // lets them through, so counting does not alter the showing.
    explicit ShowCount(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        return false;
    }
    int count { 0 };
};

// A command bar as the editors make it (32 points wide) with items 150 and 111 points wide: a desired
// width of 301 points once it is wider than 40.
QXCommandBar* commandBarOfWidth301()
{
    auto* bar = new QXCommandBar;
    // The items take 150 + 111 = 261 points and the other 40 are the bar's own space. The bar has
    // no parent yet; it gets one when a scroll view takes it.
    bar->resize(32, 26);
    auto* left = new QWidget(bar);
    left->resize(150, 10);
    auto* right = new QWidget(bar);
    right->resize(111, 10);
    bar->setLeftItems({ left });
    bar->setRightItems({ right });
    return bar;
}

// A scroll view 800 by 600 with tall content and a bar, shown.
struct ShownScrollView {
    ShownScrollView()
    {
        view.resize(800, 600);
        content = new QWidget;
        // Five times as tall as the view, so there is something to scroll.
        content->resize(780, 3000);
        view.setWidget(content);
        bar = commandBarOfWidth301();
        view.setCommandBar(bar);
        view.show();
        // A fatal assertion returns from its function, which a constructor does not allow, so this
        // one is an EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QXScrollView view;
    QWidget* content;
    // Belongs to the scroll view, which deletes it when another bar is set; after that this
    // pointer must not be used.
    QXCommandBar* bar;
};

} // namespace

TEST(ScalingScrollViewTests, ZoomIsLimitedAndStepsThroughTheTable)
{
    struct Case {
        double from;
        bool in;
        double expected;
    };
    // A step goes to the next table entry in its direction, also from a factor between two
    // entries: 0.3 goes up to 0.5. At the ends, 4.0 and 0.25, a further step leaves the factor as
    // it is.
    const Case steps[] = { { 1.0, true, 1.25 }, { 1.0, false, 0.75 }, { 0.3, true, 0.5 }, { 2.0, true, 4.0 }, { 4.0, true, 4.0 }, { 0.25, false, 0.25 } };
    for (quint64 mode : { 0u, 1u }) {
        QXScalingScrollView view;
        view.setViewMode(mode);
        // Factors outside the range are brought to its nearer end, 10 to 4.0 and 0.1 to 0.25, in
        // the scrolling mode as well as in the paged one.
        view.setZoomFactor(10);
        EXPECT_EQ(view.zoomFactor(), 4.0);
        view.setZoomFactor(0.1);
        EXPECT_EQ(view.zoomFactor(), 0.25);
        for (const Case& c : steps) {
            view.setZoomFactor(c.from);
            // Set after the factor, so that the check below sees what the step itself does to the
            // mode.
            view.setZoomMode(QXScalingScrollView::FitWidth);
            if (c.in)
                view.zoomIn();
            else
                view.zoomOut();
            EXPECT_EQ(view.zoomFactor(), c.expected) << "mode " << mode << " from " << c.from;
            // A step that changes the factor gives up fitting for free zoom; a step at the limit
            // changes nothing and so keeps the fitting mode.
            EXPECT_EQ(view.zoomMode(), c.expected == c.from ? quint64(QXScalingScrollView::FitWidth) : quint64(QXScalingScrollView::FreeZoom));
        }
    }
}

TEST(ScalingScrollViewTests, TheOverlayShowsTheNearestStandardFactorAndAPinchSnapsToIt)
{
    // A factor close to a standard one is shown as that one: 1.27 is 0.02 from 1.25 and reads
    // 125%, while 1.28 is 0.03 away and keeps its own 128%.
    const std::pair<double, QString> titles[] = { { 1.1, QStringLiteral("110%") }, { 1.27, QStringLiteral("125%") },
        { 1.28, QStringLiteral("128%") }, { 0.98, QStringLiteral("100%") } };
    for (const auto& [factor, title] : titles)
        EXPECT_EQ(QXScalingScrollView::zoomTitleForFactor(factor), title) << factor;

    QXScalingScrollView view;
    view.setViewMode(1);
    // The same closeness decides where a pinch ends: 0.98 snaps to 1.0, and 0.9 is too far from a
    // standard factor and stays.
    for (const auto& [end, expected] : { std::pair { 0.98, 1.0 }, std::pair { 0.9, 0.9 } }) {
        view.setZoomMode(QXScalingScrollView::FitPage);
        // A pinch runs in this order: announce it, set live factors, end it. The start alone
        // already leaves the fitting mode, and the snapping shows once the pinch has ended.
        view.viewWillMagnify();
        EXPECT_TRUE(view.inLiveMagnify());
        EXPECT_EQ(view.zoomMode(), quint64(QXScalingScrollView::FreeZoom));
        view.setLiveMagnification(end);
        view.viewDidMagnify();
        EXPECT_FALSE(view.inLiveMagnify());
        EXPECT_DOUBLE_EQ(view.zoomFactor(), expected);
        // The title follows the snapped factor and can still be read after the overlay is hidden.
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
    // Without this count the loop would also pass if it found no overlay at all.
    EXPECT_EQ(overlays, 1) << "the overlay was made with its title";
}

TEST(ScalingScrollViewTests, PrintableZoomAndModeNotificationsOncePerChange)
{
    QXScalingScrollView view;
    // Printing keeps to a narrower range than the screen: 0.25 is raised to 1.0 and 2.0 is lowered
    // to 1.75.
    view.setZoomFactor(0.25);
    EXPECT_EQ(view.closestPrintableZoomFactor(), 1.0);
    view.setZoomFactor(2.0);
    EXPECT_EQ(view.closestPrintableZoomFactor(), 1.75);

    // Made after the zoom changes above, so that those do not count.
    NotificationCount viewModes(QVViewModeDidChangeNotification), zoomModes(QVZoomModeDidChangeNotification),
        rulers(QVRulerModeDidChangeNotification);
    view.oneUp(); // in the scrolling mode: nothing
    EXPECT_EQ(viewModes.count, 0);
    view.setViewMode(1);
    // Setting the value already in force must post nothing; the mode, the zoom mode and the rulers
    // are each set twice and have to count one change.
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
    // The page view has whole pixels, so its scaled width is rounded up and no part of the page is
    // cut off.
    EXPECT_EQ(pages->width(), int(std::ceil(612 * widthFactor)));
    EXPECT_EQ(view.zoomMode(), quint64(QXScalingScrollView::FitWidth));
    view.setPageSize(QSizeF(612, 792));
    // Fitting a page takes the tighter direction. At most 500 points of height for a page of 792
    // give a factor of about 0.63 or less, well below the one for the width, so the height
    // decides.
    const double heightFactor = double(view.viewport()->height()) / 792;
    view.zoomFitPage();
    EXPECT_DOUBLE_EQ(view.zoomFactor(), heightFactor);
    // The scroll view's factor has to arrive in the page view as its scale, or the pages would be
    // drawn at the old size.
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
    // The two gestures overlap and the first to start is the first to end. The bar may return when
    // the last one is over, so the view has to count them; a simple flag would bring it back too
    // early.
    view.viewWillMagnify();
    view.viewWillScroll();
    EXPECT_TRUE(bar->isHidden());
    view.viewDidMagnify();
    EXPECT_TRUE(bar->isHidden());
    view.viewDidScroll();
    EXPECT_FALSE(bar->isHidden());

    bar->hide(); // hidden by its owner
    // A gesture restores the bar to what it was before, so one that its owner had hidden stays
    // hidden afterwards.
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
    // A plain widget without a layout has a size hint of -1, so the expected place is (800 + 1) /
    // 2 = 400 in whole numbers.
    EXPECT_EQ(second->x(), (view.width() - second->sizeHint().width()) / 2);
}

TEST(ScalingScrollViewTests, AZoomMenuChoiceSetsTheMagnificationAndAMissingNumberIsAnError)
{
    QXScalingScrollView view;
    view.setViewMode(1);
    view.setZoomMode(QXScalingScrollView::FitPage);
    // The menu passes the factor itself as the value. Choosing one leaves the page fitting, as a
    // zoom step does.
    view.zoomPopUpAction(qv::Value(1.75));
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 1.75);
    EXPECT_EQ(view.zoomMode(), quint64(QXScalingScrollView::FreeZoom));
    EXPECT_EQ(view.zoomOverlay().title(), QStringLiteral("175%"));
    // An empty value throws before anything is changed, so the factor chosen above still stands.
    EXPECT_THROW(view.zoomPopUpAction(qv::Value()), qv::Exception);
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 1.75);
}

TEST(ScrollViewTests, TheBarFloatsCentredThirteenPointsAboveTheBottomOnWholePoints)
{
    ShownScrollView shown;
    // The bar's top is 39 above the bottom of the viewport: 13 of gap and 26 of height. Centred,
    // it would run from (800 - 301) / 2 = 249.5 to 550.5; widened to whole points that is 249 to
    // 551, a width of 302.
    const QRect visible = shown.view.viewport()->geometry();
    // x 249.5 and width 301 enclosed by whole points.
    EXPECT_EQ(shown.bar->geometry(), QRect(249, visible.top() + visible.height() - 39, 302, 26));
    EXPECT_EQ(shown.bar->parentWidget(), &shown.view) << "not in the scrolled content";
    EXPECT_EQ(shown.bar->leftItems().first()->x(), 20) << "laid out at its new width";
    shown.view.verticalScrollBar()->setValue(500);
    EXPECT_EQ(shown.bar->y(), visible.top() + visible.height() - 39) << "it stays put while the content scrolls";
    shown.view.resize(600, 400);
    // The same sum for a width of 600 gives 149.5 to 450.5, so 149 and again 302. QRect's bottom
    // is the last row inside the rectangle, hence the + 1.
    EXPECT_EQ(shown.bar->geometry(), QRect(149, shown.view.viewport()->geometry().bottom() + 1 - 39, 302, 26));
}

TEST(ScrollViewTests, AWheelScrollHidesTheBarFromItsFirstEventUntilTheWheelRests)
{
    ShownScrollView shown;
    wheel(*shown.content);
    EXPECT_TRUE(shown.bar->isHidden()) << "hidden at the first event";
    EXPECT_EQ(shown.view.shouldHideCommandBar(), 1);
    wheel(*shown.content);
    // The hide count goes up once for a scroll and not for each of its events; otherwise a single
    // ending could not bring it back to 0.
    EXPECT_EQ(shown.view.shouldHideCommandBar(), 1) << "one scroll, however many events";
    // A plain wheel sends no end, so the view has to decide by itself when it rests. The wait
    // handles events and returns as soon as the bar is back; the 3000 milliseconds are just the
    // upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.bar->isVisible(); }, 3000)) << "back once the wheel rests";
    EXPECT_EQ(shown.view.shouldHideCommandBar(), 0);

    // A touchpad tells when its scroll ends: the bar comes back then.
    wheel(*shown.content, Qt::ScrollBegin);
    wheel(*shown.content, Qt::ScrollUpdate);
    EXPECT_TRUE(shown.bar->isHidden());
    wheel(*shown.content, Qt::ScrollEnd);
    EXPECT_TRUE(shown.bar->isVisible());
    EXPECT_EQ(shown.view.shouldHideCommandBar(), 0);

    // The bar's own controls are no scroll of the view.
    wheel(*shown.bar->leftItems().first());
    EXPECT_TRUE(shown.bar->isVisible());
    EXPECT_EQ(shown.view.shouldHideCommandBar(), 0);

    // A bar its owner hid stays hidden.
    shown.bar->hide();
    wheel(*shown.content);
    // Waits for the hide count here, since the bar stays hidden and cannot tell when the scroll is
    // over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.view.shouldHideCommandBar() == 0; }, 3000));
    EXPECT_TRUE(shown.bar->isHidden());
}

TEST(ScrollViewTests, AScrollBegunDuringAPinchKeepsTheBarHiddenUntilBothEndThenShowsItOnce)
{
    ShownScrollView shown;
    // Starts counting after the bar was first shown, so that showing is not in the count.
    ShowCount shows(*shown.bar);
    shown.view.viewWillMagnify();
    wheel(*shown.content, Qt::ScrollBegin);
    // The pinch ends while the scroll still holds the bar hidden; showing it here and again at the
    // end of the scroll would count two and flicker on screen.
    shown.view.viewDidMagnify();
    EXPECT_TRUE(shown.bar->isHidden()) << "the scroll still runs";
    wheel(*shown.content, Qt::ScrollEnd);
    EXPECT_TRUE(shown.bar->isVisible());
    EXPECT_EQ(shows.count, 1);
}

TEST(ScrollViewTests, ResizingTheWindowHidesTheBarUntilTheSizeRests)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new QXScrollView;
    // The view sits in a layout, so its size changes through the window, as it does when a user
    // drags the window's edge.
    layout->addWidget(view);
    auto* bar = commandBarOfWidth301();
    view->setCommandBar(bar);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets whatever the first layout may have started come to rest, so that the count below
    // belongs to the resize alone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->shouldHideCommandBar() == 0; }, 3000));
    ASSERT_TRUE(bar->isVisible()) << "showing the window is no resize";

    window.resize(860, 640);
    // The layout passes the new size on through events, so they have to run before the bar can be
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(view->shouldHideCommandBar(), 1);
    // A second size before the first has come to rest belongs to the same resize: one rest has to
    // bring the count back to 0.
    window.resize(900, 660);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 3000));
    EXPECT_EQ(view->shouldHideCommandBar(), 0);
    // Halves in whole numbers hide the rounding to whole points: in a view 800 wide the bar is at
    // 249 with a width of 302, and 249 + 151 = 400.
    EXPECT_EQ(bar->x() + bar->width() / 2, view->width() / 2) << "placed for the new size";
}

TEST(ScrollViewTests, ASecondBarReplacesTheFirstWithOneSetOfObservations)
{
    ShownScrollView shown;
    QPointer<QXCommandBar> first(shown.bar);
    auto* second = commandBarOfWidth301();
    shown.view.setCommandBar(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(shown.view.eventObserversInstalled());
    wheel(*shown.content);
    // If the first bar's observations were still there next to the second's, one scroll would be
    // counted twice.
    EXPECT_EQ(shown.view.shouldHideCommandBar(), 1);
    EXPECT_TRUE(second->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->isVisible(); }, 3000));

    // Taking the bar away also ends the observations, so the wheel after it leaves the count at 0.
    shown.view.setCommandBar(nullptr);
    EXPECT_FALSE(shown.view.eventObserversInstalled()) << "no bar, no observations";
    wheel(*shown.content);
    EXPECT_EQ(shown.view.shouldHideCommandBar(), 0);
}

TEST(ScalingScrollViewTests, TheZoomOverlayIsTheThemesOverlayWithItsTitle)
{
    QXScalingScrollView view;
    view.resize(400, 300);
    view.setViewMode(1);
    view.show();
    view.addZoomOverlayForScaleFactor(1.25);
    QXOverlayView& overlay = view.zoomOverlay();
    EXPECT_EQ(overlay.title(), QStringLiteral("125%"));
    // Centred in the view: (400 - 80) / 2 = 160 and (300 - 32) / 2 = 134.
    EXPECT_EQ(overlay.geometry(), QRect(160, 134, 80, 32));

    // The overlay alone, without the window's background.
    QImage painted(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    overlay.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    // Draws the expected picture with the theme's own function, in the same size and format and on
    // the same transparent ground, so the two images can be compared pixel by pixel.
    auto theme = [&](const QString& title) {
        QImage image(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QXUITheme::drawOverlayViewWithFrame(painter, QRectF(overlay.rect()), title);
        return image;
    };
    EXPECT_EQ(painted, theme(QStringLiteral("125%")));
    EXPECT_NE(painted, theme(QString())) << "the title is drawn";
}

TEST(ScalingScrollViewTests, ATouchpadZoomIsALiveMagnificationThatHidesTheBar)
{
    QXScalingScrollView view;
    view.resize(640, 500);
    auto* pages = new QVPageView;
    pages->setPageSize(QSizeF(612, 792));
    pages->sizeToFit();
    view.setWidget(pages);
    view.setViewMode(1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Set after the view is shown, so that the gestures below multiply from exactly 1.0.
    view.setZoomFactor(1.0);

    nativeGesture(*pages, Qt::BeginNativeGesture);
    nativeGesture(*pages, Qt::ZoomNativeGesture, 0.1);
    EXPECT_TRUE(view.inLiveMagnify());
    // No bar is set in this test; the hide count alone shows that the magnification asks for the
    // bar to go.
    EXPECT_EQ(view.shouldHideCommandBar(), 1);
    EXPECT_TRUE(view.zoomOverlay().isVisible());
    // The changes multiply instead of adding up. 1.265 is 0.015 from 1.25, close enough for the
    // standard title and, at the end of the gesture, for the factor to snap.
    nativeGesture(*pages, Qt::ZoomNativeGesture, 0.15); // 1.1 × 1.15 = 1.265
    EXPECT_EQ(view.zoomOverlay().title(), QStringLiteral("125%"));
    nativeGesture(*pages, Qt::EndNativeGesture);
    EXPECT_FALSE(view.inLiveMagnify());
    EXPECT_EQ(view.shouldHideCommandBar(), 0);
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 1.25) << "snapped to the standard factor";
    EXPECT_FALSE(view.zoomOverlay().isVisible());

    // In the scrolling mode nothing magnifies and nothing hides.
    view.setViewMode(0);
    // The zoom comes without a begin event and has to be ignored, leaving neither a live
    // magnification nor a hide that nothing would end.
    nativeGesture(*view.viewport(), Qt::ZoomNativeGesture, 0.1);
    EXPECT_FALSE(view.inLiveMagnify());
    EXPECT_EQ(view.shouldHideCommandBar(), 0);
}

TEST(ScalingScrollViewTests, ATwoFingerPinchOnATouchScreenMagnifiesThePagesLive)
{
    QXScalingScrollView view;
    view.resize(640, 500);
    auto* pages = new QVPageView;
    pages->setPageSize(QSizeF(612, 792));
    pages->sizeToFit();
    view.setWidget(pages);
    view.setViewMode(1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setZoomFactor(1.0);

    QPointingDevice* screen = QTest::createTouchDevice();
    QWidget* surface = view.viewport();
    const QPoint middle = surface->rect().center();
    // A touch sequence is sent when the temporary object is destroyed at the end of the statement,
    // so both fingers go down in one event. They start 80 apart.
    QTest::touchEvent(surface, screen).press(0, middle - QPoint(40, 0)).press(1, middle + QPoint(40, 0));
    qint64 hiddenWhilePinching = 0;
    for (int step = 1; step <= 5; ++step) {
        // Each finger moves out by 8 a step, from 40 to 80 off the middle, so the distance goes
        // from 80 to 160. Small steps give the gesture recogniser a movement to follow.
        QTest::touchEvent(surface, screen).move(0, middle - QPoint(40 + 8 * step, 0)).move(1, middle + QPoint(40 + 8 * step, 0));
        // The count falls back to 0 when the pinch ends, so its highest value is kept for the
        // check after the release. Anything above 1 would mean that the moves counted as separate
        // gestures.
        hiddenWhilePinching = std::max(hiddenWhilePinching, view.shouldHideCommandBar());
    }
    EXPECT_TRUE(view.inLiveMagnify());
    // The bound is well under the full doubling, since part of the movement may pass before the
    // pinch is recognised.
    EXPECT_GT(view.zoomFactor(), 1.3) << "the fingers moved twice as far apart";
    // The fingers lift where the last step left them, so the release adds no movement of its own.
    QTest::touchEvent(surface, screen).release(0, middle - QPoint(80, 0)).release(1, middle + QPoint(80, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(hiddenWhilePinching, 1);
    EXPECT_FALSE(view.inLiveMagnify());
    EXPECT_EQ(view.shouldHideCommandBar(), 0);
}
