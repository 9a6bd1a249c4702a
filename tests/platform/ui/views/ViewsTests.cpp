/*
 * Exercises toolbar items, split views, named colours and off-screen rendering through their
 * public calls. Toolbar items are validated and triggered through the responder chain, starting at
 * a view that logs the actions it performs. The split view tests share a fixture with three panes
 * and scoped user defaults, so sizes can be saved and read back. Colours are compared under two
 * application palettes, and rendering is judged by counting pixels.
 */
#include "platform/ui/responder/Application.h"
#include "platform/ui/views/NamedColors.h"
#include "platform/ui/views/SplitView.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/views/ViewRendering.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/TestResponders.h"
#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace uitest;

namespace {

TEST(ToolbarItems, AreValidatedAndSendThroughTheResponderChain)
{
    ActionLog log;
    qv::Window window;
    // The view answers "toggleInspectors" alone, so one toolbar item finds a target in the chain
    // and the other does not.
    auto* view = new RecordingView(QStringLiteral("view"), log, QStringList { "toggleInspectors" });
    window.setContentView(view);
    QToolBar* toolbar = window.addToolBar(QStringLiteral("Main"));
    auto* inspectors = new qv::ToolbarItem(QStringLiteral("inspectors"), QStringLiteral("Inspectors"), QStringLiteral("toggleInspectors"), toolbar);
    auto* share = new qv::ToolbarItem(QStringLiteral("share"), QStringLiteral("Share"), QStringLiteral("share"), toolbar);
    toolbar->addAction(inspectors);
    toolbar->addAction(share);
    showAndActivate(&window);
    // The search for a target starts at the first responder, so the view has to hold that role
    // before the items are updated.
    window.makeFirstResponder(view);
    qv::Application::shared().updateWindowItems(&window);
    EXPECT_TRUE(inspectors->isEnabled());
    EXPECT_FALSE(share->isEnabled()) << "nobody answers share";

    QTest::mouseClick(toolbar->widgetForAction(inspectors), Qt::LeftButton);
    EXPECT_EQ(log.performed, QStringList { "view:toggleInspectors" });
    // The item is disabled, so the click sends nothing and the log stays at one entry.
    QTest::mouseClick(toolbar->widgetForAction(share), Qt::LeftButton);
    EXPECT_EQ(log.performed.size(), 1);
}

// The defaults scope is declared before the split view and so is destroyed after it, which keeps
// the scope in force for the view's whole life.
struct SplitFixture {
    UserDefaultsScope defaults;
    qv::SplitView split;
    SplitFixture()
    {
        split.addArrangedSubview(new QTreeWidget, 120, true); // binder
        split.addArrangedSubview(new QTextEdit, 230, false); // editor
        split.addArrangedSubview(new QLabel(QStringLiteral("Inspector")), 57, true);
        split.resize(800, 400);
        // The sizes add up to 798, which leaves 2 of the 800 pixels for the two dividers. The
        // split can therefore take them unscaled and the tests can rely on exact numbers.
        split.setSizes({ 200, 400, 198 });
        split.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&split));
    }
};

TEST(SplitView, CollapsesAndRestoresPanesThatMay)
{
    SplitFixture fixture;
    fixture.split.toggleCollapsed(0);
    EXPECT_TRUE(fixture.split.isSubviewCollapsed(0));
    // The editor takes the 200 pixels the binder gives up: 400 + 200 = 600.
    EXPECT_EQ(fixture.split.sizes()[1], 600);
    fixture.split.toggleCollapsed(0);
    EXPECT_FALSE(fixture.split.isSubviewCollapsed(0));
    EXPECT_EQ(fixture.split.sizes()[0], 200) << "the size it had";

    // The third argument given when the editor was added is false, so the request is ignored.
    fixture.split.setSubviewCollapsed(1, true);
    EXPECT_FALSE(fixture.split.isSubviewCollapsed(1)) << "the editor may not collapse";
    fixture.split.toggleCollapsed(2);
    EXPECT_TRUE(fixture.split.isSubviewCollapsed(2));
    renderToPNG(&fixture.split, QStringLiteral("split-view"));
}

TEST(SplitView, MovesDividersAndKeepsItsSizesUnderItsAutosaveName)
{
    SplitFixture fixture;
    fixture.split.setAutosaveName(QStringLiteral("Workspace"));
    fixture.split.setPositionOfDividerAtIndex(250, 0);
    EXPECT_EQ(fixture.split.positionOfDividerAtIndex(0), 250);
    const QList<int> saved = fixture.split.sizes();

    // A second split view with the same minimum sizes and total width has no sizes set by hand. If
    // it matches the first, they came from the defaults under the shared name.
    qv::SplitView restored;
    restored.addArrangedSubview(new QWidget, 120, true);
    restored.addArrangedSubview(new QWidget, 230, false);
    restored.addArrangedSubview(new QWidget, 57, true);
    restored.resize(800, 400);
    EXPECT_TRUE(restored.setAutosaveName(QStringLiteral("Workspace")));
    EXPECT_EQ(restored.sizes(), saved);
    qv::SplitView unsaved;
    // The return value tells whether sizes were stored under the name, so a name nobody saved
    // under gives false.
    EXPECT_FALSE(unsaved.setAutosaveName(QStringLiteral("Never Saved")));
}

TEST(NamedColors, FollowThePalettesLightOrDarkAppearance)
{
    // The palette belongs to the whole application, so the original is kept and put back at the
    // end. Later tests would otherwise run with the dark one.
    const QPalette original = QApplication::palette();
    EXPECT_FALSE(qv::isDarkAppearance());
    const QColor lightText = qv::namedColor(QStringLiteral("textColor"));

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    EXPECT_TRUE(qv::isDarkAppearance());
    EXPECT_NE(qv::namedColor(QStringLiteral("textColor")), lightText);
    // The limits follow from the dark palette: its text grey of 235 lies above 200 and its base
    // grey of 30 below 60.
    EXPECT_GT(qv::namedColor(QStringLiteral("textColor")).lightness(), 200);
    EXPECT_LT(qv::namedColor(QStringLiteral("controlBackgroundColor")).lightness(), 60);
    // An unknown name gives an invalid QColor rather than some default colour.
    EXPECT_FALSE(qv::namedColor(QStringLiteral("noSuchColor")).isValid());
    QApplication::setPalette(original);
}

TEST(ViewRendering, DrawsAViewThatWasNeverShown)
{
    QLabel label(QStringLiteral("Chapter One"));
    // Without this the label would not fill its own background, and the comparison with the
    // palette's window colour below would have no firm basis.
    label.setAutoFillBackground(true);
    label.resize(160, 40);
    const QImage image = qv::imageOfView(&label);
    ASSERT_EQ(image.size(), QSize(160, 40));
    // The text leaves pixels darker than the background.
    const QColor background = label.palette().color(QPalette::Window);
    // Each comparison adds 0 or 1. The margin of 60 keeps faint antialiased edges out of the
    // count, and more than 20 such pixels means that text was drawn.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += QColor(image.pixel(x, y)).lightness() < background.lightness() - 60;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(qv::imageOfView(&label, QRect(0, 0, 50, 20)).size(), QSize(50, 20));
}

} // namespace
