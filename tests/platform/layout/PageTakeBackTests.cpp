// Pages after an edit: the typesetter's spacing hook pushes a paragraph to the next page, and an edit in a
// chain of page containers re-lays out only the pages it moves. Every case compares the updated layout
// with the same text laid out from scratch.

#include "LayoutTestSupport.h"

#include <random>

using namespace qv;
using namespace qv::test;

namespace {

// A page body: its answers depend on its size alone, so laid-out pages may be taken back.
class PageContainer : public RecordingContainer {
public:
    using RecordingContainer::RecordingContainer;
    bool isSimpleRectangularTextContainer() const override { return false; }
    bool allowsTakingBackPages() const override { return true; }
};

// Paragraphs that begin with "#" start a new page unless they begin one already.
class ChapterTypesetter : public Typesetter {
public:
    double spacingBeforeParagraph(LayoutManager& layoutManager, TextContainer& container, Range paragraph, const QRectF& proposed,
        double spacing) override
    {
        const bool chapter = layoutManager.textStorage()->string().at(paragraph.location) == QLatin1Char('#');
        return chapter && proposed.y() > 0 ? container.containerSize().height() : spacing;
    }
};

constexpr double LinesPerPage = 6;
constexpr double PageWidth = 100; // 13 characters of the fixed font

// Adds a page whenever text is left over and drops the pages after the end, as pagination does.
struct Pages : LayoutManagerDelegate {
    Ref<TextStorage> storage;
    Ref<LayoutManager> layoutManager = LayoutManager::create();
    std::vector<Ref<PageContainer>> pages;

    explicit Pages(const QString& text)
        : storage(fixedStorage(text))
    {
        layoutManager->setTypesetter(make<ChapterTypesetter>());
        layoutManager->setDelegate(this);
        storage->addLayoutManager(layoutManager);
        addPage();
    }
    void addPage()
    {
        pages.push_back(make<PageContainer>(QSizeF(PageWidth, lineHeight() * LinesPerPage + 0.5)));
        layoutManager->addTextContainer(pages.back());
    }
    void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager& manager, TextContainer* container, bool atEnd) override
    {
        if (!container) {
            addPage();
        } else if (atEnd) {
            while (manager.textContainers().size() > manager.indexOfTextContainer(*container) + 1) {
                manager.removeTextContainerAtIndex(manager.textContainers().size() - 1);
                pages.pop_back();
            }
        }
    }
    void layOutAll() { layoutManager->ensureLayoutForCharacterRange({ 0, storage->length() }); }
    size_t linesPlaced() const
    {
        size_t count = 0;
        for (const auto& page : pages)
            count += page->placed.size();
        return count;
    }
    void forgetPlacedLines()
    {
        for (const auto& page : pages)
            page->placed.clear();
    }
};

std::vector<Fragment> freshLayout(const TextStorage& storage)
{
    Pages fresh(storage.string());
    fresh.layOutAll();
    return fragments(*fresh.layoutManager);
}

// Chapters of numbered paragraphs of two to four lines.
QString chapters(int chapterCount, int paragraphsPerChapter)
{
    QStringList paragraphs;
    for (int c = 0; c < chapterCount; ++c) {
        paragraphs << QStringLiteral("#Chapter %1").arg(c);
        for (int p = 0; p < paragraphsPerChapter; ++p)
            paragraphs << QStringLiteral("words of para %1 %2 ").arg(c).arg(p).repeated(1 + (p % 3));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace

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
