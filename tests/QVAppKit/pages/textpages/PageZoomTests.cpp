// The text pages at a zoom: pages and their bodies are placed and drawn at the scale, a click at a word of
// any page puts the insertion point there and typing goes there, the zoom commands scale the pages, the
// scroll point is kept in points, the scrolling view wraps its text at the zoomed width, and touchpad
// pinches and smart magnification zoom the pages.

#include "TextPagesTestSupport.h"

#include "QVAppKit/editors/pages/QVRulerView.h"

#include "platform/text/AttributeNames.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTest>

#include <cmath>

using namespace textpages;

namespace {

// "line N alpha beta gamma" paragraphs enough for `pages` pages.
qv::Ref<qv::TextStorage> lines(double pages)
{
    StyledText text;
    const int count = int(linesPerPage() * pages);
    for (int i = 0; i < count; ++i)
        text.add(QStringLiteral("line %1 alpha beta gamma").arg(i, 3, 10, QLatin1Char('0')), style());
    return text.storage;
}

std::unique_ptr<CountingPageController> shownController(const qv::Ref<qv::TextStorage>& storage, quint64 mode)
{
    auto controller = pagedController(storage, mode);
    controller->scrollView()->show();
    QApplication::processEvents();
    return controller;
}

// The page view's pixel over the left half of a character of a page body, worked out in points and
// scaled: page origin + body origin + the character's place in the body.
QPointF pagePixelOfCharacter(QVPageController& controller, qint64 pageIndex, qint64 character)
{
    QVPageView& pages = *controller.pageView();
    QVPage& page = *pages.pageAtIndex(pageIndex);
    qv::TextView& body = *page.ensureBodyView();
    const QRectF caret = body.insertionRectForCharacterIndex(character);
    const QPointF point = pages.pageRectForPageNumber(pageIndex).topLeft() + page.bodyRect().topLeft() + caret.center() + QPointF(1, 0);
    return point * pages.scale();
}

// Clicks the widget the page view shows at a pixel, as the pointer would hit it.
QWidget* clickAt(QVPageView& pages, QPointF pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int delay = -1)
{
    QWidget* hit = pages.childAt(pixel.toPoint());
    if (hit)
        QTest::mouseClick(hit, Qt::LeftButton, modifiers, hit->mapFrom(&pages, pixel.toPoint()), delay);
    return hit;
}

} // namespace

TEST(PageZoomTests, PagesAndBodiesArePlacedAtTheZoomAndClicksAndTypingLandOnTheWordUnderThePointer)
{
    for (double zoom : { 1.5, 0.75 }) {
        const auto storage = lines(1.5);
        auto controller = shownController(storage, 2);
        controller->setZoomFactor(zoom);
        QApplication::processEvents();
        QVPageView& pages = *controller->pageView();
        ASSERT_EQ(pages.numberOfPages(), 2);
        EXPECT_DOUBLE_EQ(pages.scale(), zoom);
        EXPECT_EQ(pages.documentSize(), QSizeF(2 * 612 + 8, 8 + 792 + 8));
        EXPECT_EQ(pages.size(), QSize(int(std::ceil((2 * 612 + 8) * zoom)), int(std::ceil((8 + 792 + 8) * zoom))));
        for (qint64 i = 0; i < 2; ++i) {
            QVPage& page = *pages.pageAtIndex(i);
            const QRectF rect = pages.pageRectForPageNumber(i);
            EXPECT_EQ(page.pos(), (rect.topLeft() * zoom).toPoint()) << zoom << " page " << i;
            EXPECT_EQ(page.size(), QSize(int(std::ceil(612 * zoom)), int(std::ceil(792 * zoom)))) << zoom;
            qv::TextView& body = *page.ensureBodyView();
            EXPECT_DOUBLE_EQ(body.scale(), zoom);
            EXPECT_EQ(body.geometry(), page.scaledRect(page.bodyRect()));
            // The body's container keeps its size in points.
            EXPECT_EQ(page.bodyTextContainer().containerSize(), QVPage::bodyTextContainerSizeForMasterPage(controller->masterPage()));
        }

        // "beta" of the third line on the first page, then of the third line on the second page.
        const QString text = storage->string();
        const qint64 firstBeta = text.indexOf(QStringLiteral("line 002 alpha beta")) + 15;
        QVPage& first = *pages.pageAtIndex(0);
        QWidget* hit = clickAt(pages, pagePixelOfCharacter(*controller, 0, firstBeta));
        ASSERT_EQ(hit, first.bodyView()->viewport()) << zoom;
        EXPECT_EQ(first.bodyView()->selectedRange(), (qv::Range { firstBeta, 0 })) << zoom;
        QTest::keyClicks(first.bodyView(), QStringLiteral("Z"));
        EXPECT_EQ(storage->string().mid(firstBeta - 1, 3), QStringLiteral(" Zb")) << zoom;

        // Shift-click selects from the insertion point to the clicked character.
        const qint64 gamma = firstBeta + 6;
        clickAt(pages, pagePixelOfCharacter(*controller, 0, gamma), Qt::ShiftModifier);
        EXPECT_EQ(first.bodyView()->selectedRange(), (qv::Range { firstBeta + 1, 5 })) << zoom;

        QVPage& second = *pages.pageAtIndex(1);
        const qint64 secondStart = controller->layoutManager().characterRangeForGlyphRange(
                                                                  controller->layoutManager().glyphRangeForTextContainer(second.bodyTextContainer()))
                                       .location;
        const qint64 secondBeta = storage->string().indexOf(QStringLiteral("alpha beta"), secondStart + 30) + 6;
        hit = clickAt(pages, pagePixelOfCharacter(*controller, 1, secondBeta), Qt::NoModifier, 600);
        ASSERT_EQ(hit, second.bodyView()->viewport()) << zoom;
        EXPECT_EQ(second.bodyView()->selectedRange(), (qv::Range { secondBeta, 0 })) << zoom;
        QTest::keyClicks(second.bodyView(), QStringLiteral("Q"));
        EXPECT_EQ(storage->string().mid(secondBeta - 1, 3), QStringLiteral(" Qb")) << zoom;

        // The insertion point stands where the character is drawn.
        const QRect caret = second.bodyView()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QRectF expected = second.bodyView()->insertionRectForCharacterIndex(secondBeta + 1);
        EXPECT_NEAR(caret.height(), expected.height() * zoom, 1.0) << zoom;
        EXPECT_NEAR(caret.y() - second.bodyView()->viewport()->pos().y(), expected.y() * zoom, 1.0) << zoom;
    }
}

TEST(PageZoomTests, ZoomCommandsScaleThePagesAndTheScrollPointStaysInPoints)
{
    auto controller = shownController(lines(3.2), 1);
    QXScalingScrollView& scrollView = *controller->scrollView();
    QVPageView& pages = *controller->pageView();
    auto pageWidth = [&] { return pages.pageAtIndex(0)->width(); };

    scrollView.zoomIn();
    EXPECT_DOUBLE_EQ(pages.scale(), 1.25);
    EXPECT_EQ(pageWidth(), int(std::ceil(612 * 1.25)));
    scrollView.zoomOut();
    scrollView.zoomOut();
    EXPECT_DOUBLE_EQ(pages.scale(), 0.75);
    EXPECT_EQ(pageWidth(), int(std::ceil(612 * 0.75)));
    scrollView.zoomActualSize();
    EXPECT_DOUBLE_EQ(pages.scale(), 1.0);
    EXPECT_EQ(pageWidth(), 612);
    scrollView.zoomFitPage();
    EXPECT_NEAR(pages.pageAtIndex(0)->height(), scrollView.viewport()->height(), 1);
    scrollView.zoomFitWidth();
    QApplication::processEvents();
    EXPECT_NEAR(pages.width(), scrollView.viewport()->width(), 1);
    EXPECT_FALSE(scrollView.horizontalScrollBar()->isVisible()) << "fit width leaves no sideways scrolling";
    auto* ruler = dynamic_cast<QVRulerView*>(scrollView.horizontalRuler());
    ASSERT_NE(ruler, nullptr);
    EXPECT_DOUBLE_EQ(ruler->zoom(), scrollView.zoomFactor());

    // Going to a page counts in points; the scroll bar in pixels. The gap above the page shows.
    controller->setZoomFactor(1.5);
    controller->scrolling().goToPage(2);
    const double top = pages.pageRectForPageNumber(1).y() - pages.pageSeparatorHeight();
    EXPECT_DOUBLE_EQ(controller->scrolling().scrollPoint().y(), std::floor(top * 1.5) / 1.5);
    EXPECT_EQ(scrollView.verticalScrollBar()->value(), int(std::floor(top * 1.5)));
    EXPECT_EQ(controller->scrolling().visiblePageNumber(), 2u);

    // The view state written at 150% comes back at the same place at 75%.
    qv::ValueDictionary workspace;
    controller->encodeWorkspace(workspace);
    auto other = shownController(lines(3.2), 1);
    other->setZoomFactor(0.75);
    other->decodeWorkspace(workspace);
    EXPECT_NEAR(other->scrolling().scrollPoint().y(), top, 2.0);
    EXPECT_EQ(other->scrolling().visiblePageNumber(), 2u);
}

TEST(PageZoomTests, TheScrollingViewWrapsAtTheZoomedWidthAndEachModeShowsItsOwnZoom)
{
    auto controller = shownController(lines(0.5), 0);
    QXScalingScrollView& scrollView = *controller->scrollView();
    controller->setZoomFactor(2.0);
    QApplication::processEvents();
    qv::TextView* view = controller->firstTextView();
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->scale(), 2.0);
    EXPECT_NEAR(view->textContainer()->containerSize().width(), view->viewport()->width() / 2.0 - 2 * view->textContainerInset().width(), 1e-6);

    // A click at a word of the zoomed scrolling text.
    const qint64 beta = controller->textStorage().string().indexOf(QStringLiteral("line 003 alpha beta")) + 15;
    const QPointF point = (view->insertionRectForCharacterIndex(beta).center() + QPointF(1, 0)) * 2.0;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
    EXPECT_EQ(view->selectedRange(), (qv::Range { beta, 0 }));

    // The page modes show the magnification, which follows its own setting.
    controller->setViewMode(1);
    EXPECT_DOUBLE_EQ(controller->pageView()->scale(), scrollView.magnification());
    scrollView.setZoomFactor(0.5);
    EXPECT_DOUBLE_EQ(controller->pageView()->scale(), 0.5);
    controller->setViewMode(0);
    EXPECT_DOUBLE_EQ(controller->firstTextView()->scale(), 0.5);
    EXPECT_DOUBLE_EQ(controller->zoomFactor(), 0.5);
}

TEST(PageZoomTests, AControllerTakesItsWindowsZoomModeAndRulersWhenShown)
{
    struct Case {
        quint64 viewMode;
        double zoom;
    };
    for (const Case& c : { Case { 1, 1.5 }, Case { 2, 0.75 }, Case { 0, 2.0 } }) {
        auto controller = std::make_unique<CountingPageController>();
        controller->setForceImmediatePageLayout(true);
        controller->replaceTextStorage(lines(1.2));
        auto* scrollView = new QXScalingScrollView;
        scrollView->resize(900, 700);
        controller->setScrollView(scrollView);
        QVPageWindowSettings settings;
        settings.zoomFactor = c.zoom;
        settings.viewMode = c.viewMode;
        settings.rulersVisible = true;
        settings.pageGuidesVisible = true;
        controller->takeWindowSettings(settings);

        EXPECT_EQ(controller->viewMode(), c.viewMode);
        EXPECT_DOUBLE_EQ(controller->zoomFactor(), c.zoom) << c.viewMode;
        if (c.viewMode == 0) {
            EXPECT_DOUBLE_EQ(controller->firstTextView()->scale(), c.zoom);
        } else {
            ASSERT_NE(controller->pageView(), nullptr);
            EXPECT_DOUBLE_EQ(controller->pageView()->scale(), c.zoom) << c.viewMode;
            EXPECT_TRUE(controller->pageView()->showPageGuides());
        }
        EXPECT_TRUE(controller->isRulerVisible());
        const QVPageWindowSettings back = controller->windowSettings();
        EXPECT_DOUBLE_EQ(back.zoomFactor, c.zoom);
        EXPECT_EQ(back.viewMode, c.viewMode);
    }
}

TEST(PageZoomTests, SmartMagnificationTakesThePageUnderThePointOrThePageAboveGrownToIt)
{
    auto controller = shownController(lines(3.5), 1);
    QVPageView& pages = *controller->pageView();
    ASSERT_EQ(pages.numberOfPages(), 4);
    const QRectF first = pages.pageRectForPageNumber(0), last = pages.pageRectForPageNumber(3);
    const double gap = pages.pageSeparatorHeight();
    const QRectF visible(0, 0, first.width() + 200, 600); // wider than a page
    struct Case {
        const char* name;
        QPointF point;
        QRectF expected;
    };
    const Case cases[] = {
        { "on the first page", first.center(), first },
        { "on the last page", last.center(), last },
        { "right of the first page", QPointF(first.right() + 50, first.center().y()), QRectF(0, first.top(), visible.right(), first.height() + gap) },
        { "in the gap below the first page", QPointF(20, first.bottom() + gap / 2), QRectF(0, first.top(), visible.right(), first.height() + gap) },
        { "in the gap above the first page", QPointF(20, gap / 2), QRectF(0, first.top(), visible.right(), first.height() + gap) },
        { "above the view", QPointF(20, -30), QRectF(0, first.top(), visible.right(), first.height() + gap) },
        { "below the view", QPointF(20, last.bottom() + 3 * gap + 0.5), QRectF(0, last.top(), visible.right(), std::ceil(3 * gap + 0.5 + last.height())) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pages.rectForSmartMagnificationAtPoint(c.point, visible), c.expected) << c.name;
    // Two pages to a row: the page on the point's side of its row.
    controller->setViewMode(2);
    QVPageView& twoUp = *controller->pageView();
    for (qint64 page : { 0, 1, 2, 3 }) {
        const QRectF rect = twoUp.pageRectForPageNumber(page);
        EXPECT_EQ(twoUp.rectForSmartMagnificationAtPoint(rect.center(), visible), rect) << page;
    }
}

TEST(PageZoomTests, APinchZoomsLiveAndSnapsAndASmartMagnificationFitsThePageThenGoesBack)
{
    auto controller = shownController(lines(3), 1);
    QXScalingScrollView& scrollView = *controller->scrollView();
    QWidget* viewport = scrollView.viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    auto gesture = [&](Qt::NativeGestureType type, double value, QPointF at) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, viewport->mapTo(scrollView.window(), at),
            viewport->mapToGlobal(at), value, QPointF());
        return QApplication::sendEvent(viewport, &event);
    };
    // A pinch: the zoom follows the fingers with the overlay; at the end it snaps to 100 %.
    gesture(Qt::BeginNativeGesture, 0, middle);
    EXPECT_TRUE(gesture(Qt::ZoomNativeGesture, 0.2, middle));
    EXPECT_TRUE(scrollView.inLiveMagnify());
    EXPECT_NEAR(scrollView.zoomFactor(), 1.2, 1e-9);
    EXPECT_NEAR(controller->pageView()->scale(), 1.2, 1e-9);
    gesture(Qt::ZoomNativeGesture, -0.18, middle);
    gesture(Qt::EndNativeGesture, 0, middle);
    EXPECT_FALSE(scrollView.inLiveMagnify());
    EXPECT_DOUBLE_EQ(scrollView.zoomFactor(), 1.0) << "0.984 snaps to the standard factor";
    EXPECT_EQ(scrollView.zoomMode(), quint64(QXScalingScrollView::FreeZoom));

    // A smart magnification on the first page fits it to the width; a second goes back to actual size.
    QVPageView& pages = *controller->pageView();
    const QPointF onPage = pages.mapTo(viewport, pages.pageRectForPageNumber(0).center() * pages.scale());
    EXPECT_TRUE(gesture(Qt::SmartZoomNativeGesture, 0, onPage));
    EXPECT_NEAR(scrollView.zoomFactor(), viewport->width() / pages.pageRectForPageNumber(0).width(), 1e-6);
    EXPECT_TRUE(gesture(Qt::SmartZoomNativeGesture, 0, middle));
    EXPECT_DOUBLE_EQ(scrollView.zoomFactor(), 1.0);

    // The scrolling text has no magnification: a pinch leaves it alone.
    controller->setViewMode(0);
    EXPECT_FALSE(gesture(Qt::ZoomNativeGesture, 0.5, middle));
    EXPECT_DOUBLE_EQ(scrollView.zoomFactor(), 1.0);
}
