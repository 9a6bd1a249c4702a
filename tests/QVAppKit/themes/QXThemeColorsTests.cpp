// The fixed chrome colours of a theme, the colour labels and the interface's fixed colours.

#include "ThemeTestSupport.h"

#include "QVAppKit/views/themes/QXUITheme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ThemeTesting;

// Compares the colours and gradients of a theme with exact values, and draws gradients into a
// small image to see which way they run. Most tests ask a theme object, while the fixed interface
// colours come from static accessors that need none. Appearance and stored defaults are changed on
// a live theme between reads, so a getter that kept its first answer would fail. The test that
// swaps the shared user defaults has to put the former ones back.
TEST(QXThemeColors, LabelTagsMapToTheirColoursBothWays)
{
    auto theme = QXTheme::create();
    const QList<QColor> expected { QColor(250, 192, 187), QColor(247, 222, 186), QColor(245, 239, 184), QColor(208, 222, 166),
        QColor(191, 220, 255), QColor(216, 195, 224), QColor(217, 217, 217) };
    const QList<QColor> readers { theme->redColor(), theme->orangeColor(), theme->yellowColor(), theme->greenColor(), theme->blueColor(),
        theme->purpleColor(), theme->grayColor() };
    // Tags count from 1 and the lists from 0, hence tag - 1: tag 1 is the first entry, red, and
    // tag 7 the last, gray.
    for (qint64 tag = 1; tag <= 7; ++tag) {
        EXPECT_EQ(theme->themeColorForTag(tag), expected[tag - 1]) << tag;
        EXPECT_EQ(readers[tag - 1], expected[tag - 1]) << tag;
        EXPECT_EQ(theme->tagForThemeColor(expected[tag - 1]), tag);
        EXPECT_TRUE(QXTheme::systemColorForTag(tag).isValid());
        EXPECT_EQ(theme->tagForThemeColor(QXTheme::systemColorForTag(tag)), 0) << "a system colour is no theme label";
    }
    // The lookup must also accept a label colour built from float components, as here 250/255,
    // 192/255 and 187/255 for tag 1.
    EXPECT_EQ(theme->tagForThemeColor(QColor::fromRgbF(250 / 255.0f, 192 / 255.0f, 187 / 255.0f)), 1);
    // 0 and 8 lie just outside the range 1 to 7. Both lookups answer them with an invalid colour,
    // and an invalid colour in turn maps back to tag 0.
    for (qint64 outside : { 0, 8, -1 }) {
        EXPECT_FALSE(theme->themeColorForTag(outside).isValid());
        EXPECT_FALSE(QXTheme::systemColorForTag(outside).isValid());
    }
    EXPECT_EQ(theme->tagForThemeColor(QColor()), 0);
}

TEST(QXThemeColors, ChromeColoursAreFixedAndFollowDarkMode)
{
    ThemeFolder folder;
    DesktopAppearance desktop(false);
    auto theme = folder.newTheme();
    EXPECT_EQ(theme->statusBorderColor(), QColor(165, 165, 165));
    EXPECT_EQ(theme->splitterBorderColor(), theme->statusBorderColor());
    EXPECT_EQ(theme->commentHighlightColor(), QColor(255, 245, 178));
    EXPECT_EQ(theme->padBackgroundColor(), QColor(254, 249, 198));
    EXPECT_EQ(theme->projectViewFooterBorderColor(), QColor(168, 178, 190));
    EXPECT_EQ(theme->headerBarBorderColor(), QColor(0xd5, 0xd5, 0xd5));
    EXPECT_EQ(theme->headerBarGradient(), QXThemeGradient(Qt::white, Qt::white));
    EXPECT_EQ(theme->statusBarGradient(), theme->headerBarGradient());
    EXPECT_EQ(theme->inspectorPaneHeaderBackgroundColor(), QColor::fromRgbF(0.969f, 0.969f, 0.969f));
    EXPECT_FALSE(theme->inspectorPaneHeaderGradient().isNull());
    EXPECT_EQ(theme->headerBarButtonColor(), QXUITheme::navButtonColor9());
    const QXThemeGradient comment = theme->commentGradient();
    ASSERT_EQ(comment.stops.size(), 4);
    EXPECT_EQ(comment.stops[1], QGradientStop(0.25, QColor(244, 225, 131)));
    EXPECT_EQ(comment.stops[3], QGradientStop(1.0, QColor(253, 211, 102)));

    // The same object is asked again after the switch, so its colours have to follow the
    // appearance of the moment. The light header gradient is the exception and stays white in dark
    // mode.
    theme->setAppAppearance(QXTheme::AppearanceDark);
    EXPECT_TRUE(theme->inspectorPaneHeaderGradient().isNull());
    EXPECT_EQ(theme->headerBarGradient(), QXThemeGradient(QColor(90, 90, 90), QColor(90, 90, 90)));
    EXPECT_EQ(theme->lightHeaderBarGradient(), QXThemeGradient(Qt::white, Qt::white));
    EXPECT_EQ(theme->headerBarButtonColor(), QColor(Qt::white));
    EXPECT_EQ(theme->headerBarActiveBorderColor(), theme->headerBarBorderColor());
    // The dark border is pinned only as different from the light grey, not to a value.
    EXPECT_NE(theme->headerBarBorderColor(), QColor(0xd5, 0xd5, 0xd5));
}

TEST(QXThemeColors, TheActiveSplitHighlightIsTheStoredColourStringElseWhite)
{
    QTemporaryDir scratch;
    auto defaults = qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("defaults")));
    // The reference keeps the former defaults at hand while the scratch ones are installed, so
    // that the last line can restore them for later tests.
    qv::RefPtr<qv::UserDefaults> previous(qv::UserDefaults::standardUserDefaults());
    qv::UserDefaults::setStandardUserDefaults(defaults);
    auto theme = QXTheme::create();
    struct Case {
        const char* stored;
        QColor expected;
    };
    for (const Case& c : { Case { "#336699", QColor(0x33, 0x66, 0x99) }, Case { "not a colour", Qt::white }, Case { "", Qt::white } }) {
        // setObject takes the value first and the key second. One theme serves the three cases, so
        // the highlight must be read from the defaults on every call.
        defaults->setObject(QString::fromLatin1(c.stored), QXThemeActiveSplitViewHighlightColorKey);
        EXPECT_EQ(theme->activeSplitViewHighlightColor(), c.expected) << c.stored;
    }
    qv::UserDefaults::setStandardUserDefaults(previous);
}

TEST(QXUITheme, FixedColoursAreSharedAndExact)
{
    // Addresses are compared, not values: both calls must return a reference to one shared object.
    EXPECT_EQ(&QXUITheme::statusBarStart(), &QXUITheme::statusBarStart());
    EXPECT_EQ(&QXUITheme::statusBarGradient(), &QXUITheme::statusBarGradient());
    // The hue has a wider tolerance because at a saturation of 0.05 the red, green and blue parts
    // lie close together, and small rounding in them shifts the hue noticeably.
    EXPECT_NEAR(QXUITheme::statusBarEnd().hsvHueF(), 0.59, 0.005);
    EXPECT_NEAR(QXUITheme::statusBarEnd().hsvSaturationF(), 0.05, 0.001);
    EXPECT_NEAR(QXUITheme::statusBarEnd().valueF(), 0.8, 0.0001);
    // A hue of 0.59 is about 212 degrees, where blue is the largest part. Blue therefore equals
    // the value, 0.8.
    EXPECT_NEAR(QXUITheme::statusBarEnd().blueF(), 0.8, 0.0001);
    EXPECT_NEAR(QXUITheme::navButtonColor9().redF(), 0.235, 0.0001);
    EXPECT_NEAR(QXUITheme::navSelectionColor10().greenF(), 0.404, 0.0001);
    EXPECT_TRUE(QXUITheme::statusBarGradientDisabled().isUniform());
    EXPECT_NEAR(QXUITheme::statusBarGradientDisabledColor().redF(), 0.921, 0.0001);
    EXPECT_EQ(QXUITheme::statusBarGradient10().endColor(), QColor(Qt::white));
    EXPECT_EQ(QXUITheme::statusBarGradient().startColor(), QXUITheme::statusBarStart());
}

TEST(QXThemeGradient, AnAngleOf270RunsFromTheTopDownAnd0FromTheLeft)
{
    const QXThemeGradient gradient(Qt::black, Qt::white);
    struct Case {
        double angle;
        QPoint dark, light;
    };
    // -90 is the same direction as 270, and 90 runs the opposite way, from the bottom up. The
    // points name the pixels expected at the black and the white end.
    for (const Case& c : { Case { 270, { 5, 0 }, { 5, 19 } }, Case { -90, { 5, 0 }, { 5, 19 } }, Case { 0, { 0, 10 }, { 19, 10 } },
             Case { 90, { 5, 19 }, { 5, 0 } } }) {
        QImage image(20, 20, QImage::Format_RGB32);
        QPainter painter(&image);
        gradient.drawInRect(painter, QRectF(0, 0, 20, 20), c.angle);
        painter.end();
        // An end pixel's centre lies 0.5/20 into the gradient, which gives a grey near 6 or 249
        // and not pure black or white. The limits 30 and 225 leave room for that.
        EXPECT_LT(qGray(image.pixel(c.dark)), 30) << c.angle;
        EXPECT_GT(qGray(image.pixel(c.light)), 225) << c.angle;
    }
}
