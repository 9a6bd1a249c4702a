// The workspace a project opens with: every window of the project saved and brought back, an older file of
// one window still read, Alt held while opening to skip it, and Window ▸ Workspaces ▸ Default Workspace.

#include "../shell/ShellTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/window/main/ProjectWindowLayout.h"
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>

namespace {

// These tests save a project, close its windows and open it again, then compare what comes back
// with what was left. The helpers carry that path: the project is saved through the panel, its
// workspace file is read from the settings directory, and its windows are closed before the same
// path is opened again. Whether the sidebar's trash is collapsed serves as the mark of an
// arrangement: a window starts with it collapsed, so an open trash after reopening can only have
// come from the saved file.
class CurrentWorkspace : public windowtest::WindowFixture {
protected:
    // A failed ASSERT in here ends only this helper, not the test that called it. The action has
    // to come first because it brings up the panel that is then answered, and the wait has to end
    // before the file is looked for.
    void saveAs(MainWindowController& window, const QString& path)
    {
        ASSERT_TRUE(window.tryToPerform("saveDocument", nullptr));
        answerSavePanel(window.window(), path);
        waitForSave(*window.document());
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    // Returns a value, so it can only use EXPECT: a file that cannot be read or is no dictionary
    // gives an empty dictionary, and the caller's own checks on the keys then fail.
    static qv::ValueDictionary savedWorkspaceFile(QuorvelDocument& project)
    {
        const qv::Result<QByteArray> data = qv::RegularFile::read(QDir(project.settingsDirectory()).filePath(QXCurrentWorkspaceFileName));
        EXPECT_TRUE(data);
        // The data is dereferenced only when the read succeeded; otherwise a default Value stands
        // in, which the kind check on the next line turns into the empty dictionary.
        const qv::Result<qv::Value> plist = data ? qv::PropertyListSerialization::propertyListWithData(*data) : qv::Result<qv::Value>(qv::Value());
        return plist && plist->kind() == qv::Value::Kind::Dictionary ? plist->toDictionary() : qv::ValueDictionary {};
    }
    static ProjectSidebarController& sidebarPartOf(MainWindowController& window)
    {
        return *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    }
    // Closes every window of the project; the project is saved, so nothing asks.
    static void closeProject(QuorvelDocument& project)
    {
        for (MainWindowController* window : ProjectWindows::windowsForDocument(project))
            window->window()->close();
        // Lets work that closing left to the event loop run before the check. That check counts
        // the windows of all projects, so this helper suits only a test with a single project
        // open.
        QCoreApplication::processEvents();
        ASSERT_TRUE(ProjectWindows::windows().isEmpty());
    }
};

TEST_F(CurrentWorkspace, EveryWindowOfTheProjectIsSavedAndComesBackWithIt)
{
    MainWindowController& first = newProject();
    QuorvelDocument& project = projectOf(first);
    MainWindowController& second = ProjectWindows::openAnotherWindow(project);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.window()));
    // Only the second window departs from the first layout, so the two saved arrangements differ
    // and a mix-up or a swapped order shows after reopening.
    sidebarPartOf(second).setTrashCollapsed(false);
    QCoreApplication::processEvents();
    const QString path = scratch.filePath("Two Windows.quorv");
    saveAs(first, path);

    const qv::ValueDictionary saved = savedWorkspaceFile(project);
    ASSERT_EQ(saved.value(ProjectWorkspaces::WindowsKey).kind(), qv::Value::Kind::Array);
    EXPECT_EQ(saved.value(ProjectWorkspaces::WindowsKey).toArray().size(), 2);
    // The full screen flag stands beside the list of windows, once for the whole project. Its
    // presence is checked first so that a missing key is not taken for false.
    ASSERT_TRUE(saved.contains(ProjectWorkspaces::FullScreenKey));
    EXPECT_FALSE(saved.value(ProjectWorkspaces::FullScreenKey).toBool());

    closeProject(project);
    commands->openURL(QUrl::fromLocalFile(path));
    const QList<MainWindowController*> reopened = ProjectWindows::windows();
    ASSERT_EQ(reopened.size(), 2) << errors.join("\n").toStdString();
    EXPECT_EQ(reopened[0]->document(), reopened[1]->document()) << "both on the one project";
    // The windows come back in the order they were opened: index 0 is the untouched first window,
    // index 1 the one with its trash open.
    EXPECT_TRUE(sidebarPartOf(*reopened[0]).isTrashCollapsed());
    EXPECT_FALSE(sidebarPartOf(*reopened[1]).isTrashCollapsed()) << "each window its own arrangement";
}

TEST_F(CurrentWorkspace, AProjectSavedInFullScreenReopensInFullScreen)
{
    MainWindowController& window = newProject();
    window.window()->toggleFullScreen();
    // Full screen is reached some time after the request, so the test waits for it; saving sooner
    // could record the windowed state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->isInFullScreen(); }, 2000));
    const QString path = scratch.filePath("Full.quorv");
    saveAs(window, path);
    // Read before the project is closed, as the path of the file comes from the open document.
    EXPECT_TRUE(savedWorkspaceFile(projectOf(window)).value(ProjectWorkspaces::FullScreenKey).toBool());
    closeProject(projectOf(window));

    commands->openURL(QUrl::fromLocalFile(path));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProjectWindows::windows().first()->window()->isInFullScreen(); }, 2000));
}

TEST_F(CurrentWorkspace, AFileOfOneWindowFromBeforeIsReadAsThatWindowsWorkspace)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    // The older form is the bare dictionary of one window, with no list around it. It is written
    // over the project's own workspace file to stand for such a project.
    qv::ValueDictionary single;
    window.encodeWorkspace(single);
    const QByteArray data = *qv::PropertyListSerialization::dataWithPropertyList(single, qv::PropertyListFormat::Xml);
    ASSERT_TRUE(qv::AtomicFile::write(QDir(project.settingsDirectory()).filePath(QXCurrentWorkspaceFileName), data));

    ProjectWindowLayout& layout = ProjectWindowLayout::of(project);
    // Called by hand because the project was already open when the file was put in place. The
    // layout must then hand out the same dictionary wrapped in a list of one.
    layout.projectDidOpen();
    const qv::Value windows = layout.savedWorkspace().value(ProjectWorkspaces::WindowsKey);
    ASSERT_EQ(windows.kind(), qv::Value::Kind::Array);
    ASSERT_EQ(windows.toArray().size(), 1);
    EXPECT_EQ(windows.toArray().first().toDictionary(), single);
}

TEST_F(CurrentWorkspace, AltHeldWhileOpeningSkipsTheSavedWorkspace)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    sidebarPartOf(window).setTrashCollapsed(false);
    QCoreApplication::processEvents();
    const QString path = scratch.filePath("Alt.quorv");
    saveAs(window, path);
    closeProject(project);

    // The writer holds Alt alone while the project opens (from wherever the focus is).
    QWidget elsewhere;
    // No project window is left to take the key press, so a plain widget takes it.
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    QWidget* start = &elsewhere;
    QTest::keyPress(start, Qt::Key_Alt, Qt::AltModifier);
    // Makes sure the held key is visible to the program; without this, a failure further down
    // could not be told from a key that never registered.
    ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::AltModifier);
    commands->openURL(QUrl::fromLocalFile(path));
    // Released before the next ASSERT, so a failure there cannot leave Alt held for the tests that
    // follow, and so the second opening runs without it.
    QTest::keyRelease(start, Qt::Key_Alt, Qt::NoModifier);
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    EXPECT_TRUE(sidebarPartOf(*ProjectWindows::windows().first()).isTrashCollapsed()) << "the window as first laid out";

    // Without Alt, the same project opens as it was left.
    closeProject(*ProjectWindows::windows().first()->quorvelDocument());
    // The window closed just before had its trash collapsed, yet the trash must be open now:
    // skipping the saved workspace once must not replace it.
    commands->openURL(QUrl::fromLocalFile(path));
    ASSERT_EQ(ProjectWindows::windows().size(), 1);
    EXPECT_FALSE(sidebarPartOf(*ProjectWindows::windows().first()).isTrashCollapsed());
}

TEST_F(CurrentWorkspace, DefaultWorkspaceFromTheWindowMenuGivesOneWindowWithOnePane)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    ASSERT_TRUE(ProjectWindowLayout::defaultWorkspace().has_value()) << "the program carries one";
    // The project is moved away from the default in three ways, a second pane, an open trash and a
    // second window, and each is checked after the command.
    chooseMenuItem(window, "splitViewVertically");
    ASSERT_EQ(window.visiblePanes().size(), 2);
    sidebarPartOf(window).setTrashCollapsed(false);
    MainWindowController& second = ProjectWindows::openAnotherWindow(project);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.window()));
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));

    chooseMenuItem(window, "revertToDefaultWorkspace");
    // Comparing with the very window the command was chosen in shows that this one was kept and
    // rearranged, not closed and replaced by a new one.
    EXPECT_EQ(ProjectWindows::windowsForDocument(project), QList<MainWindowController*> { &window }) << "the second window closed";
    EXPECT_EQ(window.visiblePanes().size(), 1);
    EXPECT_TRUE(sidebarPartOf(window).isTrashCollapsed());
    EXPECT_FALSE(project.isDocumentEdited()) << "an arrangement is no edit";
}

} // namespace
