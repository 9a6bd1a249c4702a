// The navigation bar of an editor pane as it lays itself out and draws: the widths it gives its pop-ups,
// the theme's colours (and when it takes them again), and its drawn chevrons, separator and mode images.

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/themes/ScratchThemes.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"
#include "QVAppKit/views/workspace/QXNavigationBarControls.h"
#include "QVAppKit/views/workspace/QXNavigationBarView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Fit = QXNavigationBarView::Fit;

// An icon drawn at its own size in points, one pixel a point.
QImage rendered(const QIcon& icon, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size));
    return image;
}

// Whether the pixel whose centre is at (x, y), in points with y up, is painted.
bool paintedAt(const QImage& image, double x, double yUp)
{
    return qAlpha(image.pixel(int(x), int(image.height() - yUp))) > 128;
}

class NavigationBarDrawingTest : public ::testing::Test {
protected:
    NavigationBarDrawingTest()
    {
        // The theme is switched to dark mode and back: in a Themes folder of the test's own.
        QXThemeRegistry::currentTheme().setDarkMode(false);
        resourceMenu = new qv::Menu(QStringLiteral("Project Item Menu"));
        chapter = resourceMenu->addItem(QStringLiteral("Chapter One"), QStringLiteral("navigate"));
        outlineMenu = new qv::Menu(QStringLiteral("Outline"));
        heading = outlineMenu->addItem(QStringLiteral("The Harbour"), QStringLiteral("navigate"));
        bar = new QXNavigationBarView(&host);
        bar->beginLayoutChanges();
        bar->setResourceMenu(resourceMenu);
        bar->setSelectedResourceMenuItem(chapter);
        bar->setOutlineMenu(outlineMenu);
        bar->setSelectedOutlineMenuItem(heading);
        bar->endLayoutChanges();
        host.resize(900, 60);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void activate(QWidget& window)
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The bar at width W, laid out as a resize lays it out.
    void resizeBar(int width)
    {
        bar->resize(width, bar->height());
        QCoreApplication::processEvents();
    }
    static double natural(const QString& title)
    {
        return std::ceil(QFontMetricsF(QXNavigationBarImages::titleFont()).horizontalAdvance(title)) + 28;
    }
    // L and R of the bar as it stands: the forward button's right edge, the room of the mode buttons.
    double left() const { return bar->forwardButton()->geometry().x() + bar->forwardButton()->width(); }
    double right() const { return bar->width() - bar->modeButton(0)->x(); }

    ScratchThemes themes;
    QWidget host;
    QXNavigationBarView* bar { nullptr };
    qv::Menu* resourceMenu { nullptr };
    qv::Menu* outlineMenu { nullptr };
    qv::MenuItem* chapter { nullptr };
    qv::MenuItem* heading { nullptr };
};

} // namespace

TEST(NavigationBarFit, EachRuleGivesOutWhatIsLeftInOrder)
{
    struct Case {
        double W;
        Fit expected;
        const char* rule;
    };
    // L 52, R 76, natural widths P 100 and O 80: L + P + O + R = 308, L + P + R + 14 = 242, L + R + 14 = 142.
    const Case cases[] = {
        { 309, { 100, 80, 52, 76 }, "both natural" },
        { 300, { 100, 72, 52, 76 }, "the outline takes the rest" },
        { 243, { 100, 15, 52, 76 }, "just above the outline's minimum" },
        { 242, { 114, 0, 52, 76 }, "the outline goes; the resource takes all between" },
        { 143, { 15, 0, 52, 76 }, "just above the resource's minimum" },
        { 142, { 0, 0, 52, 76 }, "no pop-ups" },
        { 129, { 0, 0, 52, 76 }, "no pop-ups, mode buttons kept" },
        { 128, { 0, 0, 52, 0 }, "exactly L + R: the mode buttons go" },
        { 53, { 0, 0, 52, 0 }, "just wider than the back and forward buttons" },
        { 52, { 0, 0, 0, 0 }, "nothing" },
    };
    for (const Case& test : cases)
        EXPECT_EQ(QXNavigationBarView::fitBar(test.W, 52, 76, 100, 80), test.expected) << test.rule << " at " << test.W;
    // 20 points wider than L + R + 14: the resource pop-up gets all of W - (L + R), more than its 30.
    EXPECT_EQ(QXNavigationBarView::fitBar(162, 52, 76, 30, 80), (Fit { 34, 0, 52, 76 }));
}

TEST_F(NavigationBarDrawingTest, ThePopUpsTakeTheirNaturalWidthsAndGiveWayAsTheBarNarrows)
{
    resizeBar(800);
    const double L = left();
    const double R = right();
    const double P = natural(QStringLiteral("Chapter One"));
    const double O = natural(QStringLiteral("The Harbour"));
    EXPECT_EQ(L, 48);
    EXPECT_EQ(R, 76);
    EXPECT_EQ(bar->resourceListPopUp()->width(), P) << "title in 11 points, rounded up, plus 28";
    EXPECT_EQ(bar->outlinePopUp()->width(), O);
    EXPECT_EQ(bar->outlinePopUp()->x(), bar->resourceListPopUp()->x() + P) << "the outline follows the project item";
    EXPECT_EQ(bar->resourceListPopUp()->x(), L);

    // 20 points wider than L + R + 14: no outline pop-up; the project item takes everything between.
    resizeBar(int(L + R + 14 + 20));
    EXPECT_FALSE(bar->outlinePopUp()->isVisibleTo(bar));
    EXPECT_TRUE(bar->resourceListPopUp()->isVisibleTo(bar));
    EXPECT_EQ(bar->resourceListPopUp()->width(), 34);
    // Narrower than its title: the title is cut at the tail.
    resizeBar(int(L + R + 64));
    ASSERT_EQ(bar->resourceListPopUp()->width(), 64);
    const QString shown = bar->resourceListPopUp()->shownTitle();
    ASSERT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
    EXPECT_GT(shown.size(), 1);
    EXPECT_TRUE(QStringLiteral("Chapter One").startsWith(shown.chopped(1))) << shown.toStdString();

    // Exactly L + R: no pop-ups and no mode buttons; back and forward stay.
    resizeBar(int(L + R));
    EXPECT_FALSE(bar->resourceListPopUp()->isVisibleTo(bar));
    EXPECT_FALSE(bar->outlinePopUp()->isVisibleTo(bar));
    for (quint64 mode = 0; mode < 3; ++mode)
        EXPECT_FALSE(bar->modeButton(mode)->isVisibleTo(bar)) << mode;
    EXPECT_TRUE(bar->backButton()->isVisibleTo(bar));

    resizeBar(int(L));
    EXPECT_FALSE(bar->backButton()->isVisibleTo(bar));
    EXPECT_FALSE(bar->forwardButton()->isVisibleTo(bar));

    resizeBar(800);
    EXPECT_TRUE(bar->backButton()->isVisibleTo(bar));
    EXPECT_TRUE(bar->modeButton(2)->isVisibleTo(bar));
    EXPECT_TRUE(bar->outlinePopUp()->isVisibleTo(bar));
}

TEST_F(NavigationBarDrawingTest, NestedLayoutBracketsLayTheBarOutOnceWhenTheOutermostCloses)
{
    resizeBar(800);
    const int before = bar->layoutCount();
    bar->beginLayoutChanges();
    bar->beginLayoutChanges();
    bar->setSelectedResourceMenuItemTitle(QStringLiteral("Chapter One, Revised"));
    bar->setShouldShowArrows(true);
    bar->setSelectedOutlineMenuItemTitle(QStringLiteral("The Harbour at Night"));
    bar->endLayoutChanges();
    EXPECT_EQ(bar->layoutCount(), before) << "an inner bracket lays nothing out";
    bar->endLayoutChanges();
    EXPECT_EQ(bar->layoutCount(), before + 1);
    EXPECT_EQ(bar->resourceListPopUp()->width(), natural(QStringLiteral("Chapter One, Revised")));
}

TEST_F(NavigationBarDrawingTest, ColoursComeFromTheThemeAndDimHalfAndTheLitModeTo45Percent)
{
    activate(host);
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    ASSERT_FALSE(bar->isDimmed());
    EXPECT_EQ(bar->backgroundColor(), theme.headerBarColor());
    EXPECT_EQ(bar->iconColor(), QXUITheme::navButtonColor9());
    EXPECT_NEAR(bar->iconColor().redF(), 0.235, 0.003);
    EXPECT_EQ(bar->selectedColor(), theme.headerBarSelectedButtonColor());
    EXPECT_EQ(bar->currentTextColor(), QXUITheme::navButtonColor9());
    EXPECT_EQ(bar->resourceListPopUp()->titleColor(), bar->currentTextColor());

    QWidget other;
    activate(other);
    ASSERT_TRUE(bar->isDimmed()) << "another window is active";
    EXPECT_NEAR(bar->iconColor().alphaF(), 0.5, 0.01);
    EXPECT_NEAR(bar->selectedColor().alphaF(), 0.45, 0.01);
    EXPECT_NEAR(bar->currentTextColor().alphaF(), 0.5, 0.01);
    EXPECT_NEAR(bar->outlinePopUp()->titleColor().alphaF(), 0.5, 0.01) << "dimmed titles";
    EXPECT_EQ(bar->backgroundColor(), theme.headerBarColor());
}

TEST_F(NavigationBarDrawingTest, OnlyADarkModeOrEveryKeyNoticeRecolours)
{
    activate(host);
    const QColor before = bar->backgroundColor();
    const QPalette saved = QApplication::palette();
    // A background the theme now answers without having posted anything.
    QPalette changed = saved;
    for (const QPalette::ColorRole role : { QPalette::Base, QPalette::Window, QPalette::Button })
        changed.setColor(role, QColor(250, 240, 200));
    QApplication::setPalette(changed);
    QCoreApplication::processEvents();
    const QColor now = QXThemeRegistry::currentTheme().headerBarColor();
    ASSERT_NE(now, before) << "the test's premise: the theme's header colour follows the palette";

    auto notice = [](const QString& key) {
        qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, &QXThemeRegistry::currentTheme(), { { QXThemeChangedKeyKey, key } });
    };
    notice(QStringLiteral("paperColor"));
    EXPECT_EQ(bar->backgroundColor(), before) << "a single colour of the page is not the bar's";
    notice(QXThemeDarkModeKey);
    EXPECT_EQ(bar->backgroundColor(), now);
    QApplication::setPalette(saved);
    notice(QXThemeAllKeysChangedKey);
    EXPECT_EQ(bar->backgroundColor(), before);

    // The theme's own dark-mode switch reaches the bar through its notice: white icons.
    QXThemeRegistry::currentTheme().setDarkMode(true);
    EXPECT_EQ(bar->iconColor(), QColor(Qt::white));
    // The switched theme was saved in the test's own Themes folder and remembered in its own defaults.
    EXPECT_TRUE(QXThemeRegistry::currentTheme().filename().startsWith(themes.themesFolder())) << QXThemeRegistry::currentTheme().filename().toStdString();
    EXPECT_EQ(themes.defaults().stringForKey(QXThemeCurrentThemePathKey), QXThemeRegistry::currentTheme().filename());
}

TEST_F(NavigationBarDrawingTest, ChevronsSeparatorAndModeImagesAreDrawnInTheBarsColours)
{
    const QColor red(200, 0, 0);
    const QImage back = rendered(QXNavigationBarImages::imageOfBackButtonWithColor(red), QSize(12, 15));
    const QImage forward = rendered(QXNavigationBarImages::imageOfForwardButtonWithColor(red), QSize(12, 15));
    // Inside the back chevron's lower and upper arms and its point; outside on the other side.
    EXPECT_TRUE(paintedAt(back, 7.5, 2.5));
    EXPECT_TRUE(paintedAt(back, 7.5, 12.5));
    EXPECT_TRUE(paintedAt(back, 3.5, 7.5));
    EXPECT_FALSE(paintedAt(back, 9.5, 7.5));
    EXPECT_FALSE(paintedAt(back, 1.5, 7.5));
    EXPECT_EQ(QColor::fromRgba(back.pixel(7, 12)).green(), 0);
    EXPECT_GT(QColor::fromRgba(back.pixel(7, 12)).red(), 150) << "in the given colour";
    // The forward chevron is its mirror image.
    EXPECT_TRUE(paintedAt(forward, 4.5, 2.5));
    EXPECT_TRUE(paintedAt(forward, 8.5, 7.5));
    EXPECT_FALSE(paintedAt(forward, 2.5, 7.5));

    const QImage dots = rendered(QXNavigationBarImages::imageOfSeparatorWithColor(red), QSize(7, 15));
    EXPECT_TRUE(paintedAt(dots, 3.5, 9));
    EXPECT_TRUE(paintedAt(dots, 3.5, 4));
    EXPECT_FALSE(paintedAt(dots, 3.5, 6.5)) << "two dots, apart";
    EXPECT_FALSE(paintedAt(dots, 0.5, 9));

    // The bar's buttons show these in its icon colour; the mode buttons the catalogue's mode images, lit in
    // the selected colour.
    EXPECT_EQ(rendered(bar->backButton()->image(), QSize(12, 15)), rendered(QXNavigationBarImages::imageOfBackButtonWithColor(bar->iconColor()), QSize(12, 15)));
    EXPECT_EQ(rendered(bar->modeButton(1)->image(), QSize(17, 15)), rendered(QXUITheme::imageOfOutlineModeButton10WithNavIconColor(bar->iconColor()), QSize(17, 15)));
    EXPECT_EQ(rendered(bar->modeButton(1)->alternateImage(), QSize(17, 15)),
        rendered(QXUITheme::imageOfOutlineModeButton10WithNavIconColor(bar->selectedColor()), QSize(17, 15)));
    EXPECT_EQ(rendered(bar->modeButton(2)->image(), QSize(17, 15)), rendered(QXUITheme::imageOfGridModeButton10WithNavIconColor(bar->iconColor()), QSize(17, 15)));

    // The separator dots follow the project item only while an outline is shown, in the title colour.
    EXPECT_FALSE(bar->resourceListPopUp()->showsArrows());
    bar->setShouldShowArrows(true);
    EXPECT_TRUE(bar->resourceListPopUp()->showsArrows());
    EXPECT_EQ(rendered(bar->resourceListPopUp()->arrowsImage(), QSize(7, 15)), rendered(QXNavigationBarImages::imageOfSeparatorWithColor(bar->currentTextColor()), QSize(7, 15)));
    EXPECT_EQ(bar->resourceListPopUp()->font().pointSizeF(), 11);
}
