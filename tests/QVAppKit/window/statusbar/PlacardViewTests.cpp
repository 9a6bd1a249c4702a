// Placards: their size, where title and arrows go, what they draw and how a press acts.

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Renders the view onto white, so that whatever is not white is ink the placard drew. DrawChildren
// without DrawWindowBackground keeps the widget's own background out of the picture; with it, a
// filled background could count as ink everywhere.
QImage paintPlacard(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Scans the area pixel by pixel and stops at the first one that is not pure white. An empty area
// gives false, so a check that expects no ink also passes when the rectangle itself is null.
bool placardHasInk(const QImage& image, const QRectF& area)
{
    // toAlignedRect rounds outwards, so a pixel that the area only partly covers is examined too.
    // The intersection keeps pixelColor inside the image. QRect's right and bottom are inclusive,
    // hence the <= in both loops.
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}

} // namespace

TEST(QXPlacardView, SizesToItsTitlePlusPaddingAndArrows)
{
    QXPlacardView placard;
    EXPECT_EQ(placard.padding(), 16);
    EXPECT_TRUE(placard.drawsBorder());
    EXPECT_EQ(placard.font().pointSizeF(), 11);
    // sizeToFit changes the width only: the 22 set here must still be the height after every later
    // call. With no title the width is 15 + 16 = 31.
    placard.resize(100, 22);
    placard.sizeToFit();
    EXPECT_EQ(placard.size(), QSize(31, 22)) << "no title: 15 points plus the padding";

    placard.setTitle(QStringLiteral("1,234 words"));
    placard.sizeToFit();
    // The text width is measured with the placard's own font and rounded up, so the last glyph is
    // not cut off. With arrows, their width and a gap of 3 are added before rounding, and the
    // padding of 16 comes last.
    const double text = std::ceil(QFontMetricsF(placard.font()).horizontalAdvance(placard.title()));
    EXPECT_EQ(placard.width(), int(text) + 16);
    placard.setShouldDrawArrows(true);
    placard.sizeToFit();
    EXPECT_EQ(placard.width(), int(std::ceil(text + QXUITheme::placardArrowsSize().width() + 3)) + 16);
    EXPECT_EQ(placard.height(), 22);
}

TEST(QXPlacardView, TitleAndArrowRectanglesLeaveHalfThePaddingEachSide)
{
    QXPlacardView placard;
    const QRectF bounds(0, 0, 120, 22);
    // Half of the padding of 16 goes to each side: the title starts at 8 and is 120 - 16 = 104
    // wide, ending at 112. The arrows later end at that same 112 and are centred in the height.
    EXPECT_EQ(placard.titleRectForBounds(bounds), QRectF(8, 0, 104, 22));
    EXPECT_TRUE(placard.arrowRectForBounds(bounds).isNull());
    QMenu menu;
    placard.setMenu(&menu);
    EXPECT_EQ(placard.titleRectForBounds(bounds).width(), 104 - QXUITheme::placardArrowsSize().width()) << "room for the arrows";
    EXPECT_TRUE(placard.arrowRectForBounds(bounds).isNull()) << "a menu alone draws no arrows";
    placard.setShouldDrawArrows(true);
    const QSizeF arrows = QXUITheme::placardArrowsSize();
    EXPECT_EQ(placard.arrowRectForBounds(bounds), QRectF(112 - arrows.width(), (22 - arrows.height()) / 2, arrows.width(), arrows.height()));
}

TEST(QXPlacardView, DrawsAHairlineAtItsRightEdgeAndArrowsOnlyOnHoverWithTargetAndTitle)
{
    QWidget window;
    window.resize(200, 40);
    auto* placard = new QXPlacardView(&window);
    placard->setGeometry(10, 10, 120, 22);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QImage image = paintPlacard(*placard);
    EXPECT_TRUE(placardHasInk(image, QRectF(119, 0, 1, 22))) << "the border line";
    // The width of 118 covers columns 0 to 117, which stops short of the line in column 119.
    EXPECT_FALSE(placardHasInk(image, QRectF(0, 0, 118, 22))) << "nothing else without a title";

    placard->setShouldDrawArrows(true);
    // Read only after arrows are switched on; before that the rectangle is null and no case could
    // find ink in it.
    const QRectF arrows = placard->arrowRectForBounds(placard->rect());
    struct Case {
        bool title, target, hover, arrowsShown;
    };
    QObject target;
    // The first case has title, target and pointer together; each of the others takes away one of
    // them, and the arrows must vanish. mouseOver follows the pointer alone, even without a title
    // or target.
    for (const Case& c : { Case { true, true, true, true }, Case { true, true, false, false }, Case { true, false, true, false },
             Case { false, true, true, false } }) {
        placard->setTitle(c.title ? QStringLiteral("Words") : QString());
        placard->setTarget(c.target ? &target : nullptr);
        // Leave first, so that every case enters afresh.
        QTest::mouseMove(&window, QPoint(180, 35));
        QApplication::processEvents();
        if (c.hover) {
            // In window coordinates: (70, 20) lies inside the placard, which spans x 10 to 129 and
            // y 10 to 31, while (180, 35) lies outside it.
            QTest::mouseMove(&window, QPoint(70, 20));
            QApplication::processEvents();
        }
        EXPECT_EQ(placard->mouseOver(), c.hover);
        EXPECT_EQ(placardHasInk(paintPlacard(*placard), arrows), c.arrowsShown) << c.title << c.target << c.hover;
    }
}

TEST(QXPlacardView, TitleColourFallsBackByAlignment)
{
    // An explicit title colour wins over the alignment. Without one, left and right take the
    // palette's window text, and centred titles take another colour, recognised here by its alpha.
    QXPlacardView placard;
    EXPECT_EQ(placard.effectiveTitleColor(), placard.palette().color(QPalette::WindowText));
    placard.setTitleAlignment(Qt::AlignRight);
    EXPECT_EQ(placard.effectiveTitleColor(), placard.palette().color(QPalette::WindowText)) << "right draws as left";
    placard.setTitleAlignment(Qt::AlignHCenter);
    EXPECT_EQ(placard.effectiveTitleColor().alpha(), 217) << "the control text colour";
    placard.setTitleColor(Qt::red);
    EXPECT_EQ(placard.effectiveTitleColor(), QColor(Qt::red));
}

TEST(QXPlacardView, APressRunsTheActionUnlessOnlyAltIsHeld)
{
    QXPlacardView placard;
    placard.resize(60, 22);
    int pressed = 0;
    placard.setAction([&](QXPlacardView&) { ++pressed; });
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button;
        int runs;
    };
    // Alt by itself holds the action back, but Alt with Control lets it run, so the test is for
    // exactly Alt and not for Alt among others. The right button does not run it.
    for (const Case& c : { Case { Qt::NoModifier, Qt::LeftButton, 1 }, Case { Qt::AltModifier, Qt::LeftButton, 0 },
             Case { Qt::AltModifier | Qt::ControlModifier, Qt::LeftButton, 1 }, Case { Qt::NoModifier, Qt::RightButton, 0 } }) {
        // Counting starts anew for each case, and a press with its release must together run the
        // action once, not twice.
        pressed = 0;
        QTest::mousePress(&placard, c.button, c.modifiers, QPoint(30, 11));
        QTest::mouseRelease(&placard, c.button, c.modifiers, QPoint(30, 11));
        EXPECT_EQ(pressed, c.runs) << int(c.modifiers) << " " << int(c.button);
    }
}

TEST(QXProgressPlacardView, TheBarIsSixPointsHighAndFillsItsProgress)
{
    QXProgressPlacardView placard;
    placard.resize(100, 22);
    const QRectF title = placard.titleRectForBounds(placard.rect());
    const QRectF bar = placard.barRect();
    EXPECT_DOUBLE_EQ(bar.height(), 6);
    EXPECT_DOUBLE_EQ(bar.width(), title.width() - 21);
    // In a height of 22 a bar of 6 is centred with its top at (22 - 6) / 2 = 8; the tolerance
    // leaves room for rounding to whole points.
    EXPECT_NEAR(bar.center().y(), 11, 0.5) << "centred on whole points";

    placard.setProgress(0);
    EXPECT_DOUBLE_EQ(placard.fillRect().width(), 0);
    QImage image = paintPlacard(placard);
    EXPECT_TRUE(placardHasInk(image, QRectF(bar.left(), bar.top(), 1, 1))) << "the outline";
    // The inset of 1.5 keeps the outline out of the scan despite the outward rounding: with the
    // bar at rows 8 to 13, rows 9 to 12 are examined.
    EXPECT_FALSE(placardHasInk(image, bar.adjusted(1.5, 1.5, -1.5, -1.5)));
    placard.setProgress(1);
    // Full progress fills the bar less one point on each side, so the outline stays visible around
    // it.
    EXPECT_EQ(placard.fillRect(), bar.adjusted(1, 1, -1, -1));
    image = paintPlacard(placard);
    EXPECT_TRUE(placardHasInk(image, QRectF(bar.center(), QSizeF(1, 1))));
}
