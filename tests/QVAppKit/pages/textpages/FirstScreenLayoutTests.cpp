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

// A controller in page mode whose scroll view is a window of a screen's height.
std::unique_ptr<CountingPageController> firstScreenFirst(const qv::Ref<qv::TextStorage>& storage)
{
    auto controller = std::make_unique<CountingPageController>();
    controller->setForceImmediatePageLayout(true); // as a text's start, under the deferred layout's length
    controller->replaceTextStorage(storage);
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(800, 900);
    controller->setScrollView(scrollView);
    controller->setLaysOutFirstScreenFirst(true);
    controller->setViewMode(1);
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
