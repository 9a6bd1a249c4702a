// The project window: its columns and parts, the display settings all panes share, the current editor,
// and its workspace (frame, column widths, the sidebar's rows) written and read back.

#include "WindowTestSupport.h"

#include <QScreen>

#include "QuorvelApp/window/main/EditingAreaController.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/ui/menu/MenuItem.h"

#include <QLineEdit>

namespace {

using windowtest::WindowFixture;

// Each test gets its windows from newProject(), acts on them with commands, setters or focus
// changes, and compares the state the controller and its parts report. Some settings outlive a
// window: display settings, window size and the sizing preference go through shared defaults, so
// several tests open a second window to see what the first one left behind. Tests that depend on
// such a default set it before they open the window. Where a result arrives through queued events,
// these are processed before the check.
class MainWindowTest : public WindowFixture { };

TEST_F(MainWindowTest, ANewProjectOpensInAWindowWithSidebarEditingAreaAndACollapsedInspector)
{
    MainWindowController& window = newProject();
    // A collapsed column still counts as a child of the split view, so there are three although
    // the inspector is hidden. The assertion also guards the index lookups below.
    ASSERT_EQ(window.mainSplitView()->count(), 3);
    EXPECT_EQ(window.mainSplitView()->widget(0), window.partController(MainWindowSidebarPart)->view());
    EXPECT_EQ(window.mainSplitView()->widget(1), window.partController(MainWindowEditingAreaPart)->view());
    EXPECT_EQ(window.mainSplitView()->widget(2), window.partController(MainWindowInspectorPart)->view());
    EXPECT_FALSE(window.isPartCollapsed(MainWindowSidebarPart));
    EXPECT_TRUE(window.isPartCollapsed(MainWindowInspectorPart));
    EXPECT_FALSE(window.inspectorVisible());
    auto* sidebar = dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    ASSERT_TRUE(sidebar);
    EXPECT_TRUE(sidebar->isTrashCollapsed()) << "the trash row starts collapsed";
    // Has to hold before first() is used, which needs a list that is not empty.
    ASSERT_EQ(window.visiblePanes().size(), 1);
    EXPECT_EQ(window.currentEditor(), window.visiblePanes().first()) << "the first pane is current";
    // "[*]" is Qt's placeholder for the mark of a modified window and is part of the raw title.
    EXPECT_EQ(window.window()->title().remove("[*]"), "Untitled");
    // An empty address means the project has not been saved anywhere yet.
    EXPECT_EQ(projectOf(window).fileURL(), QUrl());
    EXPECT_TRUE(projectOf(window).model()) << "a blank project with its models";
    EXPECT_TRUE(projectOf(window).model()->findResource("urn:quorvel:projectItems"));
}

TEST_F(MainWindowTest, TheFirstWindowOpensSmallAndTheNextOneTakesTheFrameTheWriterGaveTheLast)
{
    MainWindowController& first = newProject();
    const QSizeF opened = first.window()->frame().size();
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    EXPECT_LE(opened.width(), 880);
    EXPECT_LE(opened.height(), 745);
    EXPECT_LE(opened.width(), screen.width());
    EXPECT_LE(opened.height(), screen.height());
    // The lower bound adapts to the screen: 600 on one 1920 wide, 500 on one 1000 wide.
    EXPECT_GE(opened.width(), std::min(600, screen.width() / 2)) << "small, not tiny";

    // A size the default would hardly produce, so that finding it again in the next window shows
    // it was carried over.
    first.window()->resize(640, 500);
    QCoreApplication::processEvents();
    // Marks the document as unchanged, so that closing its window has no unsaved work to ask
    // about.
    first.document()->updateChangeCount(qv::DocumentChangeType::Cleared);
    first.window()->close();
    QCoreApplication::processEvents();

    MainWindowController& next = newProject();
    EXPECT_EQ(next.window()->frame().size(), QSizeF(640, 500));
}

TEST_F(MainWindowTest, DisplaySettingsStartFromTheUserDefaultsAndTheirSettersWriteThemBack)
{
    {
        // The braces only limit the name window. It is a reference, so leaving the block does not
        // close the project.
        MainWindowController& window = newProject();
        EXPECT_EQ(window.zoomFactor(), 1.0);
        EXPECT_EQ(window.zoomMode(), 0u);
        EXPECT_EQ(window.viewMode(), 1u);
        EXPECT_FALSE(window.isRulerVisible());
        EXPECT_FALSE(window.pageGuidesVisible());
        // Were the default written on reading, a later change of the built-in value would not
        // reach a user who had merely opened a window.
        EXPECT_TRUE(qv::UserDefaults::standardUserDefaults().objectForKey(QVViewModeDefaultsKey).isNull()) << "reading writes nothing";
        // Each new value differs from the one checked above: 1.0 becomes 1.5, 0 becomes 2, 1
        // becomes 0 and both switches go from off to on. The next window therefore cannot pass on
        // its built-in values.
        window.setZoomFactor(1.5);
        window.setZoomMode(2);
        window.setViewMode(0);
        window.setRulerVisible(true);
        window.setPageGuidesVisible(true);
    }
    // The next window starts from the last values written.
    MainWindowController& next = newProject();
    EXPECT_EQ(next.zoomFactor(), 1.5);
    EXPECT_EQ(next.zoomMode(), 2u);
    EXPECT_EQ(next.viewMode(), 0u);
    EXPECT_TRUE(next.isRulerVisible());
    EXPECT_TRUE(next.pageGuidesVisible());
    // The pane was not given the zoom itself; it has to agree with its window.
    EXPECT_EQ(next.visiblePanes().first()->zoomFactor(), 1.5) << "the panes read them through their window";
}

TEST_F(MainWindowTest, TheToggleCommandsShowAndHideTheirColumnAndSaySoInTheMenu)
{
    // Turned off so that showing or hiding a column takes the room from its neighbours, which the
    // frame comparison below relies on.
    qv::UserDefaults::standardUserDefaults().setBool(false, QXTogglingSidebarsChangesWindowSizeKey);
    MainWindowController& window = newProject();
    const QRectF frame = window.window()->frame();
    QList<std::pair<QString, bool>> heard;
    window.partVisibilityChanged().connect(&window, [&](const QString& part, bool visible) { heard.append({ part, visible }); });

    // The item starts with an empty title, so the text checked below can only come from
    // validation.
    qv::MenuItem item("", "toggleProjectView");
    EXPECT_TRUE(window.validateMenuItem(item));
    EXPECT_EQ(item.title(), "Hide Project View");
    EXPECT_TRUE(window.tryToPerform("toggleProjectView", nullptr));
    EXPECT_TRUE(window.isPartCollapsed(MainWindowSidebarPart));
    // The title does not follow the column by itself; it is set anew each time the item is
    // validated.
    window.validateMenuItem(item);
    EXPECT_EQ(item.title(), "Show Project View");

    qv::MenuItem inspector("", "toggleInspectors");
    EXPECT_TRUE(window.tryToPerform("toggleInspectors", nullptr));
    EXPECT_TRUE(window.inspectorVisible());
    window.validateMenuItem(inspector);
    EXPECT_EQ(inspector.title(), "Hide Inspector");
    EXPECT_EQ(window.window()->frame(), frame) << "with the default off the window keeps its size";
    // One report for each command, in the order given: the sidebar became hidden, then the
    // inspector visible. A repeated or extra report would fail the comparison.
    EXPECT_EQ(heard, (QList<std::pair<QString, bool>> { { MainWindowSidebarPart, false }, { MainWindowInspectorPart, true } }));
}

TEST_F(MainWindowTest, ShowingTheInspectorGrowsTheWindowNoFurtherThanTheScreen)
{
    // Turned on here, so the window is expected to widen by the inspector's width while there is
    // room.
    qv::UserDefaults::standardUserDefaults().setBool(true, QXTogglingSidebarsChangesWindowSizeKey);
    MainWindowController& window = newProject();
    ASSERT_TRUE(window.window()->screen());
    const QRect screen = window.window()->screen()->availableGeometry();
    // On a screen 1920 wide the cases are 960, 1860 and 1920. With an inspector of 260 the first
    // grows to 1220, the second stops at 1920 instead of 2120, and the third cannot grow.
    const struct {
        int width; // of the window before the inspector shows
    } cases[] = { { screen.width() / 2 }, { screen.width() - 60 }, { screen.width() } };
    for (const auto& step : cases) {
        // The previous round left the inspector open. It is collapsed before the frame is set,
        // because collapsing may itself change the window's width, and the toggle below has to
        // show it, not hide it.
        window.setPartCollapsed(MainWindowInspectorPart, true);
        window.window()->setFrame(QRectF(screen.left(), screen.top(), step.width, 600));
        QCoreApplication::processEvents();
        const QRectF before = window.window()->frame();
        // Measured before the toggle, to tell later whether the editing area gave up room.
        const int editing = window.partController(MainWindowEditingAreaPart)->view()->width();
        ASSERT_TRUE(window.tryToPerform("toggleInspectors", nullptr));
        QCoreApplication::processEvents();
        const QRectF after = window.window()->frame();
        const int inspector = window.partController(MainWindowInspectorPart)->view()->width();
        EXPECT_GT(inspector, 0) << step.width;
        EXPECT_GE(after.left(), screen.left()) << step.width;
        // QRect::right() is left + width - 1, while QRectF::right() is left + width, hence the
        // added 1.
        EXPECT_LE(after.right(), screen.right() + 1) << step.width << ": the window stays on the screen";
        // The inspector's real width is used, so the expectation holds whatever width the column
        // takes.
        const bool room = before.width() + inspector <= screen.width();
        EXPECT_EQ(after.width(), room ? before.width() + inspector : screen.width()) << step.width;
        if (!room) {
            // When the window cannot grow by the full width, the missing part has to come from the
            // editing area.
            EXPECT_LT(window.partController(MainWindowEditingAreaPart)->view()->width(), editing) << step.width << ": the editor gives the room";
        }
    }
}

TEST_F(MainWindowTest, ShowingTheTrashWhileTheSidebarIsHiddenShowsBothInOneCommand)
{
    MainWindowController& window = newProject();
    auto* sidebar = dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    // The trash starts collapsed inside the sidebar, so both are hidden at this point.
    window.setPartCollapsed(MainWindowSidebarPart, true);
    qv::MenuItem item("", "toggleTrashVisible");
    window.validateMenuItem(item);
    // The title offers to show the trash, going by what can be seen.
    EXPECT_EQ(item.title(), "Show Project Trash");
    EXPECT_TRUE(window.tryToPerform("toggleTrashVisible", nullptr));
    EXPECT_FALSE(window.isPartCollapsed(MainWindowSidebarPart));
    EXPECT_FALSE(sidebar->isTrashCollapsed());
    window.validateMenuItem(item);
    EXPECT_EQ(item.title(), "Hide Project Trash");
    // The same command now hides the trash alone; it does not return to the state before the first
    // call.
    EXPECT_TRUE(window.tryToPerform("toggleTrashVisible", nullptr));
    EXPECT_TRUE(sidebar->isTrashCollapsed());
    EXPECT_FALSE(window.isPartCollapsed(MainWindowSidebarPart)) << "hiding the trash leaves the sidebar";
}

TEST_F(MainWindowTest, TheCurrentEditorFollowsTheFocusIntoPanesButNotIntoTheSidebar)
{
    MainWindowController& window = newProject();
    QXHistoryViewController* pane = window.visiblePanes().first();
    // The first pane is current from the start, so it is cleared to make a later change visible.
    // This comes before the connection, so the list does not record it.
    window.setCurrentEditor(nullptr);
    QList<QXHistoryViewController*> heard;
    window.currentEditorChanged().connect(&window, [&](QXHistoryViewController* editor) { heard << editor; });

    window.window()->activateWindow();
    auto* sidebar = dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    sidebar->outlineController()->outlineView()->setFocus();
    QCoreApplication::processEvents();
    // The focus moved, but to a widget outside the panes, so nothing becomes current.
    EXPECT_EQ(window.currentEditor(), nullptr) << "the sidebar takes no pane's place";

    // The navigation bar's container serves as a widget inside the pane; the strong policy makes
    // it one that accepts focus.
    pane->navigationBarContainer()->setFocusPolicy(Qt::StrongFocus);
    pane->navigationBarContainer()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.currentEditor(), pane);
    // Exactly one report: the focus in the sidebar caused none, and entering the pane caused one.
    EXPECT_EQ(heard, QList<QXHistoryViewController*> { pane });

    sidebar->outlineController()->outlineView()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.currentEditor(), pane) << "stays when the focus goes to the sidebar";
}

TEST_F(MainWindowTest, WorkspaceNodesAreFoundDepthFirstAndOldTwoColumnStatesGainTheInspector)
{
    const qv::ValueDictionary trash { { "identifier", "projectTrashContainer" } };
    const qv::ValueDictionary project { { "identifier", "project" }, { "subviews", qv::ValueArray { qv::ValueDictionary { { "identifier", "projectOutlineContainer" } }, trash } } };
    // The root has no identifier of its own, and its first subview is a plain string that the
    // search has to step over to reach the real nodes.
    const qv::ValueDictionary root { { "subviews", qv::ValueArray { "not a node", project, qv::ValueDictionary { { "identifier", "editorContainer" } } } } };
    // Lies two levels down, from the root through "project" to the trash, so this needs the search
    // to descend.
    ASSERT_TRUE(MainWindowController::itemWithIdentifier("projectTrashContainer", root));
    EXPECT_EQ(*MainWindowController::itemWithIdentifier("projectTrashContainer", root), trash);
    // The node comes back whole, with its own subviews.
    EXPECT_EQ(*MainWindowController::itemWithIdentifier("project", root), project);
    EXPECT_TRUE(MainWindowController::itemWithIdentifier("editorContainer", root));
    EXPECT_FALSE(MainWindowController::itemWithIdentifier("inspector", root));

    // A state that begins with 2 gets the count 3 and the entry "225H" at its end, with its other
    // entries kept: "2 240 800" becomes "3 240 800 225H". One that already has three columns, or
    // whose count is not a number, comes back unchanged.
    const QList<std::pair<QString, QString>> states {
        { "2 240 800", "3 240 800 225H" },
        { "2 0H 900", "3 0H 900 225H" },
        { "3 240 600 260", "3 240 600 260" },
        { "two 240 800", "two 240 800" },
    };
    for (const auto& [saved, applied] : states)
        EXPECT_EQ(MainWindowController::mainSplitStateWithInspector(saved), applied) << saved.toStdString();
}

TEST_F(MainWindowTest, AWorkspaceBringsBackTheFrameColumnsAndSidebarRows)
{
    // With the default off, changes to the columns do not alter the frame that is being saved and
    // compared.
    qv::UserDefaults::standardUserDefaults().setBool(false, QXTogglingSidebarsChangesWindowSizeKey);
    MainWindowController& window = newProject();
    window.window()->setFrame(QRectF(40, 50, 720, 520)); // within the test screen: a restored frame is fitted to it
    window.mainSplitView()->setSizes({ 300, 700, 0 });
    auto* sidebar = dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    // The trash starts collapsed, so opening it gives the second window something to restore that
    // it would not show by itself.
    sidebar->setTrashCollapsed(false);
    QCoreApplication::processEvents();
    qv::ValueDictionary workspace;
    window.encodeWorkspace(workspace);
    EXPECT_EQ(workspace.value("isVertical"), qv::Value(false));
    EXPECT_TRUE(MainWindowController::itemWithIdentifier("project", workspace));
    EXPECT_TRUE(MainWindowController::itemWithIdentifier("projectOutlineContainer", workspace));
    EXPECT_TRUE(MainWindowController::itemWithIdentifier("projectTrashContainer", workspace));
    EXPECT_TRUE(MainWindowController::itemWithIdentifier("editorContainer", workspace));

    MainWindowController& other = newProject();
    // The workspace goes into a fresh window with a project of its own, so whatever matches
    // afterwards came from the dictionary.
    other.decodeWorkspace(workspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(other.window()->frame().size(), QSizeF(720, 520));
    // The saved form of the split view is compared, which covers the column sizes and collapsed
    // columns together.
    EXPECT_EQ(other.mainSplitView()->stringWithSavedState(), window.mainSplitView()->stringWithSavedState());
    auto* otherSidebar = dynamic_cast<ProjectSidebarController*>(other.partController(MainWindowSidebarPart));
    EXPECT_FALSE(otherSidebar->isTrashCollapsed());

    // Missing and damaged keys leave the window as it is.
    const QString before = other.mainSplitView()->stringWithSavedState();
    // Each key is damaged in its own way: text that is no rectangle, a column with a negative
    // size, and a string where a list of nodes belongs. None may disturb what the good workspace
    // set before.
    other.decodeWorkspace({ { "frame", "not a frame" }, { "splitView", "3 -5 10 10" }, { "subviews", "nothing" } });
    EXPECT_EQ(other.window()->frame().size(), QSizeF(720, 520));
    EXPECT_EQ(other.mainSplitView()->stringWithSavedState(), before);
}

TEST_F(MainWindowTest, APaneStateNamingAPathOutsideTheProjectShowsNothing)
{
    MainWindowController& window = newProject();
    QXHistoryViewController& pane = *window.visiblePanes().first();
    // Paths that lead out of the working copy, files elsewhere, unknown items and web pages: nothing is
    // shown and nothing is opened.
    for (const char* stored : { "../../../etc/passwd", "/etc/passwd", "file:///etc/passwd", "urn:quorvel:no-such-item", "https://example.com/", "" }) {
        // The same pane is used for each entry, so a state that did show something would also be
        // seen in the rounds after it. viewAs stays the same and only the stored address varies.
        pane.decodeWorkspace({ { "currentURL", stored }, { "viewAs", "text" } });
        // An index of -1 means that the history has no selected entry.
        EXPECT_EQ(pane.selectedIndex(), -1) << stored;
        EXPECT_TRUE(pane.currentURL().isEmpty()) << stored;
    }
}

} // namespace
