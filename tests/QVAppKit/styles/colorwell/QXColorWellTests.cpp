/*
 * Drives a colour well and its swatch picker with real mouse clicks, then checks the picker's
 * colour arithmetic without a window. Each well test builds a fixture whose openPicker clicks the
 * well, waits for the popover and hands back the picker inside it. A swatch or the default button
 * sends its colour to the well's delegate and closes the popover, while a colour from the shared
 * colour panel reaches only the well. The delegate must be attached before the click that is to be
 * recorded, and detached before the fixture's members go.
 */
#include "QVAppKit/views/colorwell/QXColorWell.h"

#include "QVAppKit/views/themes/QXThemedColorPicker.h"
#include "platform/ui/panels/FontPanel.h"
#include "platform/ui/popover/Popover.h"

#include "../editor/StyleEditorTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Logs each colour it is sent and gives the latest back through color(), so a test can check both
// how often it was told and with what.
struct RecordingWellDelegate : QXColorWellDelegate {
    qv::RefPtr<qv::Color> current;
    QList<qv::Ref<qv::Color>> received;
    qv::RefPtr<qv::Color> color() const override { return current; }
    void setColor(const qv::Ref<qv::Color>& color) override
    {
        received.append(color);
        current = color;
    }
};

// A window with a colour well and a label beside it to click outside the popover.
struct ColorWellFixture {
    QWidget window;
    QXColorWell* well = new QXColorWell;
    QLabel* elsewhere = new QLabel(QStringLiteral("Elsewhere"));
    RecordingWellDelegate delegate;

    ColorWellFixture()
    {
        // The layout belongs to the window and reparents both widgets to it, so the window deletes
        // them and the raw pointers need no cleanup.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(well, 0, Qt::AlignLeft);
        // The stretch of 1 gives the label the height that is left, a wide target for the click
        // outside the popover.
        layout->addWidget(elsewhere, 1);
        window.setGeometry(200, 200, 420, 360);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A known start: the test that clicks outside expects white to be still there afterwards.
        well->setColor(Qt::white);
    }
    // Members go in reverse order, the delegate before the window that owns the well, so the well
    // must let go of its delegate first.
    ~ColorWellFixture() { well->setDelegate(nullptr); }

    QXThemedColorPicker& openPicker()
    {
        QTest::mouseClick(well, Qt::LeftButton);
        qv::Popover* popover = well->popover();
        // The pointer is checked before its window is waited for; throwing ends the test here
        // instead of going on without a picker.
        if (!popover || !QTest::qWaitForWindowExposed(popover->window()))
            throw std::runtime_error("the picker did not open");
        return *dynamic_cast<QXThemedColorPicker*>(popover->contentViewController());
    }
};

TEST(QXColorWell, AClickOpensThePickerBelowTheWellInsteadOfTheColourPanel)
{
    ColorWellFixture fixture;
    QXThemedColorPicker& picker = fixture.openPicker();
    EXPECT_FALSE(fixture.well->isActive()) << "the colour panel stays closed";
    EXPECT_EQ(picker.colorWell(), fixture.well);
    qv::Popover* popover = fixture.well->popover();
    EXPECT_EQ(popover->behavior(), qv::PopoverBehavior::Transient);
    EXPECT_EQ(popover->shownEdge(), qv::RectEdge::MaxY);
    // The point (0, height) is the first row under the well, in screen coordinates; the popover
    // may start there or lower, not over the well.
    EXPECT_GE(popover->window()->geometry().top(), fixture.well->mapToGlobal(QPoint(0, fixture.well->height())).y());
    // Six swatches for a base colour leave room for the colour itself and its five variations: 60
    // with the ten base colours.
    EXPECT_EQ(picker.swatches().size(), QXThemedColorPicker::systemColors().size() * 6);
    renderStyleEditorPicture(popover->window(), QStringLiteral("themed-color-picker"));
}

TEST(QXColorWell, ASwatchSetsTheWellsColourTellsTheDelegateAndCloses)
{
    ColorWellFixture fixture;
    fixture.well->setDelegate(&fixture.delegate);
    QXThemedColorPicker& picker = fixture.openPicker();
    QAbstractButton* swatch = picker.swatches().at(3);
    // Read before the click, which closes the picker. The comparisons use rgb(), so alpha and the
    // colour's internal format do not count.
    const QColor chosen = swatch->property("swatchColor").value<QColor>();
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(fixture.well->color().rgb(), chosen.rgb());
    // An ASSERT, because first() on the next line must not run on an empty list.
    ASSERT_EQ(fixture.delegate.received.size(), 1);
    EXPECT_EQ(fixture.delegate.received.first()->toQColor().rgb(), chosen.rgb());
    EXPECT_FALSE(fixture.well->popover()->isShown());
}

TEST(QXColorWell, WithoutADelegateASwatchOnlyChangesTheWell)
{
    ColorWellFixture fixture;
    QXThemedColorPicker& picker = fixture.openPicker();
    QAbstractButton* swatch = picker.swatches().last();
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(fixture.well->color().rgb(), swatch->property("swatchColor").value<QColor>().rgb());
    EXPECT_TRUE(fixture.delegate.received.isEmpty());
}

TEST(QXColorWell, TheDefaultColourIsTheDesktopsTextColour)
{
    ColorWellFixture fixture;
    fixture.well->setDelegate(&fixture.delegate);
    QXThemedColorPicker& picker = fixture.openPicker();
    QTest::mouseClick(picker.defaultColorButton(), Qt::LeftButton);
    ASSERT_EQ(fixture.delegate.received.size(), 1);
    // Compared by content with isEqual, since the delegate may be given another object than the
    // one textColor() returns here.
    EXPECT_TRUE(fixture.delegate.received.first()->isEqual(*qv::Color::textColor()));
    EXPECT_FALSE(fixture.well->popover()->isShown());
}

TEST(QXColorWell, ShowColorsConnectsTheColourPanelAndAClickOnTheWellDisconnectsIt)
{
    ColorWellFixture fixture;
    fixture.well->setDelegate(&fixture.delegate);
    QXThemedColorPicker& picker = fixture.openPicker();
    QTest::mouseClick(picker.showColorsButton(), Qt::LeftButton);
    EXPECT_TRUE(fixture.well->isActive());
    EXPECT_FALSE(fixture.well->popover()->isShown());
    // Opening the panel chooses no colour yet, so the delegate has heard nothing.
    EXPECT_TRUE(fixture.delegate.received.isEmpty());

    // A colour from the panel reaches the well as in any well, not the delegate.
    qv::ColorPanel::shared().dialog()->setCurrentColor(QColor(0x12, 0x34, 0x56)); // as the user picks it
    EXPECT_EQ(fixture.well->color().rgb(), QColor(0x12, 0x34, 0x56).rgb());
    EXPECT_TRUE(fixture.delegate.received.isEmpty());

    // The well is still active from the panel, so this click has two effects: it deactivates the
    // well and opens the popover again.
    fixture.openPicker();
    EXPECT_FALSE(fixture.well->isActive()) << "the click disconnected the panel first";
    // The panel is shared, so it would stay open into the tests that follow.
    qv::ColorPanel::shared().dialog()->close();
}

TEST(QXColorWell, AClickOutsideClosesThePickerAndChangesNothing)
{
    ColorWellFixture fixture;
    fixture.well->setDelegate(&fixture.delegate);
    fixture.openPicker();
    QTest::mouseClick(fixture.elsewhere, Qt::LeftButton);
    EXPECT_FALSE(fixture.well->popover()->isShown());
    EXPECT_EQ(fixture.well->color(), QColor(Qt::white));
    EXPECT_TRUE(fixture.delegate.received.isEmpty());
}

TEST(QXThemedColorPicker, VariationsRunFromLighterToDarkerAroundTheBaseColour)
{
    const QList<QColor> bases = QXThemedColorPicker::systemColors();
    ASSERT_EQ(bases.size(), 10);
    EXPECT_EQ(bases[0], QColor(Qt::white));
    EXPECT_EQ(bases[1], QColor(Qt::black));
    for (const QColor& base : bases) {
        const QList<QColor> variations = QXThemedColorPicker::variationsOfColor(base);
        ASSERT_EQ(variations.size(), 5);
        // Starts at 1 because each variation is compared with the one before it; the lightness
        // must fall strictly, with no two equal.
        for (qsizetype index = 1; index < variations.size(); ++index)
            EXPECT_LT(variations[index].lightnessF(), variations[index - 1].lightnessF()) << base.name().toStdString() << " at " << index;
    }
    // White cannot get lighter nor black darker, so their rows start elsewhere: white's just under
    // itself at 0.95, black's halfway up at 0.5.
    EXPECT_NEAR(QXThemedColorPicker::variationsOfColor(Qt::white).first().lightnessF(), 0.95, 0.005);
    EXPECT_NEAR(QXThemedColorPicker::variationsOfColor(Qt::black).first().lightnessF(), 0.5, 0.005);
    const QColor middle = QColor::fromHslF(0.6f, 0.7f, 0.5f);
    // From lightness 0.5 the first three go 80, 60 and 40 percent of the way to white (0.5 + 0.5 *
    // 0.8 = 0.9), the last two lose 25 and 50 percent (0.5 * 0.75 = 0.375).
    const QList<double> expected { 0.9, 0.8, 0.7, 0.375, 0.25 };
    for (int row = 0; row < 5; ++row) {
        const QColor varied = QXThemedColorPicker::colorForColorAdjustedByPercent(middle, QXThemedColorPicker::variationSteps(2)[row]);
        EXPECT_NEAR(varied.lightnessF(), expected[row], 0.005) << row;
        EXPECT_NEAR(varied.hslHueF(), 0.6, 0.01) << "the hue stays";
    }
}

} // namespace
