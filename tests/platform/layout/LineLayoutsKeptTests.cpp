// A long text keeps the line layouts of the paragraphs last laid out, drawn or asked about, not of every
// paragraph: laid out to its end, drawn page by page and edited, it holds no more than it is told to keep,
// and whatever asks about or draws a paragraph let go of gets what a fresh layout gives.

#include "PageChain.h"

#include <QImage>
#include <QPainter>

#include <random>

using namespace qv;
using namespace qv::test;

namespace {

// Every page drawn on its own.
std::vector<QImage> drawnPages(Pages& chain)
{
    std::vector<QImage> images;
    for (const Ref<PageContainer>& page : chain.pages) {
        QImage image(page->containerSize().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        chain.layoutManager->drawGlyphsForGlyphRange(chain.layoutManager->glyphRangeForTextContainer(*page, true), QPointF(0, 0), painter);
        images.push_back(image);
    }
    return images;
}

struct Seen {
    std::vector<Fragment> fragments;
    std::vector<QPointF> locations;
    std::vector<QImage> pages;
    bool operator==(const Seen&) const = default;
};

Seen seen(Pages& chain) { return { fragments(*chain.layoutManager), glyphLocations(*chain.layoutManager), drawnPages(chain) }; }

} // namespace

TEST(LineLayoutsKeptTests, ALongTextLaidOutDrawnAndEditedKeepsNoMoreLineLayoutsThanItIsTold)
{
    constexpr size_t Kept = 20;
    Pages chain(chapters(16, 15));
    chain.layoutManager->setLineLayoutsKept(Kept);
    chain.layOutAll();
    const qint64 paragraphs = chain.storage->string().count(QLatin1Char('\n')) + 1;
    ASSERT_GT(paragraphs, qint64(10 * Kept));
    EXPECT_LE(chain.layoutManager->paragraphsWithLineLayouts(), qint64(Kept)) << "laid out to the end";
    drawnPages(chain);
    glyphLocations(*chain.layoutManager);
    EXPECT_LE(chain.layoutManager->paragraphsWithLineLayouts(), qint64(Kept)) << "every page drawn and asked about";
    EXPECT_GT(chain.layoutManager->paragraphsWithLineLayouts(), 0) << "what was drawn last stays";

    // Paragraphs split and joined all over the text, each edit laid out to the end and the lines around it
    // asked about, as the caret there asks.
    for (qint64 at = 50; at < chain.storage->length() - 100; at += 797) {
        chain.storage->replaceCharactersInRange({ at, 0 }, QStringLiteral("\n"));
        chain.layOutAll();
        chain.storage->replaceCharactersInRange({ at + 40, 1 }, QString());
        chain.layOutAll();
        for (qint64 glyph = at - 40; glyph < at + 80; glyph += 7)
            chain.layoutManager->locationForGlyphAtIndex(glyph);
    }
    EXPECT_LE(chain.layoutManager->paragraphsWithLineLayouts(), qint64(Kept)) << "after the edits";
}

TEST(LineLayoutsKeptTests, ParagraphsLetGoOfAnswerDrawAndTakeEditsAsAFreshLayoutDoes)
{
    // Three line layouts kept: almost every paragraph asked about or drawn is shaped again from its lines.
    std::mt19937 random(5);
    Pages chain(chapters(4, 6));
    chain.layoutManager->setLineLayoutsKept(3);
    chain.layOutAll();
    const QString pieces[] = { QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("more words here "), QStringLiteral("\n#Chap\n") };
    for (int step = 0; step < 30; ++step) {
        const qint64 length = chain.storage->length();
        const qint64 at = std::uniform_int_distribution<qint64>(0, length - 1)(random);
        const bool remove = step % 3 == 2;
        const qint64 count = remove ? std::min<qint64>(std::uniform_int_distribution<qint64>(1, 40)(random), length - at) : 0;
        const QString& piece = pieces[std::uniform_int_distribution<int>(0, 3)(random)];
        chain.storage->replaceCharactersInRange({ at, count }, remove ? QString() : piece);
        // Part of the text laid out and drawn first, as a view does, then the rest.
        chain.layoutManager->ensureLayoutForCharacterRange({ 0, std::min<qint64>(at + 5, chain.storage->length()) });
        drawnPages(chain);
        chain.layOutAll();
        Pages fresh(chain.storage->string());
        fresh.layOutAll();
        ASSERT_EQ(seen(chain), seen(fresh)) << "step " << step;
        EXPECT_LE(chain.layoutManager->paragraphsWithLineLayouts(), 3) << "step " << step;
    }
}
