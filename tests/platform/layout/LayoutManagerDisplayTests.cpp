// Display-only attributes and drawing: temporary attributes follow edits and never lay out; glyphs,
// backgrounds and attachment cells are drawn where the layout put them.

#include "LayoutTestSupport.h"

#include "platform/foundation/Exception.h"
#include "platform/text/Color.h"
#include "platform/text/TextAttachment.h"

#include <QImage>
#include <QPainter>

using namespace qv;
using namespace qv::test;

namespace {

// One text laid out in a single container of 300 by 200, with a record of the ranges reported for
// redisplay. The handler keeps a pointer to this object, so a Display has to stay where it was
// built.
struct Display {
    std::vector<Range> invalidated; // outlives the storage, which tells of its last change as it goes
    Ref<TextStorage> storage;
    Ref<LayoutManager> layoutManager = LayoutManager::create();
    Ref<RecordingContainer> container = make<RecordingContainer>(QSizeF(300, 200));

    explicit Display(const QString& text)
        : storage(fixedStorage(text))
    {
        storage->addLayoutManager(layoutManager);
        layoutManager->addTextContainer(container);
        // Set last, so anything reported while the storage and the container are being attached is
        // not recorded.
        layoutManager->setDisplayInvalidationHandler([this](Range range) { invalidated.push_back(range); });
    }

    // Backgrounds go first because the glyphs are painted over them; the other way round a
    // background colour would cover its own text. What nothing draws on stays white, which the
    // tests below rely on.
    QImage draw()
    {
        QImage image(300, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layoutManager->drawBackgroundForGlyphRange({ 0, storage->length() }, QPointF(0, 0), painter);
        layoutManager->drawGlyphsForGlyphRange({ 0, storage->length() }, QPointF(0, 0), painter);
        return image;
    }
    // Pixels near `color` inside the glyph's box.
    int pixelsOf(const QImage& image, qint64 glyph, QColor color)
    {
        // The layout's rectangle serves as pixel coordinates without conversion because draw()
        // places the text at (0, 0).
        QRectF box = layoutManager->boundingRectForGlyphRange({ glyph, 1 }, *container);
        int count = 0;
        for (int y = int(box.top()); y < int(box.bottom()); ++y) {
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                QColor pixel = image.pixelColor(x, y);
                // Each channel may differ by less than 40. That takes in slight smoothing but
                // leaves out half-covered edges: blue mixed evenly with white is about (128, 128,
                // 255) and does not count as blue.
                if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40
                    && std::abs(pixel.blue() - color.blue()) < 40)
                    ++count;
            }
        }
        return count;
    }
};

} // namespace

TEST(LayoutManagerDisplayTests, TemporaryAttributesAreKeptBesideTheTextAndFollowItsEdits)
{
    Display display(QStringLiteral("abcdefgh"));
    LayoutManager& layoutManager = *display.layoutManager;
    // The text is laid out once and the record of it cleared, so that the count at the end of the
    // test covers only what the later steps lay out.
    fragments(layoutManager);
    display.container->placed.clear();
    const Ref<Color> red = Color::colorWithCalibratedRed(1, 0, 0);

    // Ranges are a start and a length: { 2, 3 } covers characters 2, 3 and 4. Asking at 3
    // therefore returns the whole run, and 5 is the first character without the colour.
    layoutManager.addTemporaryAttribute(ForegroundColorAttributeName, red, { 2, 3 });
    Range effective;
    EXPECT_EQ(layoutManager.temporaryAttribute(ForegroundColorAttributeName, 3, &effective), Value(red));
    EXPECT_EQ(effective, (Range { 2, 3 }));
    EXPECT_TRUE(layoutManager.temporaryAttributesAtCharacterIndex(5).isEmpty());
    // Exactly one range is reported, the one that changed. The layout done earlier added none.
    EXPECT_EQ(display.invalidated, (std::vector<Range> { { 2, 3 } }));
    EXPECT_EQ(display.storage->attribute(ForegroundColorAttributeName, 3), Value()); // the text is untouched

    // Inserting before shifts them; replacing one of their characters drops it alone.
    display.storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("XY"));
    // Two characters went in at the start, so the run that began at 2 now begins at 4 and keeps
    // its length of 3.
    layoutManager.temporaryAttribute(ForegroundColorAttributeName, 4, &effective);
    EXPECT_EQ(effective, (Range { 4, 3 }));
    display.storage->replaceCharactersInRange({ 5, 1 }, QStringLiteral("Z"));
    // Character 5 was the middle of the run 4 to 6. The new character does not inherit the colour
    // from its neighbours, and 6 keeps its own.
    EXPECT_EQ(layoutManager.temporaryAttribute(ForegroundColorAttributeName, 5), Value());
    EXPECT_EQ(layoutManager.temporaryAttribute(ForegroundColorAttributeName, 6), Value(red));

    layoutManager.removeTemporaryAttribute(ForegroundColorAttributeName, { 0, display.storage->length() });
    // With everything removed the effective range spans the whole text, so the pieces left by the
    // edits no longer show as separate runs.
    layoutManager.temporaryAttributesAtCharacterIndex(0, &effective);
    EXPECT_EQ(effective, (Range { 0, display.storage->length() }));
    layoutManager.setTemporaryAttributes({ { BackgroundColorAttributeName, red } }, { 1, 1 });
    EXPECT_EQ(layoutManager.temporaryAttributesAtCharacterIndex(1).size(), 1);

    // Only the edits laid anything out again.
    size_t laidForEdits = display.container->placed.size();
    // This call lays the line that the replacement left pending, which is the one addition
    // expected below. The call after the temporary colour must add nothing, or the count would be
    // two higher.
    fragments(layoutManager);
    layoutManager.addTemporaryAttribute(ForegroundColorAttributeName, red, { 0, 4 });
    fragments(layoutManager);
    EXPECT_EQ(display.container->placed.size(), laidForEdits + 1); // the one line laid after the second edit

    // The text now has 10 characters, so a range from 5 to 25 runs past the end and is rejected.
    EXPECT_THROW(layoutManager.addTemporaryAttribute(ForegroundColorAttributeName, red, { 5, 20 }), Exception);
    // The length is not a valid index here, even though it is a valid end for a range: the last
    // character is at 9.
    EXPECT_THROW(layoutManager.temporaryAttributesAtCharacterIndex(display.storage->length()), Exception);
}

TEST(LayoutManagerDisplayTests, GlyphsDrawInTheirColoursWithTemporaryOnesOnTop)
{
    // The stored blue covers glyphs 0 and 1 and the temporary red 1 and 2, so the four glyphs show
    // stored only, both, temporary only, and neither. Glyph 3 gets just a background.
    Display display(QStringLiteral("MMMM"));
    const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 255, 0);
    display.storage->addAttribute(ForegroundColorAttributeName, Color::colorWithQColor(blue), { 0, 2 });
    const QImage before = display.draw();
    display.layoutManager->addTemporaryAttribute(ForegroundColorAttributeName, Color::colorWithQColor(red), { 1, 2 });
    display.layoutManager->addTemporaryAttribute(BackgroundColorAttributeName, Color::colorWithQColor(green), { 3, 1 });
    QImage image = display.draw();
    struct Case {
        qint64 glyph;
        QColor present, absent;
    };
    const Case cases[] = {
        { 0, blue, red }, // stored colour
        { 1, red, blue }, // temporary over stored
        { 2, red, blue }, // temporary over none
        { 3, green, red }, // temporary background behind a black glyph
    };
    for (const auto& c : cases) {
        EXPECT_GT(display.pixelsOf(image, c.glyph, c.present), 3) << c.glyph;
        // The absent colour must not occur at all. At glyph 1 this shows that the temporary colour
        // replaces the stored one and is not drawn over it with blue left showing.
        EXPECT_EQ(display.pixelsOf(image, c.glyph, c.absent), 0) << c.glyph;
    }
    // The glyph itself is still drawn in black on top of the green, so a background colour does
    // not alter the text's own.
    EXPECT_GT(display.pixelsOf(image, 3, Qt::black), 3);
    // Removing the temporary colours restores the stored look exactly.
    display.layoutManager->removeTemporaryAttribute(ForegroundColorAttributeName, { 0, 4 });
    display.layoutManager->removeTemporaryAttribute(BackgroundColorAttributeName, { 0, 4 });
    EXPECT_EQ(display.draw(), before);
}

// The character U+FFFC stands in the text for the attachment, and the attribute on it supplies the
// cell. The square's magenta appears nowhere else, so finding it proves that the cell was drawn.
TEST(LayoutManagerDisplayTests, AnAttachmentCellTakesItsWidthAndDrawsInItsFrame)
{
    QImage square(20, 10, QImage::Format_ARGB32);
    square.fill(QColor(255, 0, 255));
    auto attachment = TextAttachment::create();
    attachment->setAttachmentCell(TextAttachmentCell::createImageCell(square));
    Display display(QStringLiteral("a\uFFFCb"));
    display.storage->addAttribute(AttachmentAttributeName, attachment, { 1, 1 });

    LayoutManager& layoutManager = *display.layoutManager;
    // The distance between the starts of glyphs 1 and 2 is the width that the cell takes up, which
    // must be the 20 of its image.
    EXPECT_NEAR(layoutManager.locationForGlyphAtIndex(2).x() - layoutManager.locationForGlyphAtIndex(1).x(), 20, 0.05);
    QImage image = display.draw();
    // A glyph's location is relative to its line fragment, so the fragment's corner is added to
    // get the point on the baseline where the cell begins. Ten across and five up from there is
    // the middle of the 20 by 10 square.
    QPointF origin = layoutManager.lineFragmentRectForGlyphAtIndex(1).topLeft() + layoutManager.locationForGlyphAtIndex(1);
    // The cell stands on the baseline.
    EXPECT_EQ(image.pixelColor(int(origin.x()) + 10, int(origin.y()) - 5), QColor(255, 0, 255));
    // Two pixels below the baseline the page is still white, so the cell does not hang below the
    // line.
    EXPECT_EQ(image.pixelColor(int(origin.x()) + 10, int(origin.y()) + 2), QColor(Qt::white));
}

TEST(LayoutManagerDisplayTests, UnderlinedTextDrawsALineBelowTheBaseline)
{
    // Counts the pixels that are not white just under the baseline. A zero style leaves the
    // attribute off altogether, which gives the count for plain text to compare with.
    auto inkBelowBaseline = [](qint64 underline) {
        Display display(QStringLiteral("ace")); // no descenders
        if (underline)
            display.storage->addAttribute(UnderlineStyleAttributeName, underline, { 0, 3 });
        QImage image = display.draw();
        const double baseline = display.layoutManager->lineFragmentRectForGlyphAtIndex(0).y() + display.layoutManager->locationForGlyphAtIndex(0).y();
        int ink = 0;
        // Four rows of 25 pixels are examined, 100 in all. They begin one below the baseline's own
        // row, where the feet of the letters could leave ink without any underline.
        for (int y = int(baseline) + 1; y < int(baseline) + 5; ++y) {
            for (int x = 0; x < 25; ++x)
                ink += image.pixelColor(x, y) != QColor(Qt::white);
        }
        return ink;
    };
    EXPECT_EQ(inkBelowBaseline(UnderlineStyle::None), 0);
    EXPECT_GT(inkBelowBaseline(UnderlineStyle::Single), 10);
}
