// Letting go of the line layouts of paragraphs laid out before a glyph: their lines stay where they are,
// and whatever asks about or draws them later gets what it got before.

#include "LayoutTestSupport.h"

#include "platform/text/ParagraphStyle.h"

#include <QImage>
#include <QPainter>

using namespace qv;
using namespace qv::test;

namespace {

constexpr QSizeF ReleasedPageSize(150, 70);

// Paragraphs that wrap over several lines, with a first-line indent other than the lines after it, on
// a chain of small pages.
struct ReleasedPages {
    Ref<TextStorage> storage;
    Ref<LayoutManager> layoutManager = LayoutManager::create();
    std::vector<Ref<RecordingContainer>> pages;

    explicit ReleasedPages(const QString& text)
        : storage(fixedStorage(text, { { ParagraphStyleAttributeName, Value(indentedStyle()) } }))
    {
        storage->addLayoutManager(layoutManager);
        for (int page = 0; page < 6; ++page) {
            pages.push_back(make<RecordingContainer>(ReleasedPageSize));
            layoutManager->addTextContainer(pages.back());
        }
        layoutManager->ensureLayoutForGlyphRange({ 0, storage->length() });
    }
    static Ref<ParagraphStyle> indentedStyle()
    {
        Ref<MutableParagraphStyle> style = make<MutableParagraphStyle>();
        style->setFirstLineHeadIndent(21.6);
        style->setHeadIndent(7.2);
        return style->copy();
    }
    // Each page drawn on its own.
    std::vector<QImage> drawn()
    {
        std::vector<QImage> images;
        for (const Ref<RecordingContainer>& page : pages) {
            QImage image(ReleasedPageSize.toSize(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            layoutManager->drawGlyphsForGlyphRange(layoutManager->glyphRangeForTextContainer(*page, true), QPointF(0, 0), painter);
            images.push_back(image);
        }
        return images;
    }
    // Where every glyph stands, and which glyph a point on each line finds.
    std::vector<QPointF> locations()
    {
        std::vector<QPointF> found;
        for (qint64 glyph = 0; glyph < storage->length(); ++glyph) {
            found.push_back(layoutManager->locationForGlyphAtIndex(glyph));
            TextContainer& page = *layoutManager->textContainerForGlyphAtIndex(glyph);
            const QRectF line = layoutManager->lineFragmentRectForGlyphAtIndex(glyph);
            found.push_back(QPointF(double(layoutManager->glyphIndexForPoint(line.center(), page)), 0));
        }
        return found;
    }
};

const QString ReleasedText = QStringLiteral("The harbour lay quiet under the fog all morning.\n"
                                            "Boats came in one by one, their lanterns low.\n"
                                            "By noon the fog had lifted and the market filled with voices and the smell of tar.\n"
                                            "Nobody spoke of the storm.\n"
                                            "In the evening the wind turned and the first waves broke over the wall.\n");

} // namespace

TEST(LineLayoutReleaseTests, ReleasedParagraphsAnswerAndDrawAsTheyDidBefore)
{
    ReleasedPages book(ReleasedText);
    const std::vector<Fragment> lines = fragments(*book.layoutManager);
    ASSERT_GE(book.layoutManager->glyphRangeForTextContainer(*book.pages[2], true).location, 100) << "the text fills several pages";
    const std::vector<QImage> images = book.drawn();
    const std::vector<QPointF> places = book.locations();

    // Released up to the third page's first glyph, then the whole text, as printing page by page does.
    for (const qint64 glyph : { book.layoutManager->glyphRangeForTextContainer(*book.pages[2], true).location, book.storage->length() }) {
        book.layoutManager->releaseLineLayoutsBeforeGlyph(glyph);
        EXPECT_EQ(fragments(*book.layoutManager), lines);
        EXPECT_EQ(book.drawn(), images);
        EXPECT_EQ(book.locations(), places);
    }
}

TEST(LineLayoutReleaseTests, AnEditInAReleasedParagraphLaysOutAsAFreshLayoutDoes)
{
    ReleasedPages book(ReleasedText);
    book.layoutManager->releaseLineLayoutsBeforeGlyph(book.storage->length());
    // A word in the second paragraph, whose shaping was let go: its paragraph and those after it move.
    const qint64 at = ReleasedText.indexOf(QStringLiteral("lanterns"));
    book.storage->replaceCharactersInRange({ at, 0 }, QStringLiteral("brass "));
    book.layoutManager->ensureLayoutForGlyphRange({ 0, book.storage->length() });

    ReleasedPages fresh(book.storage->string());
    EXPECT_EQ(fragments(*book.layoutManager), fragments(*fresh.layoutManager));
    EXPECT_EQ(book.drawn(), fresh.drawn());
}

TEST(LineLayoutReleaseTests, TypedParagraphsKeepTheirShapingAndDrawAsAFreshLayoutDoes)
{
    ReleasedPages book(ReleasedText);
    book.drawn(); // every paragraph shaped for drawing once, as a shown page is
    // Typing into the third paragraph: letters, a Return that splits it, a Backspace that joins it again.
    const qint64 at = ReleasedText.indexOf(QStringLiteral("market"));
    const struct {
        const char* name;
        Range range;
        QString text;
    } keys[] = {
        { "a letter", { at, 0 }, QStringLiteral("x") },
        { "a Return", { at + 1, 0 }, QStringLiteral("\n") },
        { "a letter after it", { at + 2, 0 }, QStringLiteral("y") },
        { "a Backspace over the Return", { at + 1, 1 }, QString() },
    };
    for (const auto& key : keys) {
        book.storage->replaceCharactersInRange(key.range, key.text);
        book.layoutManager->ensureLayoutForGlyphRange({ 0, book.storage->length() });
        ReleasedPages fresh(book.storage->string());
        EXPECT_EQ(fragments(*book.layoutManager), fragments(*fresh.layoutManager)) << key.name;
        EXPECT_EQ(book.drawn(), fresh.drawn()) << key.name;
        EXPECT_EQ(book.locations(), fresh.locations()) << key.name;
    }
}
