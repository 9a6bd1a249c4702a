// The transparent panel, the coloured popover and the background image view.

#include "QVAppKit/views/themes/views/QXSmallThemedViews.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// Covers three small widgets by asking for their state or rendering them to an image. The panel's
// position limit is tested as a plain calculation, without showing it. The popover gets a colour
// before its window exists and another while it is open. The image view goes through its fallbacks
// in turn: colour, nothing, then image.
TEST(QVTransparentPanel, IsFramelessAndNeverRisesAboveTheScreenTop)
{
    QVTransparentPanel panel;
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    panel.setGeometry(100, 100, 200, 100);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // An origin 500 points above the screen is brought down to its top edge.
    EXPECT_EQ(panel.constrainedOrigin(QPoint(50, screen.top() - 500)).y(), screen.top());
    EXPECT_EQ(panel.constrainedOrigin(QPoint(-900, screen.bottom() + 300)), QPoint(-900, screen.bottom() + 300)) << "no limit at the sides and bottom";
}

TEST(QXPopover, TheBackgroundColourTakesEffectWhenItOpensAndAfter)
{
    QWidget anchor;
    anchor.resize(200, 100);
    anchor.show();
    QXPopover popover;
    EXPECT_FALSE(popover.backgroundColor().isValid());
    popover.setContentView(new QWidget);
    popover.setBackgroundColor(QColor(255, 245, 178));
    popover.showRelativeToRect(QRect(10, 10, 20, 20), &anchor, qv::RectEdge::MaxY);
    // The window is read through a pointer, so the test stops here if opening made none.
    ASSERT_TRUE(popover.window());
    EXPECT_EQ(popover.window()->palette().color(QPalette::Window), QColor(255, 245, 178));
    popover.setBackgroundColor(Qt::cyan);
    EXPECT_EQ(popover.window()->palette().color(QPalette::Window), QColor(Qt::cyan));
    popover.close();
}

TEST(QVBackgroundImageView, StretchesItsImageElsePaintsItsColourElseNothing)
{
    QVBackgroundImageView view;
    view.resize(20, 10);
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::white));
    auto paint = [&] {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        // Empty render flags leave out the widget's own background, so magenta stays wherever the
        // view's painting adds nothing.
        view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    EXPECT_EQ(paint().pixelColor(10, 5), QColor(Qt::white));
    view.setBackgroundColor(QColor());
    EXPECT_EQ(paint().pixelColor(10, 5), QColor(Qt::magenta));
    // The image is far smaller than the 20 by 10 view, so blue in both opposite corners requires
    // stretching.
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    view.setBackgroundImage(dot);
    const QImage image = paint();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(19, 9), QColor(Qt::blue));
}
