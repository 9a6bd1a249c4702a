// Placing the pages: one-up, two-up, mirrored spreads; the view's size; removing pages.

#include "TextPagesTestSupport.h"

#include "platform/foundation/Exception.h"

#include <QPointer>

using namespace textpages;

// Builds page views in memory and compares the rectangles and heights they report with figures
// worked out by hand. One test switches a single view through three layouts, the other adds pages
// inside a layout bracket and then removes from the end. Both rest on a gap of 8, so one-up pages
// 200 high start at 0, 208 and 416.
TEST(PageViewTests, PagesArePlacedOneUpTwoUpAndInMirroredSpreads)
{
    QVPageView view;
    view.setPageSize(QSizeF(100, 200));
    struct Case {
        bool twoUp;
        bool mirrored;
        QList<QPointF> origins; // of pages 0, 1, 2
    };
    // Two-up puts the second column at 100 + 8 = 108. Mirroring starts page 0 in that right
    // column, so page 1 already begins the next row.
    const Case cases[] = {
        { false, false, { { 0, 0 }, { 0, 208 }, { 0, 416 } } },
        { true, false, { { 0, 0 }, { 108, 0 }, { 0, 208 } } },
        { true, true, { { 108, 0 }, { 0, 208 }, { 108, 208 } } },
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
    // 2376 for the pages, 16 for the two gaps between them and 8 below the last make 2400. The
    // empty view above has no such trailing gap.
    EXPECT_EQ(view.height(), 3 * 792 + 2 * 8 + 8);
    EXPECT_EQ(view.pageAtIndex(2)->pageNumber(), 2u);
    EXPECT_EQ(view.pageAtIndex(3), nullptr);
    try {
        view.removePage(view.pageAtIndex(0));
        FAIL() << "removing the first of three pages";
    } catch (const qv::Exception& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("page error"));
    }
    // A QPointer turns null when its object is destroyed, so the check below proves that
    // removePage deletes the page and does not merely detach it.
    QPointer<QVPage> last(view.pageAtIndex(2));
    view.removePage(last);
    EXPECT_TRUE(last.isNull());
    EXPECT_EQ(view.numberOfPages(), 2);
    EXPECT_EQ(view.height(), 2 * 792 + 8 + 8);
}
