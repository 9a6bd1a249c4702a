// The colour-label picker: the chosen label, hovering, clicking and clearing.

#include "QVAppKit/views/colorwell/QXPaletteColorPicker.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/text/Color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An item that answers "color".
class LabelledItem : public qv::Object {
public:
    qv::RefPtr<qv::Color> color;
    // The picker's object is asked by key. Without a colour the answer is an empty value, and
    // other keys go on to the base class.
    qv::Value valueForKey(const QString& key) const override
    {
        if (key == QStringLiteral("color"))
            return color ? qv::Value(color) : qv::Value();
        return qv::Object::valueForKey(key);
    }
    QString className() const override { return QStringLiteral("LabelledItem"); }
};

// Records the colour but does not store it in the item, so what the picker shows after a click
// comes from its own state.
struct Delegate : QXPaletteColorPickerDelegate {
    QList<QColor> colors;
    void makeObjectSetColor(qv::Object*, const QColor& color) override { colors.append(color); }
};

} // namespace

TEST(QXPaletteColorPicker, ClickingALabelSendsTheThemeColourAndClickingItAgainClearsIt)
{
    auto item = qv::make<LabelledItem>();
    auto picker = QXPaletteColorPicker::create();
    Delegate delegate;
    picker->setObject(item);
    picker->setDelegate(&delegate);
    // The item's colour is read when the view is about to appear, so object and delegate are set
    // before. The item has none yet: tag 0, no badge on the seven labels.
    picker->viewWillAppear();
    EXPECT_EQ(picker->selectedTag(), 0);
    for (int tag = 1; tag <= 7; ++tag)
        EXPECT_EQ(picker->badgeForTag(tag), QXPaletteColorPicker::NoBadge);

    QTest::mouseClick(picker->buttonForTag(1), Qt::LeftButton);
    EXPECT_EQ(delegate.colors, QList<QColor> { QXThemeRegistry::currentTheme().redColor() });
    EXPECT_EQ(picker->badgeForTag(1), QXPaletteColorPicker::DotBadge);
    QTest::mouseClick(picker->buttonForTag(1), Qt::LeftButton);
    // Clearing is a message of its own, an invalid QColor, so the list grows to two; the ASSERT
    // guards last().
    ASSERT_EQ(delegate.colors.size(), 2);
    EXPECT_FALSE(delegate.colors.last().isValid()) << "the second click clears the label";
    EXPECT_EQ(picker->badgeForTag(1), QXPaletteColorPicker::NoBadge);

    // Changing the item alone does not tell the picker; viewWillAppear has to run again to find
    // that the theme's blue is tag 5.
    item->color = qv::Color::colorWithQColor(QXThemeRegistry::currentTheme().blueColor());
    picker->viewWillAppear();
    EXPECT_EQ(picker->selectedTag(), 5);
    EXPECT_EQ(picker->badgeForTag(5), QXPaletteColorPicker::DotBadge);
    // A colour equal to none of the labels must drop the earlier choice, not leave tag 5 selected.
    item->color = qv::Color::colorWithQColor(QColor(1, 2, 3));
    picker->viewWillAppear();
    EXPECT_EQ(picker->selectedTag(), 0) << "a colour that is no label";
}

TEST(QXPaletteColorPicker, HoveringGrowsTheButtonWithADotOrACrossOnTheChosenOne)
{
    auto picker = QXPaletteColorPicker::create();
    picker->setSelectedTag(3);
    static_cast<void>(picker->view());
    picker->pointerEntered(3);
    // A hovered button grows from 16 to 20. On the chosen label the badge turns into a cross, as a
    // click there would clear it; on another one a dot shows what a click would choose.
    EXPECT_EQ(picker->diameterForTag(3), 20);
    EXPECT_EQ(picker->badgeForTag(3), QXPaletteColorPicker::CrossBadge);
    picker->pointerEntered(4);
    EXPECT_EQ(picker->badgeForTag(4), QXPaletteColorPicker::DotBadge);
    picker->pointerExited(4);
    picker->pointerExited(3);
    // Leaving takes back the size and the preview dot, but the chosen label 3 goes from cross to
    // dot, not to nothing.
    EXPECT_EQ(picker->diameterForTag(4), 16);
    EXPECT_EQ(picker->badgeForTag(4), QXPaletteColorPicker::NoBadge);
    EXPECT_EQ(picker->badgeForTag(3), QXPaletteColorPicker::DotBadge);
}

TEST(QXPaletteColorPicker, ButtonImagesAreATranslucentCircleWithAWhiteBadge)
{
    const QImage dot = QXPaletteColorPicker::circleImageWithColor(Qt::red, 16, QXPaletteColorPicker::DotBadge);
    EXPECT_EQ(dot.size(), QSize(16, 16));
    // The corner of the 16 by 16 square lies outside the circle and stays transparent; the centre
    // is on the white dot, and (4, 8) is inside the circle but beside the dot.
    EXPECT_EQ(qAlpha(dot.pixel(0, 0)), 0);
    EXPECT_EQ(dot.pixelColor(8, 8), QColor(Qt::white));
    const QColor body = dot.pixelColor(4, 8);
    EXPECT_NEAR(body.alphaF(), 0.78, 0.02);
    // The last argument is the scale: 20 at 2.0 gives an image of 40 by 40 pixels.
    const QImage cross = QXPaletteColorPicker::circleImageWithColor(Qt::red, 20, QXPaletteColorPicker::CrossBadge, 2.0);
    EXPECT_EQ(cross.size(), QSize(40, 40));
    // Source-atop: white where the circle is, keeping the circle's alpha.
    EXPECT_EQ(cross.pixelColor(20, 20).rgb(), QColor(Qt::white).rgb());
    // Eight pixels straight above the centre: the diagonal arms of a cross miss this point, the
    // upright arm of a plus would cover it.
    EXPECT_NE(cross.pixelColor(20, 12).rgb(), QColor(Qt::white).rgb()) << "a cross, not a plus";
}
