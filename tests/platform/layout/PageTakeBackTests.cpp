// Pages after an edit: the typesetter's spacing hook pushes a paragraph to the next page, and an edit in a
// chain of page containers re-lays out only the pages it moves. Every case compares the updated layout
// with the same text laid out from scratch.

#include "PageChain.h"

#include <algorithm>
#include <random>

using namespace qv;
using namespace qv::test;

TEST(PageTakeBackTests, AChapterParagraphStartsANewPageButNoEmptyOne)
{
    // "#B" follows one line of "a": it goes to the top of page 2; "#C" already begins page 3 after a
    // full page of "b" lines and leaves no empty page before it.
    Pages pages(QStringLiteral("a\n#B\nb\nb\nb\nb\nb\n#C"));
    pages.layOutAll();
    ASSERT_EQ(pages.pages.size(), 3u);
    EXPECT_EQ(pages.layoutManager->glyphRangeForTextContainer(*pages.pages[0]), (Range { 0, 2 }));
    EXPECT_EQ(pages.layoutManager->glyphRangeForTextContainer(*pages.pages[1]), (Range { 2, 13 }));
    EXPECT_EQ(pages.layoutManager->glyphRangeForTextContainer(*pages.pages[2]), (Range { 15, 2 }));
    EXPECT_DOUBLE_EQ(pages.layoutManager->lineFragmentRectForGlyphAtIndex(2).y(), 0);
}

TEST(PageTakeBackTests, AnEditLaysOutOnlyThePagesItMoves)
{
    struct Case {
        const char* name;
        qint64 location;
        qint64 length;
        QString replacement;
        // Pages laid out again at most (the rest is taken back): the edited chapter's four pages at most.
        size_t maxPagesLaidOut;
    };
    const Case cases[] = {
        { "a letter that keeps the line count", 20, 0, QStringLiteral("x"), 1 },
        { "a new paragraph that pushes lines down", 12, 0, QStringLiteral("new\n"), 5 },
        { "a page of new lines before the next chapter", 12, 0, QStringLiteral("n\n").repeated(8), 6 },
        { "a deleted paragraph that pulls lines up", 12, 30, QString(), 5 },
    };
    const QString text = chapters(12, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages(text);
        pages.layOutAll();
        const size_t totalPages = pages.pages.size();
        ASSERT_GT(totalPages, 20u);
        pages.forgetPlacedLines();
        pages.storage->replaceCharactersInRange({ c.location, c.length }, c.replacement);
        pages.layOutAll();
        EXPECT_EQ(fragments(*pages.layoutManager), freshLayout(*pages.storage));
        EXPECT_LE(pages.linesPlaced(), size_t(c.maxPagesLaidOut * LinesPerPage)) << "of " << totalPages << " pages";
    }
}

TEST(PageTakeBackTests, RandomEditsAlwaysMatchAFreshLayout)
{
    std::mt19937 random(11);
    Pages pages(chapters(6, 5));
    pages.layOutAll();
    const QString pieces[] = { QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("more words here "), QStringLiteral("\n#Chap\n") };
    for (int step = 0; step < 60; ++step) {
        const qint64 length = pages.storage->length();
        const qint64 at = std::uniform_int_distribution<qint64>(0, length - 1)(random);
        const bool remove = step % 3 == 2;
        const qint64 count = remove ? std::min<qint64>(std::uniform_int_distribution<qint64>(1, 40)(random), length - at) : 0;
        const QString& piece = pieces[std::uniform_int_distribution<int>(0, 3)(random)];
        pages.storage->replaceCharactersInRange({ at, count }, remove ? QString() : piece);
        // Layout is asked for partly first, as a view would, then to the end.
        pages.layoutManager->ensureLayoutForCharacterRange({ 0, std::min<qint64>(at + 5, pages.storage->length()) });
        pages.layOutAll();
        ASSERT_EQ(fragments(*pages.layoutManager), freshLayout(*pages.storage)) << "step " << step;
    }
}

TEST(PageTakeBackTests, EditsBeforeLayoutComesBackKeepThePagesWaiting)
{
    // Keys typed before layout reaches the pages after them: the pages set aside by the first edit are
    // still taken back when the next edit lies before them, and dropped when it lies among them.
    struct Edit {
        qint64 location;
        qint64 length;
        QString replacement;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        size_t maxPagesLaidOut; // 0: no bound (the pages are laid out afresh)
    };
    const Case cases[] = {
        { "a letter and its deletion", { { 20, 0, QStringLiteral("x") }, { 20, 1, QString() } }, 1 },
        { "two letters in one paragraph", { { 20, 0, QStringLiteral("x") }, { 22, 0, QStringLiteral("y") } }, 1 },
        { "a letter, then a new paragraph before it", { { 30, 0, QStringLiteral("x") }, { 12, 0, QStringLiteral("new\n") } }, 5 },
        { "a letter, then an edit pages further on", { { 20, 0, QStringLiteral("x") }, { 400, 0, QStringLiteral("y") } }, 0 },
    };
    const QString text = chapters(12, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages(text);
        pages.layOutAll();
        pages.forgetPlacedLines();
        for (const Edit& edit : c.edits)
            pages.storage->replaceCharactersInRange({ edit.location, edit.length }, edit.replacement);
        pages.layOutAll();
        EXPECT_EQ(fragments(*pages.layoutManager), freshLayout(*pages.storage));
        if (c.maxPagesLaidOut > 0) {
            EXPECT_LE(pages.linesPlaced(), size_t(c.maxPagesLaidOut * LinesPerPage));
        }
    }
}

TEST(PageTakeBackTests, RandomPairsOfEditsBeforeLayoutMatchAFreshLayout)
{
    std::mt19937 random(23);
    Pages pages(chapters(6, 5));
    pages.layOutAll();
    const QString pieces[] = { QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("more words here "), QStringLiteral("\n#Chap\n") };
    for (int step = 0; step < 40; ++step) {
        for (int edit = 0; edit < 2; ++edit) {
            const qint64 length = pages.storage->length();
            const qint64 at = std::uniform_int_distribution<qint64>(0, length - 1)(random);
            const bool remove = (step + edit) % 3 == 2;
            const qint64 count = remove ? std::min<qint64>(std::uniform_int_distribution<qint64>(1, 40)(random), length - at) : 0;
            const QString& piece = pieces[std::uniform_int_distribution<int>(0, 3)(random)];
            pages.storage->replaceCharactersInRange({ at, count }, remove ? QString() : piece);
            if (edit == 0 && step % 2 == 0) // sometimes a view lays out part of the text between the two
                pages.layoutManager->ensureLayoutForCharacterRange({ 0, std::min<qint64>(at + 5, pages.storage->length()) });
        }
        pages.layOutAll();
        ASSERT_EQ(fragments(*pages.layoutManager), freshLayout(*pages.storage)) << "step " << step;
    }
}

TEST(PageTakeBackTests, AParagraphRefusedAtAPageBottomIsTakenBackWholeAtTheNextPageTop)
{
    // A paragraph in a font three lines high, two lines long, fills page 2 after five small lines. With
    // one small line deleted it still does not fit at the bottom of page 1: it begins page 2 again, where
    // its set-aside lines are taken back with the line layout they were laid out in.
    Pages pages(QStringLiteral("a\nb\nc\nd\ne\nTall two\nf\ng"));
    const qint64 tall = pages.storage->string().indexOf(QStringLiteral("Tall"));
    pages.storage->addAttribute(FontAttributeName, fixedFont()->fontWithSize(36), { tall, 9 });
    pages.layOutAll();
    ASSERT_EQ(pages.layoutManager->textContainerForGlyphAtIndex(tall), pages.pages[1].ptr());
    ASSERT_DOUBLE_EQ(pages.layoutManager->lineFragmentRectForGlyphAtIndex(tall).y(), 0);
    Range second;
    pages.layoutManager->lineFragmentRectForGlyphAtIndex(tall + 7, &second);
    ASSERT_GT(second.location, tall) << "the tall paragraph needs two lines";

    pages.forgetPlacedLines();
    pages.storage->replaceCharactersInRange({ 2, 2 }, QString());
    pages.layOutAll();
    EXPECT_EQ(std::pair(fragments(*pages.layoutManager), glyphLocations(*pages.layoutManager)), freshStyledLayout(*pages.storage));
    for (const auto& placed : pages.pages[1]->placed)
        EXPECT_LT(placed.glyphRange.location, tall - 2) << "page 2 was taken back";
}

TEST(PageTakeBackTests, AfterAnEditThatChangesTheLineCountTheNextKeysReuseThePagesAgain)
{
    // Return, wrap, join and deletion across paragraphs, near the start, in the middle and near the end
    // of the text: the updated layout is the text laid out afresh, and a key typed next into the edited
    // paragraph (one that keeps its lines) lays out that paragraph's lines alone.
    struct Case {
        const char* name;
        qint64 paragraph; // the edited paragraph of chapters(12, 6) (7 to a chapter with its title)
        qint64 offset;
        qint64 removed;
        QString inserted;
    };
    const Case cases[] = {
        { "Return near the start", 1, 6, 0, QStringLiteral("\n") },
        { "Return in the middle", 40, 6, 0, QStringLiteral("\n") },
        { "Return near the end", 82, 6, 0, QStringLiteral("\n") },
        { "wrap in the middle", 41, 3, 0, QStringLiteral("wrapping ") },
        { "join near the start", 2, -1, 1, QString() },
        { "join in the middle", 41, -1, 1, QString() },
        { "deletion across paragraphs in the middle", 40, 4, 40, QString() },
        { "deletion across paragraphs near the end", 79, 4, 40, QString() },
    };
    const QString text = chapters(12, 6);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    auto startOf = [&](qint64 paragraph) {
        qint64 start = 0;
        for (qint64 i = 0; i < paragraph; ++i)
            start += paragraphs[i].size() + 1;
        return start;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(paragraphs[c.paragraph].startsWith(QLatin1Char('#')));
        Pages pages(text);
        pages.layOutAll();
        const qint64 at = startOf(c.paragraph) + c.offset;
        pages.storage->replaceCharactersInRange({ at, c.removed }, c.inserted);
        pages.layOutAll();
        ASSERT_EQ(std::pair(fragments(*pages.layoutManager), glyphLocations(*pages.layoutManager)), freshStyledLayout(*pages.storage));

        // A letter replaced by another of the same width, right after the edit.
        const qint64 key = std::max<qint64>(at - 2, startOf(c.paragraph));
        ASSERT_NE(pages.storage->string().at(key), QLatin1Char('\n'));
        pages.forgetPlacedLines();
        pages.storage->replaceCharactersInRange({ key, 1 }, QStringLiteral("X"));
        pages.layOutAll();
        const std::vector<Fragment> after = fragments(*pages.layoutManager);
        EXPECT_EQ(after, freshLayout(*pages.storage));
        const Range edited = pages.storage->paragraphRangeForRange({ key, 0 });
        const auto linesOfEdited = std::count_if(after.begin(), after.end(), [&](const Fragment& f) { return edited.contains(f.glyphRange.location); });
        EXPECT_LE(pages.linesPlaced(), size_t(linesOfEdited));
    }
}
