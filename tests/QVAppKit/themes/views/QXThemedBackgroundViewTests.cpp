// The themed background view: what it paints, its border masks and its empty text.

#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The view painted over a magenta ground, one pixel a point.
QImage paintView(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the ground first, so magenta
    // remains where the view's painting leaves a gap.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(QXDrawBorder, EachMaskBitFillsAOnePointStripAlongItsEdge)
{
    struct Case {
        unsigned mask;
        // The strips that must be black; every other pixel has to stay white.
        QList<QRect> filled;
    };
    // The bits are 1 for top, 2 for left, 4 for bottom and 8 for right. Mask 5 is 1 + 4, so it
    // fills the rows y 0 and y 19 of the 20-point-high rectangle.
    const QList<Case> cases {
        { 5, { QRect(0, 0, 100, 1), QRect(0, 19, 100, 1) } },
        { 2, { QRect(0, 0, 1, 20) } },
        { 1, { QRect(0, 0, 100, 1) } },
        { 8, { QRect(99, 0, 1, 20) } },
        { 0, {} },
    };
    for (const Case& c : cases) {
        QImage image(100, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QXDrawBorder(painter, c.mask, QRectF(0, 0, 100, 20), Qt::black);
        painter.end();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x) {
                // A pixel is expected black if at least one strip contains it; with no strips, as
                // for mask 0, none is.
                bool inside = false;
                for (const QRect& strip : c.filled)
                    inside |= strip.contains(x, y);
                // A fatal assertion stops at the first wrong pixel instead of reporting up to 2000
                // of them.
                ASSERT_EQ(image.pixelColor(x, y) == QColor(Qt::black), inside) << "mask " << c.mask << " at " << x << "," << y;
            }
    }
}

TEST(QXThemedBackgroundView, ANewViewDrawsTheHeaderGradientWithoutBorderAndAColourReplacesIt)
{
    QXThemedBackgroundView view;
    view.resize(40, 20);
    EXPECT_EQ(view.backgroundGradient(), QXThemeRegistry::currentTheme().headerBarGradient());
    EXPECT_EQ(view.angle(), 270);
    EXPECT_EQ(view.borderMask(), 15u);
    // The mask selects all four sides (1 + 2 + 4 + 8 = 15), but without a valid colour no border
    // is drawn.
    EXPECT_FALSE(view.borderColor().isValid());
    QImage image = paintView(view);
    EXPECT_EQ(image.pixelColor(0, 0), QXThemeRegistry::currentTheme().headerBarGradient().startColor()) << "no border at the edge";

    view.setBackgroundGradient(QXThemeGradient());
    image = paintView(view);
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::magenta)) << "differing start and end colours paint nothing";

    view.setBackgroundColor(QColor(10, 20, 30));
    view.setBorderColor(Qt::red);
    // With the bottom edge alone selected, y 19 must be red while y 0 keeps the background colour.
    view.setBorderMask(QXBorderBottom);
    image = paintView(view);
    EXPECT_EQ(image.pixelColor(20, 10), QColor(10, 20, 30));
    EXPECT_EQ(image.pixelColor(20, 19), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(10, 20, 30));
}

TEST(QXThemedBackgroundView, RoundedCornersClipTheBackgroundAndCarryTheBorderOnAllSides)
{
    QXThemedBackgroundView view;
    view.resize(40, 30);
    view.setBackgroundColor(Qt::white);
    view.setBorderColor(Qt::black);
    // An empty mask ensures that a border seen below comes from the corner radius, which applies
    // it to all sides.
    view.setBorderMask(0);
    view.setCornerRadius(6);
    const QImage image = paintView(view);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::magenta)) << "the corner is cut";
    // A lightness limit is used because the stroke of a rounded outline may blend with the
    // background.
    EXPECT_LT(image.pixelColor(20, 0).lightness(), 128) << "the border runs along the top despite the mask";
    EXPECT_LT(image.pixelColor(39, 15).lightness(), 128);
    EXPECT_EQ(image.pixelColor(20, 15), QColor(Qt::white));
}

TEST(QXThemedBackgroundView, TheEmptyTextShowsWhileTheViewHasNoChildren)
{
    QXThemedBackgroundView view;
    view.resize(300, 100);
    view.setBackgroundColor(Qt::white);
    view.setEmptyViewText(QStringLiteral("No Comments"));
    const QRectF textRect = view.emptyViewTextRect();
    // Half the view's width of 300 is 150; the text is centred there and its left edge rounded to
    // a whole point.
    EXPECT_EQ(textRect.x(), std::round(150 - textRect.width() / 2));
    // Paints the view afresh on each call and counts any pixel in the text rectangle that is not
    // white as text.
    auto hasGreyText = [&] {
        const QImage image = paintView(view);
        for (int y = int(textRect.top()); y < int(textRect.bottom()); ++y)
            for (int x = int(textRect.left()); x < int(textRect.right()); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasGreyText());
    auto* child = new QWidget(&view);
    // The child is a single point in the corner, so the text goes because a child exists, not
    // because it is covered.
    child->setGeometry(0, 0, 1, 1);
    EXPECT_FALSE(hasGreyText());
    view.setAlwaysDrawEmptyViewText(true);
    EXPECT_TRUE(hasGreyText());
    // The override has to be off again before the child is deleted, or the last check would pass
    // because of it.
    view.setAlwaysDrawEmptyViewText(false);
    delete child;
    EXPECT_TRUE(hasGreyText()) << "removing the last child shows the text again";
}
