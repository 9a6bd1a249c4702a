// The project window's toolbar, clicked as a writer clicks it: the goals button opens the goals popover,
// the view-mode segments switch the current pane and follow it, the add button's menu adds items to the
// project, the view item's segments show and hide the sidebar and list the workspaces, and the
// arrangement the writer chooses comes back in the next window.

#include "WindowTestSupport.h"

#include "QuorvelApp/window/goals/QXGoalsPopover.h"
#include "QuorvelApp/window/main/MainWindowToolbar.h"

#include "QVAppKit/views/controls/QXToolbarPopUp.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/ui/popover/Popover.h"
#include "platform/ui/views/Toolbar.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/views/ViewAnimation.h"

#include <QMenu>
#include <QToolButton>
#include <QTreeView>

namespace {

using windowtest::WindowFixture;

// The fixture behind the toolbar tests. Each test opens a window through newProject(), finds a
// control by its object name and drives it with simulated mouse events, then compares what the
// window reports with what the control shows. View animations are off from the constructor to the
// destructor, so positions and visibility can be read without a transition under way.
class MainWindowToolbarTest : public WindowFixture {
protected:
    MainWindowToolbarTest() { qv::setViewAnimationsEnabled(false); }
    ~MainWindowToolbarTest() override
    {
        // A failed ASSERT returns from the test body at once and can leave a menu open. This body
        // runs before the base fixture's destructor, so the popup is gone before the rest is torn
        // down.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // The switch is a free function, not a setting of one window, so it has to be put back for
        // the tests that run afterwards.
        qv::setViewAnimationsEnabled(true);
    }

    static qv::Toolbar& toolbarOf(MainWindowController& window)
    {
        qv::Toolbar* toolbar = window.window()->toolbar();
        EXPECT_TRUE(toolbar);
        return *toolbar;
    }
    // Searches the toolbar's whole widget tree for a child of type T with this object name. A
    // child that exists but is hidden, itself or through a parent, fails the check too.
    template<typename T = QToolButton>
    static T& control(MainWindowController& window, const QString& name)
    {
        T* found = toolbarOf(window).findChild<T*>(name);
        EXPECT_TRUE(found && found->isVisible()) << name.toStdString();
        return *found;
    }
    // Presses the button that pops up a menu and answers the menu that opened.
    static QMenu* pressForMenu(QToolButton& button)
    {
        // A press without a release: the menu has to open on the press alone. The wait runs the
        // event loop for up to 2000 ms and stores the popup in `menu` at each try; a popup that is
        // not a QMenu casts to null. On a timeout null comes back, so callers assert the result
        // before using it.
        QTest::mousePress(&button, Qt::LeftButton);
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        return menu;
    }
    static QStringList titlesOf(const QMenu& menu)
    {
        QStringList titles;
        // A separator is written as "-", so one list comparison covers titles, order and grouping.
        for (const QAction* action : menu.actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }
    // Takes the first item whose title matches exactly. ASSERT_TRUE and FAIL return from this
    // helper, which is why it is void, and the calling test runs on; callers therefore check the
    // effect of the choice themselves.
    static void chooseFromMenu(QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() != title)
                continue;
            ASSERT_TRUE(action->isEnabled()) << title.toStdString() << " is disabled";
            // A click in the middle of the item's rectangle goes through the menu's own mouse
            // handling, which triggering the action directly would bypass.
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            QCoreApplication::processEvents();
            return;
        }
        FAIL() << "no item " << title.toStdString();
    }
    static void shoot(MainWindowController& window, const QString& name)
    {
        // Without this variable nothing is written, so an ordinary run leaves no pictures behind.
        const QString folder = qEnvironmentVariable("QV_TOOLBAR_SCREENSHOTS");
        if (!folder.isEmpty())
            window.window()->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }
};

TEST_F(MainWindowToolbarTest, TheWindowShowsTheDefaultItemsAndTheWritersArrangementComesBackInTheNextWindow)
{
    MainWindowController& first = newProject();
    qv::Toolbar& toolbar = toolbarOf(first);
    const QStringList defaults { QXToolbarIdentifierView, QXToolbarIdentifierViewMode, QXToolbarIdentifierAdd,
        qv::ToolbarFlexibleSpaceItemIdentifier, QXToolbarIdentifierGoals, QXToolbarIdentifierInspectors };
    // List equality compares the order as well as the members, so a default item in another place
    // fails here.
    EXPECT_EQ(toolbar.itemIdentifiers(), defaults);
    EXPECT_TRUE(toolbar.allowedItemIdentifiers().contains(QXToolbarIdentifierStatus));
    EXPECT_TRUE(toolbar.allowsUserCustomization());
    shoot(first, QStringLiteral("toolbar"));

    // The writer takes the goals button out and puts the status view in: the next window has the same.
    toolbar.removeItemAtIndex(toolbar.itemIdentifiers().indexOf(QXToolbarIdentifierGoals));
    // In the default order goals stands at 4. With it gone the flexible space is still at 3, so
    // inserting there puts the status view between the add button and the space: view, view mode,
    // add, status, space, inspectors.
    ASSERT_TRUE(toolbar.insertItemWithItemIdentifier(QXToolbarIdentifierStatus, 3));
    // Read back from the toolbar before the second window exists, so the comparison is with the
    // arrangement the first window really has.
    const QStringList chosen = toolbar.itemIdentifiers();
    MainWindowController& second = newProject();
    EXPECT_EQ(toolbarOf(second).itemIdentifiers(), chosen);
    // The identifiers could match while a stray button is still there, so the widget itself is
    // looked for as well.
    EXPECT_FALSE(toolbarOf(second).findChild<QToolButton*>(QStringLiteral("goalsToolbarButton")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(toolbarOf(second).findChild<QWidget*>(QStringLiteral("editorStatusView"))) << "the window's status bar stands in the toolbar";
}

TEST_F(MainWindowToolbarTest, TheGoalsButtonOpensTheGoalsPopoverBelowIt)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    // The test screen is narrower than the window: the button goes first, where the popover under it
    // needs not move to stay on the screen.
    qv::Toolbar& toolbar = toolbarOf(window);
    toolbar.moveItem(toolbar.itemIdentifiers().indexOf(QXToolbarIdentifierGoals), 0);
    QCoreApplication::processEvents();
    // No popover exists before the click, so the one found below is the click's doing.
    EXPECT_FALSE(QXGoalsPopover::popoverOfWindow(window));
    QToolButton& goals = control(window, QStringLiteral("goalsToolbarButton"));
    QTest::mouseClick(&goals, Qt::LeftButton);
    QCoreApplication::processEvents();
    qv::Popover* popover = QXGoalsPopover::popoverOfWindow(window);
    ASSERT_TRUE(popover && popover->isShown());
    ASSERT_TRUE(QXGoalsPopover::goalViewControllerOfWindow(window));
    // The frame is compared in screen coordinates, which count once the popover's window is really
    // on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->window()));
    const QRect button(goals.mapToGlobal(QPoint(0, 0)), goals.size());
    const QRect shown = popover->window()->frameGeometry();
    // QRect::bottom() is top + height - 1. A button at top 10 with height 30 has its bottom at 39,
    // so the popover may begin at 38 or lower: one pixel of overlap is allowed.
    EXPECT_GE(shown.top(), button.bottom() - 1) << "below the button";
    // The two horizontal spans must share at least one pixel column. A button at 10..40 passes
    // with a popover at 0..300 and fails with one at 60..300.
    EXPECT_TRUE(shown.left() <= button.right() && shown.right() >= button.left())
        << "under the button: " << shown.left() << ".." << shown.right() << ", button " << button.left() << ".." << button.right();
    shoot(window, QStringLiteral("goals"));
}

TEST_F(MainWindowToolbarTest, TheViewModeSegmentsSwitchTheCurrentPaneAndFollowItsMode)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    // A text shown in the pane: the modes have something to show.
    chooseMenuItem(window, QStringLiteral("addTextFile"));
    ASSERT_EQ(projectRoot(window)->items().size(), 1);
    // The new file arrives with its title open for editing; Escape ends that before the file is
    // shown in the pane.
    if (QWidget* editor = QApplication::focusWidget())
        QTest::keyClick(editor, Qt::Key_Escape);
    window.navigateResource(*projectRoot(window)->items().first());
    QXHistoryViewController* pane = window.currentEditor();
    // The segments act on the current pane, so if there is none yet the first visible one is made
    // current, and `pane` is the one the clicks will change.
    if (!pane) {
        ASSERT_FALSE(window.visiblePanes().isEmpty());
        window.setCurrentEditor(pane = window.visiblePanes().first());
    }
    const struct {
        const char* segment;
        quint64 mode;
    } cases[] = { { "viewModeOutlineSegment", 1 }, { "viewModeStoryboardSegment", 2 }, { "viewModeTextSegment", 0 } };
    // Outline, storyboard, text: each click asks for another mode than the one before. Ending on
    // text (0) also makes the outline command after the loop a real change.
    for (const auto& entry : cases) {
        QToolButton& segment = control(window, QString::fromLatin1(entry.segment));
        QTest::mouseClick(&segment, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(pane->historyViewMode(), entry.mode) << entry.segment;
        EXPECT_TRUE(segment.isChecked()) << entry.segment;
    }

    // A mode chosen by another command (the pane's own mode menu sends the same) shows in the segments too.
    ASSERT_TRUE(qv::Application::shared().sendAction(QStringLiteral("viewAsOutline"), nullptr, window.window()));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->historyViewMode(), 1u);
    EXPECT_TRUE(control(window, QStringLiteral("viewModeOutlineSegment")).isChecked());
    // The text segment was checked by the loop's last click, so this shows that the old segment is
    // released when the new one is checked.
    EXPECT_FALSE(control(window, QStringLiteral("viewModeTextSegment")).isChecked());
}

TEST_F(MainWindowToolbarTest, TheAddMenuOpensOnPressAndItsItemsAddToTheProject)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QToolButton& add = control(window, QStringLiteral("addToolbarButton"));
    QMenu* menu = pressForMenu(add);
    ASSERT_TRUE(menu);
    EXPECT_EQ(titlesOf(*menu), (QStringList { "New Text File...", "New Story Sheet...", "New Folder" }));
    const QRect button(add.mapToGlobal(QPoint(0, 0)), add.size());
    EXPECT_EQ(menu->geometry().left(), button.left()) << "its left edge on the button's";
    // bottom() + 1 is the first row under the button. With top 10 and height 30 that is row 40,
    // and the menu starts at 45, leaving rows 40 to 44 free.
    EXPECT_EQ(menu->geometry().top(), button.bottom() + 1 + 5) << "5 points below the button";
    shoot(window, QStringLiteral("add-menu"));

    // A text, then a folder; each arrives with its title open for editing, which the writer keeps.
    const QTreeView* outline = window.window()->findChild<QTreeView*>();
    ASSERT_TRUE(outline);
    chooseFromMenu(*menu, QStringLiteral("New Text File..."));
    // pressForMenu() sent no release, so the button can have come up here just through the menu's
    // closing.
    EXPECT_FALSE(add.isDown()) << "the button comes up with the menu";
    ASSERT_TRUE(QTest::qWaitFor([&] { return projectRoot(window)->items().size() == 1; }, 2000));
    EXPECT_TRUE(projectRoot(window)->items().first()->hasResourceType(QVNoteClass));
    if (QWidget* editor = QApplication::focusWidget())
        QTest::keyClick(editor, Qt::Key_Escape);

    menu = pressForMenu(add);
    ASSERT_TRUE(menu);
    chooseFromMenu(*menu, QStringLiteral("New Folder"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return projectRoot(window)->items().size() == 2; }, 2000));
    int notes = 0;
    // Counting over all items keeps the check independent of where the folder lands among them:
    // two items, one of them a note.
    for (const auto& item : projectRoot(window)->items())
        notes += item->hasResourceType(QVNoteClass) ? 1 : 0;
    EXPECT_EQ(notes, 1) << "the folder is not a text";
}

TEST_F(MainWindowToolbarTest, TheProjectSegmentAndTheInspectorsItemShowAndHideTheirColumns)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QToolButton& project = control(window, QStringLiteral("projectViewSegment"));
    // The clicks toggle, so the checks below hold only if the sidebar starts out shown.
    ASSERT_FALSE(window.isPartCollapsed(MainWindowSidebarPart));
    QTest::mouseClick(&project, Qt::LeftButton);
    EXPECT_TRUE(window.isPartCollapsed(MainWindowSidebarPart));
    QTest::mouseClick(&project, Qt::LeftButton);
    EXPECT_FALSE(window.isPartCollapsed(MainWindowSidebarPart));

    qv::ToolbarItem* inspectors = nullptr;
    for (qv::ToolbarItem* item : toolbarOf(window).items()) {
        if (item->itemIdentifier() == QXToolbarIdentifierInspectors)
            inspectors = item;
    }
    ASSERT_TRUE(inspectors);
    // The toolbar item is an action, not a widget; the toolbar is asked for the widget that stands
    // for it, which is what can be clicked.
    QWidget* button = toolbarOf(window).widgetForAction(inspectors);
    ASSERT_TRUE(button && button->isVisible());
    // The starting state is not assumed: the first click must flip it and the second must bring it
    // back.
    const bool before = window.inspectorVisible();
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_NE(window.inspectorVisible(), before);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.inspectorVisible(), before);
}

TEST_F(MainWindowToolbarTest, TheWorkspacesSegmentPopsUpTheWorkspacesCommands)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    // Casting the address gives null for another kind of button, which the next line reports;
    // casting the reference would throw instead.
    auto* popUp = dynamic_cast<QXToolbarPopUp*>(&control(window, QStringLiteral("workspacesSegment")));
    ASSERT_TRUE(popUp) << "the segment is a toolbar pop-up";
    EXPECT_TRUE(popUp->drawsDisclosureImage()) << "with its arrow";
    if (const char* shots = std::getenv("QV_WIDGET_SHOTS"))
        toolbarOf(window).grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/toolbar.png"));
    QMenu* menu = pressForMenu(*popUp);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(popUp->isDown()) << "the menu opened on the press";
    // In the segment's own coordinates height() is the first row below it. With a height of 24 the
    // menu starts at row 27, so rows 24 to 26 stay free.
    EXPECT_EQ(menu->pos(), popUp->mapToGlobal(QPoint(0, popUp->height() + 3))) << "3 points below the segment";
    if (const char* shots = std::getenv("QV_WIDGET_SHOTS"))
        window.window()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/toolbar-popup.png"));
    const QStringList titles = titlesOf(*menu);
    ASSERT_GE(titles.size(), 2);
    // The first two commands are fixed; whatever follows them in the menu is left open.
    EXPECT_EQ(titles.mid(0, 2), (QStringList { "Show Workspaces", "Add Workspace" }));
    // Escape closes the menu and nothing else: the toolbar stays.
    QTest::keyClick(menu, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(popUp->isDown());
    EXPECT_TRUE(toolbarOf(window).isVisible());
    QMenu* add = pressForMenu(control(window, QStringLiteral("addToolbarButton")));
    ASSERT_TRUE(add);
    // This time the mouse button is released before Escape, so closing the menu is tried both with
    // the press still held and after a full click.
    QTest::mouseRelease(&control(window, QStringLiteral("addToolbarButton")), Qt::LeftButton);
    QTest::keyClick(add, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(toolbarOf(window).isVisible());
}

} // namespace
