// Themed bar buttons and the inspector pane header and body.

#include "QVAppKit/views/themes/views/QXInspectorPane.h"
#include "QVAppKit/views/themes/views/QXThemedButton.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Tests themed buttons by rendering them over white and the inspector pane parts by their state.
// Borders, icons and gradients are read as single pixels, with solid-coloured icons showing which
// image was drawn. The menu button needs a timer queued before the press, since the press returns
// after the menu has closed. The pane header is followed through press and release to see when its
// label changes, and it hands the actual collapsing to a handler supplied by its user.
QImage paintButton(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QIcon solidIcon(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

TEST(QXThemedButton, TheBorderMaskInsetsTheDrawingRectangleAndDrawsItsEdges)
{
    QXThemedButton button;
    button.resize(30, 20);
    EXPECT_EQ(button.drawingRectForBounds(button.rect()), button.rect()) << "a button made in code has no border";
    button.setThemedDefaults();
    EXPECT_EQ(button.borderMask(), 15u);
    EXPECT_EQ(button.borderColor(), QXThemeRegistry::currentTheme().statusBorderColor());
    // One point goes on every side: 30 - 2 = 28 wide and 20 - 2 = 18 high, starting at (1, 1).
    EXPECT_EQ(button.drawingRectForBounds(button.rect()), QRect(1, 1, 28, 18));
    const QImage bordered = paintButton(button);
    // The midpoints of the top, left, bottom and right edges.
    for (const QPoint& edge : { QPoint(15, 0), QPoint(0, 10), QPoint(15, 19), QPoint(29, 10) })
        EXPECT_EQ(bordered.pixelColor(edge), button.borderColor()) << edge.x() << "," << edge.y();
    button.setBorderMask(8);
    // Bit 8 is the right edge alone, so the width shrinks to 29 while the origin and height stay.
    EXPECT_EQ(button.drawingRectForBounds(button.rect()), QRect(0, 0, 29, 20));
    EXPECT_EQ(paintButton(button).pixelColor(15, 0), QColor(Qt::white));
}

TEST(QXThemedButton, APressedButtonShowsItsAlternateImageDarkenedAndAnOnToggleItsGradient)
{
    QXThemedButton button;
    button.resize(24, 24);
    button.setIconSize(QSize(16, 16));
    button.setIcon(solidIcon(Qt::red));
    button.setAlternateIcon(solidIcon(Qt::blue));
    EXPECT_EQ(paintButton(button).pixelColor(12, 12), QColor(Qt::red));
    button.setDown(true);
    const QColor pressed = paintButton(button).pixelColor(12, 12);
    EXPECT_EQ(pressed.red(), 0);
    // Black at 45 % leaves 55 % of the blue: 255 * 0.55 = 140.25, with 2 levels of tolerance for
    // rounding.
    EXPECT_NEAR(pressed.blue(), 255 * 0.55, 2) << "blue under black at 45 %";

    QXThemedButton toggle;
    toggle.resize(24, 24);
    toggle.setCheckable(true);
    // Equal start and end colours make the gradient flat, so one pixel is enough to recognise it.
    toggle.setBackgroundGradient(QXThemeGradient(Qt::green, Qt::green));
    EXPECT_EQ(paintButton(toggle).pixelColor(2, 2), QColor(Qt::white));
    toggle.setChecked(true);
    EXPECT_EQ(paintButton(toggle).pixelColor(2, 2), QColor(Qt::green));
}

TEST(QXThemedActionButton, ADisabledButtonOrOneWithoutMenuOpensNothing)
{
    QXThemedActionButton button;
    button.resize(30, 20);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isDown());
    // Each press is paired with a release so that no button state carries over into the next step.
    QTest::mouseRelease(&button, Qt::LeftButton);

    QMenu menu;
    menu.addAction(QStringLiteral("Rename"));
    button.setMenu(&menu);
    button.setEnabled(false);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::mouseRelease(&button, Qt::LeftButton);
    button.setEnabled(true);
    bool shownDown = false;
    QPoint shownAt;
    // The callback runs in the menu's own event loop, during the press. It records the button's
    // state and then closes the menu; without that the press would keep waiting.
    QTimer::singleShot(0, &menu, [&] {
        shownDown = button.isDown();
        shownAt = menu.pos();
        menu.close();
    });
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(shownDown) << "highlighted while the menu is open";
    EXPECT_FALSE(button.isDown());
    // The menu opens 3 points below the 20-point-high button: 20 + 3 = 23.
    EXPECT_EQ(button.menuPosition(), button.mapToGlobal(QPoint(0, 23)));
}

TEST(QXInspectorPaneHeader, ShowsHideOrShowOnHoverAndTogglesOnAPress)
{
    QXInspectorPaneHeader header(200);
    EXPECT_EQ(header.height(), 25);
    header.setTitle(QStringLiteral("Synopsis"));
    EXPECT_EQ(header.title(), QStringLiteral("Synopsis"));
    EXPECT_EQ(header.showHideButton()->text(), QStringLiteral("Hide"));
    // isHidden() reads the button's own state; isVisible() would be false anyway, as the header is
    // not shown.
    EXPECT_TRUE(header.showHideButton()->isHidden());
    // Taken while the label reads "Hide", to compare with the width under "Show".
    const int width = header.showHideButton()->width();
    header.setCollapsed(true);
    EXPECT_EQ(header.showHideButton()->text(), QStringLiteral("Show")) << "set by program: at once";
    EXPECT_EQ(header.showHideButton()->width(), width) << "the label does not jump";
    // QRect::right() is the last point inside, hence the extra 1: a 5-point margin in a width of
    // 200 gives 194.
    EXPECT_EQ(header.showHideButton()->geometry().right(), 200 - 5 - 1);

    QString labelDuringToggle;
    // The handler runs within the press. It notes the label first and then flips the state, so
    // both the old label and its delayed update can be checked.
    header.setToggleHandler([&] {
        labelDuringToggle = header.showHideButton()->text();
        header.setCollapsed(!header.collapsed());
    });
    QTest::mousePress(&header, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    EXPECT_EQ(labelDuringToggle, QStringLiteral("Show")) << "the old state while pressed";
    EXPECT_EQ(header.showHideButton()->text(), QStringLiteral("Show")) << "a press in progress keeps the label";
    EXPECT_TRUE(header.mousePressed());
    QTest::mouseRelease(&header, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    // The header was collapsed and the handler expanded it; the release is what brings the label
    // into line.
    EXPECT_EQ(header.showHideButton()->text(), QStringLiteral("Hide"));
    EXPECT_FALSE(header.mousePressed());
}

TEST(QXInspectorPaneHeader, InDarkModeTheHeaderDrawsNoBackground)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    // The current theme is shared by the whole program, so its appearance is saved here and put
    // back before the checks.
    const qint64 previous = theme.appAppearance();
    theme.setAppAppearance(QXTheme::AppearanceDark);
    QXInspectorPaneHeader dark(120);
    theme.setAppAppearance(QXTheme::AppearanceLight);
    QXInspectorPaneHeader light(120);
    theme.setAppAppearance(previous);
    // Both headers are read after the theme was restored and still differ in label colour, so each
    // keeps the appearance it was made under.
    EXPECT_EQ(dark.backgroundColor().alpha(), 0);
    EXPECT_EQ(light.backgroundColor(), theme.inspectorPaneHeaderBackgroundColor());
    EXPECT_NE(dark.buttonLabelColor(false), light.buttonLabelColor(false));
}

TEST(QXInspectorPaneBody, RemembersTheHeightItWasMadeWith)
{
    QXInspectorPaneBody body(QSize(200, 100));
    // A height of 0 stands for a collapsed body; the 100 from construction must survive it for
    // expanding again.
    body.resize(200, 0);
    EXPECT_EQ(body.expandedHeight(), 100);
}
