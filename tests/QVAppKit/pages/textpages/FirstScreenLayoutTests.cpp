// A page layout that lays out the pages of the first screen at once and the rest of the text after the
// first paint ends with the pages, lines, page count and caret of a layout made at once.

#include "TextPagesTestSupport.h"

#include "platform/ui/textview/TextView.h"

#include <QCoreApplication>
#include <QTest>

using namespace textpages;

namespace {

// Chapters that each start a page, a heading kept with its first paragraph, and paragraphs that keep
// their first and last lines together: every rule that cuts a page short has a say.
qv::Ref<qv::TextStorage> chapters()
{
    const auto chapter = style([](QVStyle& s) { s.setPageBreakBefore(true); s.setKeepWithNext(true); });
    const auto avoids = style([](QVStyle& s) { s.setAvoidsWidowsAndOrphans(true); });
    const auto plain = style();
    StyledText text;
    for (int number = 1; number <= 6; ++number) {
        text.add(QStringLiteral("Chapter %1").arg(number), chapter);
        for (int paragraph = 0; paragraph < 40 + number * 7; ++paragraph)
            text.add(QStringLiteral("the lamps of the harbour went out one by one ").repeated(1 + paragraph % 5), paragraph % 3 ? avoids : plain);
    }
    return text.storage;
}

// Each page's characters and the rectangle of every line on it.
struct PageLines {
    qv::Range characters;
    QList<QRectF> lines;
    bool operator==(const PageLines&) const = default;
};

QList<PageLines> pageLines(QVPageController& controller)
{
    qv::LayoutManager& layout = controller.layoutManager();
    QList<PageLines> pages;
    for (quint64 index = 0; index < controller.numberOfPages(); ++index) {
        PageLines page { layout.glyphRangeForTextContainer(controller.pageAtIndex(qint64(index))->bodyTextContainer(), true), {} };
        for (qint64 glyph = page.characters.location; page.characters.location != qv::NotFound && glyph < page.characters.end();) {
            qv::Range line;
            page.lines << layout.lineFragmentRectForGlyphAtIndex(glyph, &line, true);
            glyph = std::max(line.end(), glyph + 1);
        }
        pages << page;
    }
    return pages;
}

// How many pages, from the first, the scroll view's visible area shows.
qint64 pagesInSight(QVPageController& controller)
{
    QVPageView* pages = controller.pageView();
    QWidget* viewport = controller.scrollView()->viewport();
    // Page rectangles are in page units; the view draws them at its scale.
    const double scale = pages->scale();
    const QRectF visible(QPointF(pages->mapFrom(viewport, QPoint(0, 0))) / scale, QSizeF(viewport->size()) / scale);
    qint64 count = 0;
    while (count < qint64(controller.numberOfPages()) && pages->rectForPage(count + 1).intersects(visible))
        ++count;
    return count;
}

// A controller in page mode (`mode`: 1 one up, 2 two up) at `zoom` whose scroll view is a window of a
// screen's height.
std::unique_ptr<CountingPageController> firstScreenFirst(const qv::Ref<qv::TextStorage>& storage, quint64 mode = 1, double zoom = 1.0)
{
    auto controller = std::make_unique<CountingPageController>();
    controller->setForceImmediatePageLayout(true); // as a text's start, under the deferred layout's length
    controller->replaceTextStorage(storage);
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(800, 900);
    controller->setScrollView(scrollView);
    controller->setZoomFactor(zoom);
    controller->setLaysOutFirstScreenFirst(true);
    controller->setViewMode(mode);
    return controller;
}

} // namespace

TEST(FirstScreenLayoutTests, TheRestOfThePagesFollowTheFirstPaintAndEndAsALayoutMadeAtOnce)
{
    auto atOnce = pagedController(chapters());
    const QList<PageLines> expected = pageLines(*atOnce);
    ASSERT_GT(expected.size(), 12);

    auto controller = firstScreenFirst(chapters());
    EXPECT_TRUE(controller->hasPagesToLayOut());
    EXPECT_LE(controller->numberOfPages(), 5u) << "a screen's pages, not the text's";
    EXPECT_LT(controller->layoutManager().firstUnlaidGlyphIndex(), controller->textStorage().length());
    const QList<PageLines> first = pageLines(*controller);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.first(), expected.first()) << "the first page is the first page of the whole layout";

    // The rest waits for the first paint, and follows it on the next turn.
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller->hasPagesToLayOut()) << "nothing painted yet";
    (void)controller->scrollView()->grab();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->hasPagesToLayOut());
    EXPECT_TRUE(controller->layoutManager().isLayoutComplete());
    EXPECT_EQ(controller->numberOfPages(), atOnce->numberOfPages());
    EXPECT_EQ(pageLines(*controller), expected);
    EXPECT_EQ(controller->lastPageCount, atOnce->lastPageCount) << "the page count told";
    // The caret at the start, and at the end on the last page.
    qv::TextView* view = controller->firstTextView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selectedRange(), atOnce->firstTextView()->selectedRange());
    const qint64 end = controller->textStorage().length();
    view->setSelectedRange({ end, 0 });
    EXPECT_EQ(pageOfCharacter(*controller, end - 1), qint64(controller->numberOfPages()) - 1);
}

TEST(FirstScreenLayoutTests, AStoragePutInPlaceBeforeTheNextTurnIsNotLaidOutWhole)
{
    auto controller = firstScreenFirst(chapters());
    ASSERT_TRUE(controller->hasPagesToLayOut());
    const qv::Ref<qv::TextStorage> other = chapters();
    controller->replaceTextStorage(other);
    // Unpainted, the rest comes after a while all the same; here, for a storage no longer shown, nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->hasPagesToLayOut(); }, 2000));
    EXPECT_LT(controller->layoutManager().firstUnlaidGlyphIndex(), other->length()) << "its layout goes as far as it is asked";
}

// Whatever the first paint shows is there before it: every page in sight, one up and two up, zoomed in and
// out, as a layout made at once has it.
TEST(FirstScreenLayoutTests, EveryPageInSightIsLaidOutBeforeTheFirstPaint)
{
    const struct {
        const char* name;
        quint64 mode;
        double zoom;
    } cases[] = {
        { "one up", 1, 1.0 },
        { "two up", 2, 1.0 },
        { "two up, zoomed out", 2, 0.5 },
        { "one up, zoomed out", 1, 0.25 },
    };
    for (const auto& c : cases) {
        auto atOnce = pagedController(chapters(), c.mode);
        atOnce->setZoomFactor(c.zoom);
        auto controller = firstScreenFirst(chapters(), c.mode, c.zoom);
        const qint64 inSight = pagesInSight(*atOnce);
        ASSERT_GT(inSight, 0) << c.name;
        ASSERT_TRUE(controller->hasPagesToLayOut()) << c.name << ": the whole text fits a screen; the case shows nothing";
        EXPECT_GE(qint64(controller->numberOfPages()), inSight) << c.name;
        const QList<PageLines> expected = pageLines(*atOnce);
        const QList<PageLines> first = pageLines(*controller);
        for (qint64 page = 0; page < inSight && page < first.size(); ++page)
            EXPECT_EQ(first[page], expected[page]) << c.name << ", page " << page + 1;
    }
}
