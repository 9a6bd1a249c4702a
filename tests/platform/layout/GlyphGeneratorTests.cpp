// A glyph generator rewrites what a paragraph shows, never what it stores, and only when the rewrite
// keeps the number of characters.

#include "LayoutTestSupport.h"

#include <QImage>
#include <QPainter>

using namespace qv;
using namespace qv::test;

namespace {

// Upper-cases what it is given, or appends to it when asked to change the length.
class UpperCasing : public GlyphGenerator {
public:
    void generateGlyphs(const AttributedString&, Range, QString& shown) override
    {
        ++calls;
        shown = lengthens ? shown + QStringLiteral("!") : shown.toUpper();
    }
    bool lengthens { false };
    int calls { 0 };
};

// The text laid out in one container and drawn.
QImage drawnText(const Ref<TextStorage>& storage, const RefPtr<GlyphGenerator>& generator)
{
    auto layoutManager = LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    layoutManager->addTextContainer(make<RecordingContainer>(QSizeF(300, 200)));
    if (generator)
        layoutManager->setGlyphGenerator(generator);
    QImage image(300, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layoutManager->drawGlyphsForGlyphRange({ 0, storage->length() }, QPointF(0, 0), painter);
    painter.end();
    storage->removeLayoutManager(*layoutManager);
    return image;
}

} // namespace

TEST(GlyphGeneratorTests, ARewriteShowsWhileTheStorageKeepsItsText)
{
    auto typed = fixedStorage(QStringLiteral("int. house"));
    auto generator = make<UpperCasing>();
    const QImage rewritten = drawnText(typed, generator);
    EXPECT_GT(generator->calls, 0);
    EXPECT_EQ(typed->string(), QStringLiteral("int. house"));
    EXPECT_EQ(rewritten, drawnText(fixedStorage(QStringLiteral("INT. HOUSE")), nullptr));
    EXPECT_NE(rewritten, drawnText(typed, nullptr));
}

TEST(GlyphGeneratorTests, ARewriteOfAnotherLengthIsIgnored)
{
    auto typed = fixedStorage(QStringLiteral("int. house"));
    auto generator = make<UpperCasing>();
    generator->lengthens = true;
    EXPECT_EQ(drawnText(typed, generator), drawnText(typed, nullptr));
    EXPECT_GT(generator->calls, 0);
}
