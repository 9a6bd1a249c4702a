/*
 * Checks how the shared font and colour panels pass a change on to the rest of the program. Both
 * tests change the value through the panel's Qt dialog and then read the action log that the
 * focused view writes to. A font change reaches the view as changeFont. A colour goes to the
 * active well and on to its target, or to the view as changeColor once no well is active.
 */
#include "platform/ui/panels/ColorWell.h"
#include "platform/ui/panels/FontPanel.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/TestResponders.h"
#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QTest>

using namespace uitest;

namespace {

// A window whose focused view takes font and colour changes.
struct StyledWindow {
    // Declared before the window, so it is built first and destroyed last: the view keeps a
    // reference to it.
    ActionLog log;
    qv::Window window;
    RecordingView* view = new RecordingView(QStringLiteral("view"), log, QStringList { "changeFont", "changeColor", "wellChanged" });
    StyledWindow()
    {
        window.setContentView(view);
        window.resize(400, 300);
        showAndActivate(&window);
        window.makeFirstResponder(view);
    }
};

TEST(FontPanel, SendsChangeFontToTheMainWindowAndConvertsFonts)
{
    StyledWindow fixture;
    qv::FontPanel& panel = qv::FontPanel::shared();
    QFont body(QStringLiteral("Liberation Serif"), 12);
    body.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    // The log is checked before the dialog is touched, so the single changeFont entry further down
    // can only come from the dialog.
    panel.setPanelFont(body, false);
    EXPECT_TRUE(fixture.log.performed.isEmpty()) << "showing the selection's font is no change";
    panel.orderFront();

    panel.dialog()->setCurrentFont(QFont(QStringLiteral("Liberation Sans"), 18));
    EXPECT_EQ(fixture.log.performed, QStringList { "view:changeFont" });
    // Liberation Serif 12 goes in and Liberation Sans 18 comes out, while the 1.5 letter spacing
    // of the argument survives.
    const QFont converted = panel.convertFont(body);
    EXPECT_EQ(converted.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(converted.pointSizeF(), 18);
    EXPECT_EQ(converted.letterSpacing(), 1.5) << "what the panel does not set stays";
    panel.dialog()->hide();
}

TEST(ColorWell, AnActiveWellTakesThePanelsColoursAndOthersGoToTheChain)
{
    StyledWindow fixture;
    auto* well = new qv::ColorWell;
    auto* other = new qv::ColorWell;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Takes the view out of the window without deleting it, so that it can move into the row
    // beside the wells.
    fixture.window.takeCentralWidget();
    layout->addWidget(fixture.view);
    layout->addWidget(well);
    layout->addWidget(other);
    fixture.window.setContentView(row);
    fixture.window.makeFirstResponder(fixture.view);
    well->setColor(Qt::red);
    well->setAction(QStringLiteral("wellChanged"));
    well->setTarget(fixture.view);
    QColor heard;
    // Set after the well turned red, so a value heard later comes from the panel and not from the
    // setup.
    well->setColorChangedHandler([&heard](const QColor& color) { heard = color; });

    QTest::mouseClick(well, Qt::LeftButton);
    qv::ColorPanel& panel = qv::ColorPanel::shared();
    EXPECT_TRUE(well->isActive());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.color(), QColor(Qt::red)) << "the panel starts from the well's colour";
    renderToPNG(row, QStringLiteral("color-wells"));

    panel.dialog()->setCurrentColor(QColor(10, 120, 200));
    EXPECT_EQ(well->color(), QColor(10, 120, 200));
    EXPECT_EQ(heard, QColor(10, 120, 200));
    // The view answers changeColor too, so this exact list also shows that a colour taken by the
    // active well is not sent along the chain as well.
    EXPECT_EQ(fixture.log.performed, QStringList { "view:wellChanged" });

    // Another well takes over; clicking the active one again lets go.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(well->isActive());
    EXPECT_TRUE(other->isActive());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(panel.activeWell(), nullptr);

    // Focus is let go before the focused view is replaced, and the log is emptied so that the next
    // check sees the panel's action alone.
    fixture.window.makeFirstResponder(nullptr);
    fixture.log.performed.clear();
    fixture.window.setContentView(fixture.view = new RecordingView(QStringLiteral("view"), fixture.log, QStringList { "changeColor" }));
    fixture.window.makeFirstResponder(fixture.view);
    panel.dialog()->setCurrentColor(QColor(1, 2, 3));
    EXPECT_EQ(fixture.log.performed, QStringList { "view:changeColor" });
    panel.dialog()->hide();
}

} // namespace
