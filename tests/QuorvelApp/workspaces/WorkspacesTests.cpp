// Named workspaces kept through the Workspaces panel, driven as a user drives it with a project open.

#include "../shell/ShellTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/window/main/EditingAreaController.h"
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QuorvelApp/window/workspaces/QXWorkspaceController.h"
#include "QuorvelApp/window/workspaces/WorkspacesMenu.h"

#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"

#include <QDir>
#include <QLineEdit>
#include <QMenuBar>

namespace {

// These tests keep, apply, update and delete named workspaces, through the panel, through the menu
// and directly on the project's list. Most follow one path: arrange a window, add a workspace,
// change the window, check that it really differs, then apply the workspace and compare.
// ProjectWorkspaces::of gives the list that the panel and the menu work on, while a
// ProjectWorkspaces constructed in a test reads the list file afresh, which is how the stored form
// is checked. The menu filling is also tested alone, on plain menus without a project.
class Workspaces : public windowtest::WindowFixture {
protected:
    // A snapshot for comparing: two equal dictionaries mean that everything encodeWorkspace writes
    // is the same, so a test need not name the single settings.
    static qv::ValueDictionary arrangementOf(MainWindowController& window)
    {
        qv::ValueDictionary workspace;
        window.encodeWorkspace(workspace);
        return workspace;
    }
    // Needs a row of the panel's list that is already being edited or about to be; it does not
    // start the edit itself.
    static void typeName(QXWorkspaceController& panel, const QString& name)
    {
        QLineEdit* editor = nullptr;
        // The condition also stores the editor it finds, because the list may create it only some
        // turns later. Once the wait succeeds the pointer is set.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = panel.tableView()->viewport()->findChild<QLineEdit*>()) && editor->isVisible(); }, 2000));
        // Typing then replaces the whole text; without it the new name could be added to "New
        // Workspace".
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the list commits the edit at the next turn
    }
};

TEST_F(Workspaces, ASavedWorkspaceRestoresTheWindowAfterItChanged)
{
    MainWindowController& window = newProject();
    window.window()->resize(760, 560); // within the test screen: a restored frame is fitted to it
    QCoreApplication::processEvents();
    auto panel = qv::make<QXWorkspaceController>();
    panel->inspectWindow(&window);

    // Added while the panel is hidden: it shows, a row "New Workspace" is selected and its name edited.
    panel->addWorkspace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    EXPECT_EQ(panel->names(), QStringList { "New Workspace" });
    typeName(*panel, "Drafting");
    EXPECT_EQ(panel->names(), QStringList { "Drafting" });
    // The same list the panel has just changed, so the typed name must show up here without any
    // saving or reloading.
    ProjectWorkspaces& workspaces = ProjectWorkspaces::of(*window.quorvelDocument());
    ASSERT_EQ(workspaces.workspaces().size(), 1);
    const qv::ValueDictionary saved = workspaces.workspaces().first();
    EXPECT_EQ(saved.value(ProjectWorkspaces::NameKey).toString(), "Drafting");
    const QString thumbnail = saved.value(ProjectWorkspaces::ThumbnailPathKey).toString();
    EXPECT_EQ(QFileInfo(thumbnail).fileName(), "workspace.png");
    EXPECT_EQ(QImage(thumbnail).height(), 128 + 7) << "a picture of the window";
    // Taken from the window and not from the saved entry, which also holds a name and a picture
    // path and so would never equal a plain arrangement.
    const qv::ValueDictionary before = arrangementOf(window);

    // The window changes: another size, the sidebar hidden.
    window.window()->resize(700, 500);
    // The panel was used last, so the window is made active again before an action without a
    // target is sent.
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    ASSERT_TRUE(qv::Application::shared().sendAction(QStringLiteral("toggleProjectView"), nullptr, nullptr));
    QCoreApplication::processEvents();
    // Without a real difference here, the equality after applying would prove nothing.
    ASSERT_NE(arrangementOf(window), before);

    // Return in the panel's list applies the selected workspace.
    panel->tableView()->setFocus();
    QTest::keyClick(panel->tableView(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(arrangementOf(window), before);
    EXPECT_EQ(window.window()->size(), QSize(760, 560));
}

TEST_F(Workspaces, UpdateKeepsPlaceAndNameDeleteTakesThePictureAndTheListTravelsWithTheProject)
{
    MainWindowController& window = newProject();
    ProjectWorkspaces& workspaces = ProjectWorkspaces::of(*window.quorvelDocument());
    for (int count = 0; count < 3; ++count)
        workspaces.addWorkspace(window);
    QStringList pictures;
    for (const qv::ValueDictionary& workspace : workspaces.workspaces())
        pictures << QFileInfo(workspace.value(ProjectWorkspaces::ThumbnailPathKey).toString()).fileName();
    // Pictures share one folder, so each needs a free name: the first is plain and the next two
    // get -1 and -2.
    EXPECT_EQ(pictures, (QStringList { "workspace.png", "workspace-1.png", "workspace-2.png" }));

    workspaces.renameWorkspace(1, "Outline");
    const QString oldPicture = workspaces.workspaces()[1].value(ProjectWorkspaces::ThumbnailPathKey).toString();
    // An update rewrites the entry in its place: index 1 and the name "Outline" stay, while a new
    // picture file under another name takes over from the old one, which is deleted.
    workspaces.updateWorkspace(1, window);
    EXPECT_EQ(workspaces.workspaces()[1].value(ProjectWorkspaces::NameKey).toString(), "Outline");
    EXPECT_FALSE(QFileInfo::exists(oldPicture)) << "the old picture goes";
    const QString newPicture = workspaces.workspaces()[1].value(ProjectWorkspaces::ThumbnailPathKey).toString();
    EXPECT_TRUE(QFileInfo::exists(newPicture));
    EXPECT_NE(newPicture, oldPicture);

    const QString first = workspaces.workspaces()[0].value(ProjectWorkspaces::ThumbnailPathKey).toString();
    // Deleting index 0 moves "Outline" from 1 to 0, which is why its new picture is expected in
    // the first stored entry below.
    workspaces.deleteWorkspace(0);
    EXPECT_FALSE(QFileInfo::exists(first));
    ASSERT_EQ(workspaces.workspaces().size(), 2);

    // Saved: the list file holds the pictures relative to itself; a new reader resolves them again.
    ASSERT_TRUE(workspaces.willUpdateWorkingCopy(nullptr));
    QFile file(workspaces.workspacesPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qv::Result<qv::Value> stored = qv::PropertyListSerialization::propertyListWithData(file.readAll());
    ASSERT_TRUE(stored && stored->kind() == qv::Value::Kind::Array);
    EXPECT_EQ(stored->toArray()[0].toDictionary().value(ProjectWorkspaces::ThumbnailPathKey).toString(), "../thumbnails/" + QFileInfo(newPicture).fileName());
    // A separate object, so its entries come from the file just written and not from the list in
    // memory.
    ProjectWorkspaces reread(*window.quorvelDocument());
    ASSERT_EQ(reread.workspaces().size(), 2);
    EXPECT_EQ(reread.workspaces()[0].value(ProjectWorkspaces::ThumbnailPathKey).toString(), newPicture);
}

TEST_F(Workspaces, AListFileFromOutsideIsReadDefensively)
{
    MainWindowController& window = newProject();
    // Serves only to learn where the list file belongs; each case below writes that file and then
    // constructs a new reader.
    ProjectWorkspaces probe(*window.quorvelDocument());
    const QString path = probe.workspacesPath();
    // The file closes when the lambda returns, so the whole content is on disk before the next
    // reader is constructed. Truncating keeps a shorter text from ending in leftovers of a longer
    // one.
    const auto writeList = [&](const QByteArray& contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    };
    // A picture path that climbs out of the thumbnails folder is dropped; the workspace stays.
    writeList(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><dict><key>name</key><string>Mine</string>)"
              R"(<key>thumbnailPath</key><string>../../../../etc/passwd</string></dict></array></plist>)");
    ProjectWorkspaces climbing(*window.quorvelDocument());
    ASSERT_EQ(climbing.workspaces().size(), 1);
    EXPECT_FALSE(climbing.workspaces()[0].contains(ProjectWorkspaces::ThumbnailPathKey));
    // A damaged file gives an empty list.
    writeList("<plist><array><dict>");
    ProjectWorkspaces damaged(*window.quorvelDocument());
    EXPECT_TRUE(damaged.workspaces().isEmpty());
    // A workspace without windows only sets full screen; an index out of range does nothing.
    damaged.selectWorkspace(3, window);
    const qv::ValueDictionary before = arrangementOf(window);
    // A dictionary with no list of windows still counts as applied and returns true, unlike the
    // listed entries below, whose list is there but of no use.
    EXPECT_TRUE(damaged.decodeWorkspace(window, qv::ValueDictionary { { ProjectWorkspaces::NameKey, "Empty" } }));
    EXPECT_EQ(arrangementOf(window), before);
    // A listed workspace without a usable window, as Window ▸ Workspaces chooses it, changes nothing and
    // keeps the project open.
    writeList(R"(<plist><array><dict><key>name</key><string>Unusable</string><key>windows</key><array><string>x</string></array></dict>)"
              R"(<dict><key>name</key><string>None</string><key>windows</key><array/></dict></array></plist>)");
    ProjectWorkspaces unusable(*window.quorvelDocument());
    ASSERT_EQ(unusable.workspaces().size(), 2);
    for (qsizetype index = 0; index < 2; ++index) {
        unusable.selectWorkspace(index, window);
        QCoreApplication::processEvents();
        // The same single window must still be open: applying must not close the current windows
        // before it knows it has one to show.
        EXPECT_EQ(ProjectWindows::windows(), QList<MainWindowController*> { &window }) << index;
        EXPECT_EQ(arrangementOf(window), before) << index;
    }
}

} // namespace

namespace {

// Writes a separator as dashes and its tag, so one with tag 30000 reads "---30000" and a single
// list comparison checks order, titles and that tag.
QStringList menuTitles(const qv::Menu& menu)
{
    QStringList titles;
    for (qv::MenuItem* item : menu.items())
        titles << (item->isSeparator() ? QStringLiteral("---%1").arg(item->tag()) : item->title());
    return titles;
}

TEST(WorkspacesMenuFill, ItemsFollowTheAnchorAndAreReplacedOnEachFill)
{
    // The second entry has no name and must be listed as "Untitled Workspace".
    const QList<qv::ValueDictionary> two { { { "name", "Drafting" } }, { { "windows", qv::ValueArray {} } } };
    qv::Menu menu;
    menu.addItem("Show Workspaces", "showWorkspaces");
    menu.addItem("Add Workspace", "addWorkspace")->setTag(WorkspacesMenuAnchorTag);
    menu.addItem("Something Else", "other");
    // Filled twice with the same list: the second pass must first remove what the first put in, or
    // the entries would appear double.
    for (int fill = 0; fill < 2; ++fill) {
        WorkspacesMenu::updateWorkspaceMenu(menu, two, false);
        EXPECT_EQ(menuTitles(menu), (QStringList { "Show Workspaces", "Add Workspace", "---30000", "Drafting", "Untitled Workspace", "Something Else" }));
    }
    // The tag is the place in the list of workspaces, not in the menu: index 4 comes after two
    // fixed items, the separator and "Drafting", so it is workspace 1.
    EXPECT_EQ(menu.itemAtIndex(4)->tag(), 1);
    EXPECT_EQ(menu.itemAtIndex(4)->action(), "selectWorkspace");
    // With no workspaces the separator goes as well, and the items that were there before stay.
    WorkspacesMenu::updateWorkspaceMenu(menu, {}, false);
    EXPECT_EQ(menuTitles(menu), (QStringList { "Show Workspaces", "Add Workspace", "Something Else" }));

    qv::Menu plain;
    plain.addItem("First", "first");
    WorkspacesMenu::updateWorkspaceMenu(plain, two, false);
    EXPECT_EQ(menuTitles(plain), (QStringList { "First", "---30000", "Drafting", "Untitled Workspace" })) << "without an anchor: at the end";
}

TEST_F(Workspaces, TheWindowMenuListsTheProjectsWorkspacesAndChoosingOneAppliesIt)
{
    QuorvelController::initialize();
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    RecordingHost host;
    auto controller = qv::make<QuorvelController>(host);
    window.window()->resize(720, 540); // within the test screen, as above
    QCoreApplication::processEvents();
    ProjectWorkspaces::of(*window.quorvelDocument()).addWorkspace(window);
    const qv::ValueDictionary saved = arrangementOf(window);
    // The workspace was added at 720 by 540, so coming back from 640 by 480 shows that choosing
    // the item applied it.
    window.window()->resize(640, 480);
    QCoreApplication::processEvents();

    QMenuBar& bar = *window.window()->menuBar();
    WorkspacesMenu::install(bar);
    qv::Menu* menu = nullptr;
    // A std::function because the search calls itself for each submenu; a lambda held in auto
    // could not name itself.
    const std::function<void(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (qv::Menu* submenu = qv::Menu::submenuOfItem(action)) {
                // The menu is recognised by the tag of its anchor item, so its title and its depth
                // in the bar do not matter.
                if (submenu->itemWithTag(WorkspacesMenuAnchorTag))
                    menu = submenu;
                find(submenu->actions());
            }
        }
    };
    find(bar.actions());
    ASSERT_TRUE(menu) << "Window ▸ Workspaces";
    emit menu->aboutToShow(); // as opening the menu does
    // Looked up only after aboutToShow, since that signal fills in the workspaces.
    const qsizetype at = menu->indexOfItemWithAction("selectWorkspace");
    ASSERT_GE(at, 0);
    qv::MenuItem* item = menu->itemAtIndex(at);
    // The name a workspace gets when it is added and not renamed.
    EXPECT_EQ(item->title(), "New Workspace");
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.window()->size(), QSize(720, 540));
    EXPECT_EQ(arrangementOf(window), saved);
}

TEST_F(Workspaces, ASavedWorkspaceBringsBackThePanesTheirSplitAndTheItemsTheyShowInTheirModes)
{
    MainWindowController& window = newProject();
    window.window()->resize(1100, 700);
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    QuorvelDocument& project = *window.quorvelDocument();
    ProjectItemTypes& types = ProjectItemTypes::of(project);
    const qv::Ref<RDFResource> chapter = types.makeResourceOfType(QVNoteClass, true);
    const qv::Ref<RDFResource> notes = types.makeResourceOfType(QVNoteClass, true);
    const auto shown = [](QXHistoryViewController* pane) { return QXHistoryViewController::baseURLForURL(pane->currentURL()); };
    // One text per pane, in pane order: the file name of the item and the view mode, as in "name
    // mode 0". A changed count, order, item or mode therefore shows in one comparison.
    const auto arrangement = [&] {
        QStringList panes;
        for (QXHistoryViewController* pane : window.visiblePanes())
            panes << shown(pane).fileName() + QStringLiteral(" mode %1").arg(pane->historyViewMode());
        return panes;
    };

    // Two panes side by side: the chapter as text, the notes as an outline.
    window.navigateResource(chapter);
    // The text view may appear only after the navigation returns, and the click that follows needs
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textViewOfPane(window.currentEditor()) != nullptr; }, 3000));
    QTest::mouseClick(textViewOfPane(window.currentEditor()), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    chooseMenuItem(window, "splitViewVertically");
    ASSERT_EQ(window.visiblePanes().size(), 2);
    QXHistoryViewController* right = window.visiblePanes()[1];
    right->navigateResource(notes);
    right->viewAsMode(1);
    QCoreApplication::processEvents();
    const QStringList saved = arrangement();
    // Checks the setup itself, so a later mismatch points to restoring and not to how the panes
    // were prepared.
    ASSERT_EQ(saved, (QStringList { chapter->URL().fileName() + " mode 0", notes->URL().fileName() + " mode 1" }));
    ProjectWorkspaces& workspaces = ProjectWorkspaces::of(project);
    workspaces.addWorkspace(window);

    // The writer closes the split and turns to the notes as text.
    chooseMenuItem(window, "closeOtherSplitViews");
    ASSERT_EQ(window.visiblePanes().size(), 1);
    // Changes all that the arrangement text records: one pane instead of two, and the notes in
    // mode 0 instead of 1.
    window.visiblePanes().first()->viewAsMode(0);
    window.navigateResource(notes);
    QCoreApplication::processEvents();
    ASSERT_NE(arrangement(), saved);

    workspaces.selectWorkspace(0, window);
    QCoreApplication::processEvents();
    EXPECT_EQ(arrangement(), saved) << "the split comes back with each pane's item and mode";
    // The texts compared above do not tell panes side by side from panes stacked, so the direction
    // is checked on its own.
    EXPECT_TRUE(dynamic_cast<EditingAreaController*>(window.partController(MainWindowEditingAreaPart))->splittableViewController().isVertical()) << "side by side";
    for (QXHistoryViewController* pane : window.visiblePanes())
        EXPECT_TRUE(pane->selectedViewController()) << "each pane shows its item";
}

} // namespace
