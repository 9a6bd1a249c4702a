// Placing the pages: one-up, two-up, mirrored spreads; the view's size; removing pages.

#include "TextPagesTestSupport.h"

#include "platform/foundation/Exception.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>

using namespace textpages;

namespace {

// A text of 600 lines in pages, its window shown at 700 by 900: the first pages shown, the others not.
struct LongPagedText {
    LongPagedText()
    {
        for (int i = 0; i < 600; ++i)
            text.add(QStringLiteral("line %1 of a long text").arg(i), style());
        controller = pagedController(text.storage);
        controller->scrollView()->resize(700, 900);
        controller->scrollView()->show();
        QApplication::processEvents();
    }
    StyledText text;
    std::unique_ptr<CountingPageController> controller;
};

} // namespace

TEST(PageViewTests, PagesArePlacedOneUpTwoUpAndInMirroredSpreads)
{
    QVPageView view;
    view.setPageSize(QSizeF(100, 200));
    struct Case {
        bool twoUp;
        bool mirrored;
        QList<QPointF> origins; // of pages 0, 1, 2: the first row one gap down
    };
    const Case cases[] = {
        { false, false, { { 0, 8 }, { 0, 216 }, { 0, 424 } } },
        { true, false, { { 0, 8 }, { 108, 8 }, { 0, 216 } } },
        { true, true, { { 108, 8 }, { 0, 216 }, { 108, 216 } } },
    };
    for (const Case& c : cases) {
        view.setShowTwoUp(c.twoUp);
        view.setMirrorPages(c.mirrored);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view.pageRectForPageNumber(i), QRectF(c.origins[i], QSizeF(100, 200))) << c.twoUp << c.mirrored << i;
    }
}

TEST(PageViewTests, TheViewEndsOneGapBelowTheLastPageAndOnlyTheLastPageGoes)
{
    auto master = QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    QVPageView view;
    view.setPageSize(QSizeF(612, 792));
    EXPECT_EQ(view.height(), 792);
    view.beginPageLayout();
    for (int i = 0; i < 3; ++i)
        view.addPage(new QVPage(*master, 99));
    EXPECT_EQ(view.height(), 792); // placed when the bracket closes
    view.endPageLayout();
    EXPECT_EQ(view.height(), 8 + 3 * 792 + 2 * 8 + 8);
    EXPECT_EQ(view.pageAtIndex(2)->pageNumber(), 2u);
    EXPECT_EQ(view.pageAtIndex(3), nullptr);
    try {
        view.removePage(view.pageAtIndex(0));
        FAIL() << "removing the first of three pages";
    } catch (const qv::Exception& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("page error"));
    }
    QPointer<QVPage> last(view.pageAtIndex(2));
    const QVPage* removed = last.data();
    ASSERT_TRUE(view.shownPages().contains(removed));
    view.removePage(last);
    ASSERT_FALSE(last.isNull()) << "a removed page lives until the event loop turns";
    EXPECT_TRUE(last->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
    EXPECT_FALSE(view.shownPages().contains(removed)) << "a removed page is still listed as shown";
    EXPECT_EQ(view.numberOfPages(), 2);
    EXPECT_EQ(view.height(), 8 + 2 * 792 + 8 + 8);
}

TEST(PageViewTests, OnlyThePagesNearTheVisibleAreaAreShownAndShowingOneKeepsTheLayout)
{
    LongPagedText paged;
    StyledText& text = paged.text;
    auto& controller = paged.controller;
    QXScalingScrollView& window = *controller->scrollView();
    QVPageView& view = *controller->pageView();
    QVLayoutManager& layout = controller->layoutManager();
    const qint64 count = view.numberOfPages();
    ASSERT_GT(count, 8);
    auto shownPages = [&] {
        QList<qint64> shown;
        for (qint64 i = 0; i < count; ++i) {
            if (!view.pageAtIndex(i)->isHidden())
                shown.append(i);
        }
        return shown;
    };
    // The view's own list of shown pages (what redraws after an edit) is the same.
    auto listedPages = [&] {
        QList<qint64> listed;
        for (QVPage* page : view.shownPages())
            listed.append(page->pageNumber());
        return listed;
    };
    EXPECT_EQ(shownPages(), (QList<qint64> { 0, 1 }));
    EXPECT_EQ(listedPages(), shownPages());
    EXPECT_NE(view.pageAtIndex(0)->bodyView(), nullptr);
    EXPECT_EQ(view.pageAtIndex(count - 1)->bodyView(), nullptr); // made when first shown

    // Scrolling to the end shows the last pages (and makes their views) and hides the others but the
    // one holding the focus; the layout of the whole text stays as it was.
    ASSERT_TRUE(layout.isLayoutComplete());
    window.verticalScrollBar()->setValue(window.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QList<qint64> atEnd = shownPages();
    ASSERT_FALSE(atEnd.isEmpty());
    EXPECT_EQ(atEnd.last(), count - 1);
    EXPECT_EQ(listedPages(), atEnd);
    EXPECT_FALSE(atEnd.contains(1));
    EXPECT_EQ(atEnd.contains(0), QApplication::focusWidget() && view.pageAtIndex(0)->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(view.pageAtIndex(count - 1)->bodyView(), nullptr);
    EXPECT_TRUE(layout.isLayoutComplete()) << "a new page view dropped the layout";
    EXPECT_EQ(layout.firstUnlaidGlyphIndex(), text.storage->length());
}

// Deleting most of a long text and scrolling to where its end was: the last page shown makes its text
// view, whose first look at its text lays the text out, and that layout drops the very page making the
// view. The page must outlive the call that made it go.
TEST(PageViewTests, APageTheLayoutDropsWhileItMakesItsViewOutlivesThatCall)
{
    LongPagedText paged;
    StyledText& text = paged.text;
    auto& controller = paged.controller;
    QXScalingScrollView& window = *controller->scrollView();
    QVPageView& view = *controller->pageView();
    const qint64 count = view.numberOfPages();
    ASSERT_GT(count, 8);
    ASSERT_EQ(view.pageAtIndex(count - 1)->bodyView(), nullptr);
    controller->setForceImmediatePageLayout(false);

    text.storage->replaceCharactersInRange({ 0, text.storage->length() - 40 }, QString());
    window.verticalScrollBar()->setValue(window.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_LT(view.numberOfPages(), count);
    EXPECT_TRUE(controller->layoutManager().isLayoutComplete());
}
