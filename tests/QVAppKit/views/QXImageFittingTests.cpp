/*
 * Checks the arithmetic that scales and centres an image in a rectangle, and the painting of a
 * well that has no image. Sizes come from a table, while the painting goes into an image in memory
 * whose pixels are read back.
 */
#include "QVAppKit/views/controls/QXImageFitting.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(QXImageFitting, FitsAnImageWithinTheMarginAndEnlargesItOnlyWhenAsked)
{
    const QRectF bounds(10, 20, 200, 100);
    // The tighter of the two ratios wins, after the margin is taken off both sides: (200 - 20) /
    // 400 = 0.45 beats (100 - 20) / 100. A margin that eats up the bounds gives 0, not a negative
    // scale.
    const struct {
        const char* what;
        QSizeF image;
        double margin;
        bool canScaleUp;
        double scale;
    } cases[] = {
        { "wider than the bounds", { 400, 100 }, 0, false, 0.5 },
        { "taller than the bounds", { 100, 400 }, 0, false, 0.25 },
        { "within the margin", { 400, 100 }, 10, false, 180.0 / 400 },
        { "small, kept at its size", { 50, 25 }, 0, false, 1 },
        { "small, enlarged", { 50, 25 }, 0, true, 4 },
        { "a margin wider than the bounds", { 50, 25 }, 120, true, 0 },
        { "empty", { 0, 0 }, 0, true, 1 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(QXImageFitting::scaleToFit(c.image, bounds, c.margin, c.canScaleUp), c.scale) << c.what;

    // 10 + (200 - 100) / 2 = 60 and 20 + (100 - 50) / 2 = 45.
    EXPECT_EQ(QXImageFitting::centredRect({ 100, 50 }, bounds), QRectF(60, 45, 100, 50));
    EXPECT_EQ(QXImageFitting::centredRect({ 300, 50 }, bounds), QRectF(-40, 45, 300, 50)) << "wider: overhangs both sides alike";
}

TEST(QXImageFitting, TheEmptyWellIsAWhiteBorderFramedInLightGrey)
{
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::red);
    QXImageFitting::drawEmptyWell(painter, QRectF(image.rect()));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red)) << "the painter is left as it was";
    painter.end();
    EXPECT_EQ(image.pixelColor(3, 40), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(8, 40), QColor(Qt::lightGray));
    EXPECT_NE(image.pixelColor(50, 40), QColor(Qt::black)) << "the gradient fills the well";
}

} // namespace
