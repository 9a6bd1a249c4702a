// Pagination in the page modes: pages follow the text, and the widow, orphan, keep-with-next and
// page-break-before rules move paragraphs across page ends.

#include "TextPagesTestSupport.h"

#include "platform/foundation/Exception.h"

using namespace textpages;

namespace {

// A line of 60 characters fits one line of a 432-point body.
QString oneLine(int i) { return QStringLiteral("filler %1").arg(i); }
// About three lines.
QString threeLines() { return QStringLiteral("lorem ipsum dolor ").repeated(8); }

// One row of the table below: filler paragraphs, then the subject that build appends, then the
// page its first character must land on.
struct RuleCase {
    const char* name;
    int fillerLines; // one-line paragraphs before the subject
    // Receives the text to append to and the lines per page; the rows below ignore the second
    // argument and capture their styles by reference, so they must not outlive the test body.
    std::function<void(StyledText&, int)> build; // adds the subject paragraphs
    // Counted from 0, like the index that pageAtIndex takes.
    qint64 expectedPageOfFirst; // page of the first subject paragraph's first character
    // The first two rows differ only in this flag and in the page they expect, which shows that
    // post-processing is what moves the heading.
    bool postProcess;
};

} // namespace

TEST(PaginationTests, PagesFollowTheTextAndTheRulesMoveParagraphsAcrossPageEnds)
{
    const int lines = linesPerPage();
    // The row with 3 fillers relies on its subject fitting on page 0, so a very short page would
    // make its result meaningless.
    ASSERT_GT(lines, 10);
    const auto plain = style();
    const auto keepsWithNext = style([](QVStyle& s) { s.setKeepWithNext(true); });
    const auto avoids = style([](QVStyle& s) { s.setAvoidsWidowsAndOrphans(true); });
    const auto chapter = style([](QVStyle& s) { s.setPageBreakBefore(true); });
    // With lines - 1 fillers one line is free on page 0: at 40 lines a page, 39 are taken and the
    // subject's first line gets the 40th unless a rule moves it. With exactly lines fillers page 0
    // is full, so the last row's chapter starts page 1 anyway; a break that added an empty page
    // would put it on page 2.
    const RuleCase cases[] = {
        { "a keep-with-next heading on the last line moves to the next page", lines - 1,
            [&](StyledText& t, int) { t.add(QStringLiteral("Heading"), keepsWithNext); t.add(threeLines(), plain); }, 1, true },
        { "without post-processing the heading stays", lines - 1,
            [&](StyledText& t, int) { t.add(QStringLiteral("Heading"), keepsWithNext); t.add(threeLines(), plain); }, 0, false },
        { "a plain heading on the last line stays", lines - 1,
            [&](StyledText& t, int) { t.add(QStringLiteral("Heading"), plain); t.add(threeLines(), plain); }, 0, true },
        { "an orphaned first line moves with its paragraph", lines - 1, [&](StyledText& t, int) { t.add(threeLines(), avoids); }, 1, true },
        { "a paragraph without widow control leaves its first line", lines - 1, [&](StyledText& t, int) { t.add(threeLines(), plain); }, 0, true },
        { "a page break before starts a new page", 3, [&](StyledText& t, int) { t.add(QStringLiteral("Chapter"), chapter); }, 1, true },
        { "a page break at the top of a page leaves no empty page", lines,
            [&](StyledText& t, int) { t.add(QStringLiteral("Chapter"), chapter); }, 1, true },
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        StyledText text;
        for (int i = 0; i < c.fillerLines; ++i)
            text.add(oneLine(i), plain);
        // Taken before build appends, so the old length is the index of the subject's first
        // character.
        const qint64 subject = text.storage->length();
        c.build(text, lines);
        auto controller = std::make_unique<CountingPageController>();
        // Set before the text and the view mode, so that the first layout already runs with or
        // without the rules.
        controller->pagination().setPostProcessesContainers(c.postProcess);
        // The expectations read the pages right after setViewMode, with no event loop run in
        // between, so layout can't be left for later.
        controller->setForceImmediatePageLayout(true);
        controller->replaceTextStorage(text.storage);
        controller->setScrollView(new QXScalingScrollView);
        controller->setViewMode(1);
        EXPECT_EQ(pageOfCharacter(*controller, subject), c.expectedPageOfFirst);
        // Every page holds text, and the pages are numbered in order.
        const quint64 pages = controller->numberOfPages();
        // The last character must be on the last page, so a trailing empty page fails here even
        // when the subject's own page is right.
        EXPECT_EQ(pageOfCharacter(*controller, text.storage->length() - 1), qint64(pages) - 1);
        for (quint64 i = 0; i < pages; ++i)
            EXPECT_EQ(controller->pageAtIndex(i)->pageNumber(), i);
    }
}

TEST(PaginationTests, AWidowLinePullsTheLineBeforeItOntoTheNextPage)
{
    // A four-line paragraph whose last line alone would start page 2: its third line goes with it.
    const int lines = linesPerPage();
    const auto plain = style();
    const auto avoids = style([](QVStyle& s) { s.setAvoidsWidowsAndOrphans(true); });
    StyledText text;
    // Leaves three free lines on page 0. Without the rule the paragraph would split 3 + 1; with it
    // the split is 2 + 2.
    for (int i = 0; i < lines - 3; ++i)
        text.add(oneLine(i), plain);
    const qv::Range paragraph = text.add(QStringLiteral("lorem ipsum dolor ").repeated(11), avoids);
    text.add(QStringLiteral("after"), plain);
    auto controller = pagedController(text.storage);
    QVLayoutManager& layout = controller->layoutManager();
    qv::Range first, second, third, fourth;
    // Each call writes the glyph range of one line, and its end is the first glyph of the next, so
    // the four calls walk down the paragraph. Character positions serve as glyph indexes here,
    // which needs one glyph for each character of this plain text.
    layout.lineFragmentRectForGlyphAtIndex(paragraph.location, &first);
    layout.lineFragmentRectForGlyphAtIndex(first.end(), &second);
    layout.lineFragmentRectForGlyphAtIndex(second.end(), &third);
    layout.lineFragmentRectForGlyphAtIndex(third.end(), &fourth);
    // Proves that the paragraph wraps to exactly four lines. With another font or body width the
    // page checks below would be about a different split.
    ASSERT_EQ(fourth.end(), paragraph.end());
    EXPECT_EQ(pageOfCharacter(*controller, second.location), 0);
    EXPECT_EQ(pageOfCharacter(*controller, third.location), 1);
    EXPECT_EQ(pageOfCharacter(*controller, fourth.location), 1);

    // Three lines only: keeping one line at the bottom would leave an orphan, so all three move.
    StyledText shorter;
    // Two free lines would split the three 2 + 1. Pulling a line over for the widow gives 1 + 2,
    // which leaves an orphan, so neither split is allowed.
    for (int i = 0; i < lines - 2; ++i)
        shorter.add(oneLine(i), plain);
    const qv::Range three = shorter.add(threeLines(), avoids);
    shorter.add(QStringLiteral("after"), plain);
    auto moved = pagedController(shorter.storage);
    EXPECT_EQ(pageOfCharacter(*moved, three.location), 1);
}

TEST(PaginationTests, DeletingTextRemovesTheEmptyPagesAndTellsTheCountOnce)
{
    StyledText text;
    for (int i = 0; i < 200; ++i)
        text.add(oneLine(i), style());
    auto controller = pagedController(text.storage);
    const quint64 before = controller->numberOfPages();
    // Several pages have to go at once: a count told for each removed page would then come to more
    // than one update.
    ASSERT_GE(before, 4u);
    EXPECT_EQ(controller->lastPageCount, before);
    // Forget the updates from the first layout; only those caused by the deletion count.
    controller->pageCountUpdates = 0;
    // Keeps the first 20 and the last 20 characters, so 40 remain, well within one page.
    text.storage->replaceCharactersInRange({ 20, text.storage->length() - 40 }, QString());
    // Asks for layout of all that is left, so that the surplus pages are gone before the counts
    // are read.
    controller->layoutManager().ensureLayoutForCharacterRange({ 0, text.storage->length() });
    // The controller, the page view and the layout manager each keep a count, and all three have
    // to agree after the pages go.
    EXPECT_EQ(controller->numberOfPages(), 1u);
    EXPECT_EQ(controller->pageView()->numberOfPages(), 1);
    EXPECT_EQ(controller->layoutManager().textContainers().size(), 1);
    EXPECT_EQ(controller->pageCountUpdates, 1);
    EXPECT_EQ(controller->lastPageCount, 1u);
}

TEST(PaginationTests, TypingNearTheStartLaysOutOnlyThePagesThatMoved)
{
    // Each chapter heading starts a new page, so lines pushed down in the first chapter can be
    // absorbed before the second one begins.
    const auto body = style([](QVStyle& s) { s.setAvoidsWidowsAndOrphans(true); });
    const auto heading = style([](QVStyle& s) {
        s.setKeepWithNext(true);
        s.setPageBreakBefore(true);
    });
    StyledText text;
    for (int chapter = 0; chapter < 10; ++chapter) {
        text.add(QStringLiteral("Chapter %1").arg(chapter), heading);
        // Varies the paragraph lengths: 60, 97 and 134 characters for p = 0, 1, 2. For p = 3 the
        // sum is 171, but left() stops at the 144 characters there are.
        for (int p = 0; p < 40; ++p)
            text.add(threeLines().left(60 + (p * 37) % 150), body);
    }
    auto controller = pagedController(text.storage);
    const quint64 pages = controller->numberOfPages();
    // A long document gives the limit of 6 below its meaning: a full layout would touch far more
    // containers.
    ASSERT_GT(pages, 20u);
    // The second text goes in on top of the first, and its newline also splits the paragraph in
    // two.
    for (const QString& typed : { QStringLiteral("x"), QStringLiteral("a longer piece of typing that adds a line or two\n") }) {
        SCOPED_TRACE(typed.toStdString());
        // "Chapter 0" and its paragraph end take 10 characters, so index 30 lies 20 characters
        // into the first body paragraph.
        text.storage->replaceCharactersInRange({ 30, 0 }, typed);
        controller->layoutManager().ensureLayoutForCharacterRange({ 0, text.storage->length() });
        // Counts the containers stamped with the current layout pass; a page that was left alone
        // still carries an older number.
        int laidOut = 0;
        for (const auto& container : controller->layoutManager().textContainers())
            laidOut += static_cast<QVTextContainer&>(*container).layoutPassOfLastTouch() == controller->pagination().layoutPass();
        EXPECT_LE(laidOut, 6) << "of " << controller->numberOfPages() << " pages";
        // The same pages as a layout from scratch.
        auto fresh = pagedController(text.storage);
        // Has to stop the test on a mismatch, because the loop uses one index for the pages of
        // both controllers.
        ASSERT_EQ(fresh->numberOfPages(), controller->numberOfPages());
        for (quint64 i = 0; i < fresh->numberOfPages(); ++i) {
            EXPECT_EQ(fresh->layoutManager().glyphRangeForTextContainer(fresh->pageAtIndex(i)->bodyTextContainer()),
                controller->layoutManager().glyphRangeForTextContainer(controller->pageAtIndex(i)->bodyTextContainer()))
                << "page " << i;
        }
    }
}

TEST(PaginationTests, PageOperationsOutsideThePageModesAreProgrammingErrors)
{
    QVPageController controller;
    controller.setScrollView(new QXScalingScrollView);
    controller.setViewMode(0);
    // Outside the page modes the count is 1 although there is no page object, so a count above 0
    // does not promise that pageAtIndex returns one.
    EXPECT_EQ(controller.numberOfPages(), 1u);
    EXPECT_EQ(controller.pageAtIndex(0), nullptr);
    // FAIL ends the test when addPage returns normally, so removePage is tried only after addPage
    // has thrown. An exception of another type passes this handler and fails the test too.
    try {
        controller.addPage();
        FAIL() << "addPage outside the page modes";
    } catch (const qv::Exception& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("addPage called, but not in page mode"));
    }
    try {
        controller.removePage();
        FAIL() << "removePage outside the page modes";
    } catch (const qv::Exception& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("removePage called, but not in page mode"));
    }
}
