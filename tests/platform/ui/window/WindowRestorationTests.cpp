// What a window controller encodes of its window comes back on the next launch.

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/SplitView.h"
#include "platform/ui/views/TabView.h"
#include "platform/ui/views/Toolbar.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowController.h"
#include "platform/ui/window/WindowRestoration.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace uitest;

namespace {

// "c" is allowed but not among the defaults, so a toolbar that shows it must have got its items
// from somewhere other than the defaults.
class PlainToolbarDelegate : public qv::ToolbarDelegate {
public:
    qv::ToolbarItem* toolbarItemForItemIdentifier(qv::Toolbar&, const QString& identifier, bool) override
    {
        return new qv::ToolbarItem(identifier, identifier.toUpper(), identifier);
    }
    QStringList toolbarAllowedItemIdentifiers(qv::Toolbar&) override { return { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }; }
    QStringList toolbarDefaultItemIdentifiers(qv::Toolbar&) override { return { QStringLiteral("a"), QStringLiteral("b") }; }
};

// A project-like window: a three-pane split, a tab view, a toolbar, and a key of its own ("zoom").
class ProjectWindowController : public qv::WindowController {
public:
    PlainToolbarDelegate toolbarDelegate;
    // The split and tab pointers stay null until loadWindow() has run. They then point at views
    // inside the window's content view, which the tests use directly.
    qv::SplitView* split { nullptr };
    qv::TabView* tabs { nullptr };
    double zoom { 1.0 };

    // The base class writes the window's share of the state first, and the subclass adds its own
    // key to the same dictionary. restoreState() follows the same order.
    void encodeRestorableState(qv::ValueDictionary& state) override
    {
        WindowController::encodeRestorableState(state);
        state.insert(QStringLiteral("zoom"), zoom);
    }
    void restoreState(const qv::ValueDictionary& state) override
    {
        WindowController::restoreState(state);
        // State without this key leaves the zoom as it was, so an older or partial dictionary does
        // not reset it to 0.
        if (state.contains(QStringLiteral("zoom")))
            zoom = state.value(QStringLiteral("zoom")).toDouble();
    }

protected:
    // The object names matter: saved split sizes and selected tabs are filed under "main" and
    // "inspector", so a rebuilt window must use the same names to find them. The frame set at the
    // end is what a window keeps when no usable frame was saved.
    qv::Window* loadWindow() override
    {
        auto* window = new qv::Window;
        split = new qv::SplitView;
        split->setObjectName(QStringLiteral("main"));
        split->addArrangedSubview(new QLabel(QStringLiteral("Binder")), 60, true);
        split->addArrangedSubview(new QLabel(QStringLiteral("Editor")), 100);
        tabs = new qv::TabView;
        tabs->setObjectName(QStringLiteral("inspector"));
        tabs->addTabViewItem(QStringLiteral("notes"), QStringLiteral("Notes"), new QLabel(QStringLiteral("Notes")));
        tabs->addTabViewItem(QStringLiteral("meta"), QStringLiteral("Metadata"), new QLabel(QStringLiteral("Metadata")));
        split->addArrangedSubview(tabs, 80, true);
        window->setContentView(split);
        auto* toolbar = new qv::Toolbar(QStringLiteral("project"));
        toolbar->setDelegate(&toolbarDelegate);
        window->setToolbar(toolbar);
        window->setFrame(QRectF(40, 50, 700, 420));
        return window;
    }
};

// Each call gives a new controller the same identifier, so a later one finds the state an earlier
// one saved.
qv::Ref<ProjectWindowController> makeProjectWindow()
{
    qv::Ref<ProjectWindowController> controller = qv::make<ProjectWindowController>();
    controller->setRestorationIdentifier(QStringLiteral("project-1"));
    return controller;
}

TEST(WindowRestoration, TheNextLaunchReopensTheWindowWithItsSplitsTabsToolbarAndOwnKeys)
{
    // Keeps the saved windows within this test, so leftovers from others do not show up in the
    // list to restore.
    UserDefaultsScope defaults;
    QList<int> savedSizes;
    {
        qv::Ref<ProjectWindowController> controller = makeProjectWindow();
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        // The three sizes add up to 680, not the split's width, so they get scaled. The result is
        // read back and used as the expectation instead of the numbers given.
        controller->split->setSizes({ 150, 350, 180 }); // the split scales them to its width
        savedSizes = controller->split->sizes();
        controller->tabs->selectTabViewItemWithIdentifier(QStringLiteral("meta"));
        // Differs from the default "a", "b" in both content and order, so a match after reopening
        // cannot come from the defaults.
        controller->window()->toolbar()->setItemIdentifiers({ QStringLiteral("c"), QStringLiteral("a") });
        controller->window()->setFrame(QRectF(60, 70, 700, 420));
        controller->zoom = 1.5;
        // Saving has to come after the changes and while the controller is still alive. The block
        // then ends and drops this reference, so the reopened window is built from the saved
        // state.
        qv::WindowRestoration::saveOpenWindows();
    }
    EXPECT_EQ(qv::WindowRestoration::windowsToRestore(), QStringList { QStringLiteral("project-1") });

    QStringList asked;
    // Restoring calls this factory with each saved identifier. It only has to return a fresh
    // controller; the saved state is applied to it afterwards.
    const QList<qv::Ref<qv::WindowController>> reopened = qv::WindowRestoration::restoreWindows([&asked](const QString& identifier) -> qv::RefPtr<qv::WindowController> {
        asked << identifier;
        return makeProjectWindow();
    });
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(asked, QStringList { QStringLiteral("project-1") });
    // The cast holds because the factory above makes no other kind of controller.
    auto& controller = static_cast<ProjectWindowController&>(*reopened.first());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    EXPECT_EQ(controller.split->sizes(), savedSizes);
    EXPECT_EQ(controller.tabs->selectedIdentifier(), QStringLiteral("meta"));
    EXPECT_EQ(controller.window()->toolbar()->itemIdentifiers(), (QStringList { QStringLiteral("c"), QStringLiteral("a") }));
    // Only the origin was changed, from (40, 50) to (60, 70), so it tells a restored frame from
    // the one loadWindow() sets.
    EXPECT_EQ(controller.window()->frame().topLeft(), QPointF(60, 70));
    EXPECT_DOUBLE_EQ(controller.zoom, 1.5);
    renderToPNG(controller.window(), QStringLiteral("restored-project-window"));
}

TEST(WindowRestoration, FullScreenComesBackAndAClosedWindowKeepsItsState)
{
    UserDefaultsScope defaults;
    {
        qv::Ref<ProjectWindowController> controller = makeProjectWindow();
        controller->showWindow();
        controller->window()->toggleFullScreen();
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller->window()->isInFullScreen(); }, 2000));
        // Nothing here calls saveOpenWindows(), so the state read below was written by closing,
        // while the window was still in full screen.
        controller->window()->performClose(); // the window keeps its state as it closes
    }
    const qv::ValueDictionary state = qv::WindowRestoration::savedState(QStringLiteral("project-1"));
    EXPECT_TRUE(state.value(QStringLiteral("fullScreen")).toBool());
    qv::Ref<ProjectWindowController> controller = makeProjectWindow();
    // The state is applied before the window is shown. Full screen is then awaited, since the
    // switch may take some turns of the event loop.
    ASSERT_TRUE(qv::WindowRestoration::restoreSavedState(*controller));
    controller->showWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->window()->isInFullScreen(); }, 2000));
}

TEST(WindowRestoration, DamagedOrOutdatedStateLeavesTheWindowAsMade)
{
    UserDefaultsScope defaults;
    struct Case {
        const char* name;
        qv::ValueDictionary state;
    };
    // The first case holds values of the wrong type or that cannot be parsed. The second is well
    // formed but no longer fits: two sizes for three panes, a tab identifier that does not exist,
    // and a frame of zero size.
    const Case cases[] = {
        { "bad frame and foreign values",
            { { QStringLiteral("frame"), QStringLiteral("10 20 wide") }, { QStringLiteral("splitViews"), QStringLiteral("none") },
                { QStringLiteral("tabViews"), qint64(3) }, { QStringLiteral("toolbar"), qv::ValueArray {} } } },
        { "a split with another number of panes, a pane gone, an empty frame",
            { { QStringLiteral("frame"), QStringLiteral("10 20 0 0") }, { QStringLiteral("splitViews"), qv::ValueDictionary { { QStringLiteral("main"), qv::ValueArray { qint64(5), qint64(5) } } } },
                { QStringLiteral("tabViews"), qv::ValueDictionary { { QStringLiteral("inspector"), QStringLiteral("gone") } } } } },
    };
    for (const Case& c : cases) {
        // Writes straight to the defaults key the restoration reads, since no real window would
        // encode such values.
        qv::UserDefaults::standardUserDefaults().setObject(c.state, qv::WindowRestoration::stateDefaultsKey(QStringLiteral("project-1")));
        qv::Ref<ProjectWindowController> controller = makeProjectWindow();
        controller->window()->resize(700, 420);
        // The sizes are noted before restoring, so the check compares the window with itself and
        // does not depend on how the split divides its width.
        const QList<int> sizes = controller->split->sizes();
        // The result is true because state was found, even though none of its values can be used.
        EXPECT_TRUE(qv::WindowRestoration::restoreSavedState(*controller)) << c.name;
        EXPECT_EQ(controller->window()->frame(), QRectF(40, 50, 700, 420)) << c.name;
        EXPECT_EQ(controller->split->sizes(), sizes) << c.name;
        EXPECT_EQ(controller->tabs->selectedIdentifier(), QStringLiteral("notes")) << c.name;
        // An empty array as the toolbar state, as in the first case, and no toolbar state at all
        // both leave the default items in place.
        EXPECT_EQ(controller->window()->toolbar()->itemIdentifiers(), (QStringList { QStringLiteral("a"), QStringLiteral("b") })) << c.name;
        EXPECT_FALSE(controller->window()->isInFullScreen()) << c.name;
    }
}

TEST(WindowRestoration, InvalidatingSavesOnceAtTheNextTurnAndUnidentifiedWindowsAreNotKept)
{
    UserDefaultsScope defaults;
    qv::Ref<ProjectWindowController> controller = makeProjectWindow();
    controller->showWindow();
    controller->zoom = 2.0;
    // Two calls in a row within one turn: neither writes at once, and the save happens when events
    // are processed, with the zoom of 2.0.
    controller->invalidateRestorableState();
    controller->invalidateRestorableState();
    EXPECT_TRUE(qv::WindowRestoration::savedState(QStringLiteral("project-1")).isEmpty()) << "not before the next turn";
    processEvents();
    EXPECT_DOUBLE_EQ(qv::WindowRestoration::savedState(QStringLiteral("project-1")).value(QStringLiteral("zoom")).toDouble(), 2.0);

    // This controller has no restoration identifier, so there is no key to file its state under.
    // It is left out of the list even though its window is open during the save.
    qv::Ref<qv::WindowController> anonymous = qv::make<qv::WindowController>();
    anonymous->showWindow();
    qv::WindowRestoration::saveOpenWindows();
    EXPECT_EQ(qv::WindowRestoration::windowsToRestore(), QStringList { QStringLiteral("project-1") });
}

} // namespace
