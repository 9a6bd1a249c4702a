// The command bar's layout and the small shared controls.

#include "QVAppKit/views/statusbar/QXCommandBar.h"
#include "QVAppKit/views/statusbar/QXSmallControls.h"

#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(QXCommandBar, ItemsFillTheBarsHeightBetweenTwentyPointMarginsOnceItIsWiderThanForty)
{
    QXCommandBar bar;
    // Declared after the bar, these stack widgets are destroyed before it and leave its child
    // list, so the bar does not try to delete them.
    QWidget a(&bar), b(&bar), left(&bar);
    a.resize(30, 5);
    b.resize(50, 5);
    left.resize(25, 5);
    bar.setLeftItems({ &left });
    bar.setRightItems({ &a, &b });
    bar.resize(300, 24);
    bar.layoutItems();
    EXPECT_EQ(left.geometry(), QRect(20, 0, 25, 24));
    // Right items run inwards from the right margin, the first one outermost: a starts at 300 - 20
    // - 30 = 250 and b at 250 - 50 = 200.
    EXPECT_EQ(a.geometry(), QRect(250, 0, 30, 24));
    EXPECT_EQ(b.geometry(), QRect(200, 0, 50, 24));
    EXPECT_EQ(bar.desiredWidth(), 40 + 25 + 30 + 50);

    bar.setRightItems({});
    // At 32, not above 40, the margins go, both from the layout and from the desired width, which
    // is then the left item's 25 alone.
    bar.resize(32, 24);
    bar.layoutItems();
    EXPECT_EQ(bar.layoutRectForBounds(bar.rect()), bar.rect()) << "a narrow bar keeps its bounds";
    EXPECT_EQ(left.geometry(), QRect(0, 0, 25, 24)) << "items keep the full height";
    EXPECT_EQ(bar.desiredWidth(), 25);
}

TEST(QXCommandBar, ItemsNobodySizedTakeTheirPreferredWidth)
{
    QXCommandBar bar;
    // None of the buttons gets a resize call, unlike the widgets of the test above. A new child
    // widget is 100 wide in Qt until something sizes it, and the layout must not take that for a
    // chosen width.
    auto* add = new QToolButton(&bar);
    add->setText(QStringLiteral("+"));
    auto* action = new QToolButton(&bar);
    action->setText(QString(QChar(0x2699)));
    auto* swatch = new QToolButton(&bar);
    swatch->setFixedWidth(18);
    bar.setLeftItems({ add, action });
    bar.setRightItems({ swatch });
    bar.resize(400, 26);
    bar.layoutItems();
    EXPECT_EQ(add->width(), add->sizeHint().width());
    EXPECT_LT(add->width(), 40) << "not the default width of a new widget";
    // QRect::right() is x + width - 1, so adding 1 gives the first free column: the items touch
    // without a gap.
    EXPECT_EQ(action->x(), add->geometry().right() + 1) << "the second item follows the first";
    EXPECT_EQ(swatch->width(), 18) << "a fixed width stays";
}

TEST(QXTimePlacardView, ShowsHoursMinutesAndSeconds)
{
    QXTimePlacardView placard;
    // 3725 = 1 × 3600 + 2 × 60 + 5, and each part is padded to two digits.
    placard.setTime(3725);
    EXPECT_EQ(placard.title(), QStringLiteral("01:02:05"));
    EXPECT_EQ(placard.time(), 3725);
}

TEST(QXColorSwatch, FillsWithItsColourInsideAFaintFrame)
{
    QXColorSwatch swatch;
    swatch.resize(18, 18);
    swatch.setColor(QColor(10, 200, 30));
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::white);
    swatch.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixelColor(9, 9), QColor(10, 200, 30));
    EXPECT_NE(image.pixelColor(0, 9), QColor(10, 200, 30)) << "the frame darkens the edge";
}
