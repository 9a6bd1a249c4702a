// The vector icons: placements, caching, bezels and the overlay.

#include "QVAppKit/views/themes/QXUITheme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Sizes and drawing stay in points: the canvas has size * scale pixels and the painter is scaled
// to match, so the same draw function serves both resolutions. The canvas starts transparent,
// which lets the tests take a non-zero alpha as a sign that something was drawn.
QImage renderIcon(const QSize& size, const std::function<void(QPainter&)>& draw, double scale = 1.0)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    draw(painter);
    return image;
}

// The area is in pixels of the image, not in points, so callers multiply by the scale first. It is
// clipped to the image, and an area wholly outside has no ink. QRect's bottom() and right() are
// the last row and column inside, hence the <= in both loops.
bool iconHasInk(const QImage& image, const QRect& area)
{
    const QRect pixels = area.intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

TEST(QXUIThemeIcons, EveryIconDrawsInsideItsBoxAtOneAndTwoTimes)
{
    for (const QXUITheme::CatalogueEntry& entry : QXUITheme::iconCatalogue()) {
        for (double scale : { 1.0, 2.0 }) {
            // The canvas is 8 points larger than the box and the drawing is shifted by 4, so that
            // ink going over any edge lands on visible pixels and is not cut off unnoticed.
            const QSize box = entry.size.toSize();
            // A margin of 4 points around the box must stay empty (shadows may reach one point out).
            const QImage image = renderIcon(
                box + QSize(8, 8), [&](QPainter& painter) {
                    painter.translate(4, 4);
                    entry.draw(painter, QRectF(QPointF(0, 0), entry.size));
                },
                scale);
            EXPECT_TRUE(iconHasInk(image, QRect(QPoint(4, 4) * scale, box * scale))) << entry.name.toStdString() << " at " << scale;
            // Only the outer 3 of the 4 margin points are checked, which leaves the one point
            // allowed for shadows: 3 pixels at scale 1 and 6 at scale 2.
            const int margin = int(3 * scale);
            const QRect inner = image.rect().adjusted(margin, margin, -margin, -margin);
            // The four strips are top, bottom, left and right. For a box of 24 at scale 1 the
            // canvas is 32 high and inner ends at row 28, so the bottom strip starts at 29 and
            // covers rows 29 to 31.
            for (const QRect& outside : { QRect(0, 0, image.width(), margin), QRect(0, inner.bottom() + 1, image.width(), margin),
                     QRect(0, 0, margin, image.height()), QRect(inner.right() + 1, 0, margin, image.height()) })
                EXPECT_FALSE(iconHasInk(image, outside)) << entry.name.toStdString() << " spills out at " << scale;
        }
    }
    // Guards the loop above, which would pass without a check on an empty catalogue. As a lower
    // bound it lets icons be added without a change here.
    EXPECT_GE(QXUITheme::iconCatalogue().size(), 57);
}

// The first two checks compare addresses, not pixels: both calls have to return a reference to the
// same stored object.
TEST(QXUIThemeIcons, CachedImagesAreSharedAndFrameImagesIgnoreTheOrigin)
{
    EXPECT_EQ(&QXUITheme::imageOfAdd24(), &QXUITheme::imageOfAdd24());
    EXPECT_EQ(&QXUITheme::imageOfSearch10(), &QXUITheme::imageOfSearch10());
    // Only the frame's size may count. If the origin were used, artwork placed at (100, 100) would
    // fall outside a 32 by 32 image.
    const QImage moved = QXUITheme::imageOfInspectorWithFrame(QRectF(100, 100, 32, 32)).pixmap(32, 32).toImage();
    const QImage atOrigin = QXUITheme::imageOfInspectorWithFrame(QRectF(0, 0, 32, 32)).pixmap(32, 32).toImage();
    EXPECT_EQ(moved, atOrigin);
    EXPECT_EQ(QXUITheme::imageOfTextModeButton10WithNavIconColor(Qt::red).availableSizes().value(0), QSize(17, 15));
    const QPixmap sharp = QXUITheme::imageOfAdd24().pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(sharp.size(), QSize(48, 48)) << "drawn afresh at twice the pixels";
}

// In a frame larger than its artwork the inspector icon keeps its 32 points and leaves the rest
// empty, while the file badge grows and shrinks with the frame.
TEST(QXUIThemeIcons, AnchoredArtworkKeepsToTheTopLeftAndProportionalArtworkScales)
{
    const QImage anchored = renderIcon(QSize(40, 40), [](QPainter& p) { QXUITheme::drawInspectorWithFrame(p, QRectF(0, 0, 40, 40)); });
    EXPECT_TRUE(iconHasInk(anchored, QRect(0, 0, 32, 32)));
    // The empty strips begin at 33, not 32, so a soft edge that spills into the pixel next to the
    // artwork is not counted.
    EXPECT_FALSE(iconHasInk(anchored, QRect(33, 0, 7, 40))) << "the right 8 points stay empty";
    EXPECT_FALSE(iconHasInk(anchored, QRect(0, 33, 40, 7))) << "the bottom 8 points stay empty";

    // A 16 point frame and a 32 point frame under a painter scaled by one half must give the same
    // pixels, which holds only if each part of the drawing follows the frame.
    const QImage half = renderIcon(QSize(16, 16), [](QPainter& p) { QXUITheme::drawFileBadgeWithFrame(p, QRectF(0, 0, 16, 16)); });
    const QImage scaled = renderIcon(QSize(16, 16), [](QPainter& p) {
        p.scale(0.5, 0.5);
        QXUITheme::drawFileBadgeWithFrame(p, QRectF(0, 0, 32, 32));
    });
    EXPECT_EQ(half, scaled);
}

TEST(QXUIThemeIcons, ChevronsFillTheirPolygonAndMirrorEachOther)
{
    const QImage back = renderIcon(QSize(12, 15), [](QPainter& p) { QXUITheme::drawBackButton(p); });
    const QImage forward = renderIcon(QSize(12, 15), [](QPainter& p) { QXUITheme::drawForwardButton(p); });
    // Flips left and right only. The alpha may differ by 2 because edge smoothing need not round
    // the same way on both sides.
    const QImage mirrored = back.mirrored(true, false);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_NEAR(qAlpha(mirrored.pixel(x, y)), qAlpha(forward.pixel(x, y)), 2) << x << "," << y;
    // The back chevron's tip is at (3, 7.5) in y-up points: pixel row 7 from the top.
    EXPECT_GT(qAlpha(back.pixel(4, 7)), 100);
    // Column 10 of the tip's row lies in the open side of the chevron. A shape filled as a plain
    // triangle would have ink here.
    EXPECT_EQ(qAlpha(back.pixel(10, 7)), 0);
    // 0.45 * 255 is 114.75, so the tolerance accepts 114 and 115.
    EXPECT_NEAR(QColor::fromRgba(back.pixel(5, 5)).red(), 0.45 * 255, 1.0);
}

TEST(QXUIThemeIcons, TheDisabledBezelIsOneFlatGreyInsideTheSameBorder)
{
    const QRectF frame(0, 0, 80, 24);
    const QImage enabled = renderIcon(frame.size().toSize(), [&](QPainter& p) { QXUITheme::drawToolbarStatusViewWithFrame(p, frame, false); });
    const QImage disabled = renderIcon(frame.size().toSize(), [&](QPainter& p) { QXUITheme::drawToolbarStatusViewWithFrame(p, frame, true); });
    // Rows 3 and 20 lie near the top and the bottom of the fill but clear of the border. Equal
    // colours there mean a flat fill, and 0.921 * 255 = 234.855 makes its red 235.
    const QColor top = disabled.pixelColor(40, 3), bottom = disabled.pixelColor(40, 20);
    EXPECT_EQ(top, bottom);
    EXPECT_EQ(top.red(), qRound(0.921 * 255));
    EXPECT_NE(enabled.pixelColor(40, 3), enabled.pixelColor(40, 20)) << "the enabled bezel is a gradient";
    for (const QImage* bezel : { &enabled, &disabled })
        EXPECT_LT(bezel->pixelColor(40, 0).lightness(), bezel->pixelColor(40, 3).lightness()) << "the border line";
}

TEST(QXUIThemeIcons, TheFlatDisabledBezelKeepsItsLeftInsetOnNarrowFrames)
{
    for (double width : { 40.0, 200.0, 478.0 }) {
        const QImage image = renderIcon(QSize(int(width), 24), [&](QPainter& p) { QXUITheme::drawToolbarStatusViewDisabled10WithFrame(p, QRectF(0, 0, width, 24)); });
        // Looks at the first pixel column only, at mid-height and away from the corners. A stroke
        // one point wide centred on 0.5 covers exactly 0 to 1, so an inset that varied with the
        // frame's width would take the line out of this column.
        EXPECT_TRUE(iconHasInk(image, QRect(0, 10, 1, 4))) << width << ": the stroke straddles x 0.5";
    }
}

// An empty text leaves the plain shape, so the centre pixel (60, 22) shows the bare fill with
// alpha 0.6 * 255 = 153. With a text the two images must differ.
TEST(QXUIThemeIcons, TheOverlayWithoutTextIsOnlyItsRoundedRectangle)
{
    const QRectF frame(0, 0, 120, 44);
    const QImage plain = renderIcon(frame.size().toSize(), [&](QPainter& p) { QXUITheme::drawOverlayViewWithFrame(p, frame, QString()); });
    const QImage titled = renderIcon(frame.size().toSize(), [&](QPainter& p) { QXUITheme::drawOverlayViewWithFrame(p, frame, QStringLiteral("150%")); });
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 0) << "rounded corner";
    EXPECT_EQ(qAlpha(plain.pixel(60, 22)), qRound(0.6 * 255));
    EXPECT_NE(plain, titled);
}

TEST(QXUIThemeIcons, TheThemesTextFileIconsAreTwoDrawingsAndAnUnknownNameGetsTheManuscript)
{
    auto pixels = [](const QIcon& icon, double scale) {
        // Both images are brought to one format so that the comparisons below are about pixels and
        // not about how a pixmap happens to be stored.
        QImage image = icon.pixmap(QSize(32, 32), scale).toImage().convertToFormat(QImage::Format_ARGB32);
        return image;
    };
    const QImage manuscript = pixels(QXUITheme::imageOfTextFileIcon(QStringLiteral("Manuscript")), 1);
    const QImage notebook = pixels(QXUITheme::imageOfTextFileIcon(QStringLiteral("Notebook")), 1);
    EXPECT_NE(manuscript, notebook);
    // An unknown name and an empty one both get the manuscript, so a theme with a name not known
    // here still shows an icon.
    EXPECT_EQ(pixels(QXUITheme::imageOfTextFileIcon(QStringLiteral("Typewriter")), 1), manuscript);
    EXPECT_EQ(pixels(QXUITheme::imageOfTextFileIcon(QString()), 1), manuscript);
    EXPECT_TRUE(iconHasInk(manuscript, QRect(0, 0, 32, 32)));
    EXPECT_EQ(pixels(QXUITheme::imageOfTextFileIcon(QStringLiteral("Notebook")), 2).size(), QSize(64, 64)) << "drawn afresh at twice the pixels";
}
