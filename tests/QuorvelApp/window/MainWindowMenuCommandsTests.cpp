// The project window's own menu commands, chosen from the menu bar with the focus in the sidebar: the
// editing area's layouts, merging the texts chosen in the sidebar, the item commands under the window's
// names, and how each item is enabled and titled. Help ▸ Diagnostics: the story model, the resources
// nothing refers to and the autosave state go to the log; Crash ends the process, at once while nothing
// is unsaved, else once the writer confirms.

#include "WindowTestSupport.h"

#include "support/LogCapture.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/window/main/EditingAreaController.h"

#include "QVAppKit/views/workspace/QXSplittableViewController.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/ui/itemviews/OutlineView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <csignal>
#include <cstdio>

namespace {

using windowtest::WindowFixture;

// Drives a whole project window through its menu commands and checks what follows in the panes,
// the sidebar's selection, the project's model and the log. Texts are typed through textWith,
// which leaves the last click in a text view, so tests about the sidebar call focusSidebar after
// it. Commands go out by action name, either through the window's menu or through hand-made items
// given to the window's own validation and dispatch. The diagnostics suite builds on the same
// fixture and adds reading the log; its crash commands run in a forked child unless the test
// answers Cancel.
class MainWindowMenuCommandsTest : public WindowFixture {
protected:
    static QXSplittableViewController& area(MainWindowController& window) { return window.editingArea()->splittableViewController(); }
    static QXProjectOutlineController& outline(MainWindowController& window) { return *window.projectOutlineController(); }
    // A text of the project holding `words`, typed into it through the current pane.
    qv::Ref<RDFResource> textWith(MainWindowController& window, const QString& words)
    {
        qv::Ref<RDFResource> text = ProjectItemTypes::of(projectOf(window)).makeResourceOfType(QVNoteClass);
        window.navigateResource(text);
        qv::TextView* view = nullptr;
        // The pane's text view may come up only once events have run, so the lambda looks again
        // for up to three seconds and leaves what it found in view. EXPECT is used because ASSERT
        // cannot stand in a function that returns a value; after a timeout the typing is skipped
        // and the empty text is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
        if (view) {
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
            QTest::keyClicks(view, words);
        }
        return text;
    }
    // Makes the pane current by a real click into its text. A failed ASSERT leaves only this
    // helper and not the calling test, so a caller that depends on the result checks
    // currentEditor() itself.
    static void clickIntoPane(QXHistoryViewController* pane)
    {
        qv::TextView* view = textViewOfPane(pane);
        ASSERT_TRUE(view);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCoreApplication::processEvents();
    }
    // Sets the focus directly instead of clicking a row, so that the sidebar's selection stays as
    // the test set it. The events are run so that the change of focus has been handled before a
    // menu item is asked for.
    static void focusSidebar(MainWindowController& window)
    {
        outline(window).outlineView()->setFocus();
        QCoreApplication::processEvents();
    }
    // Gives one string for each action, in the order asked: the bare name when enabled, the name
    // in parentheses when disabled, and "no " before the name when the menu has no such item. A
    // single comparison then shows every state in the failure message, and a missing item is
    // reported instead of being dereferenced.
    static QStringList enabledStates(MainWindowController& window, const QStringList& actions)
    {
        QStringList states;
        for (const QString& action : actions) {
            qv::MenuItem* item = menuItemOf(window, action);
            states << (item ? (item->isEnabled() ? action : QStringLiteral("(") + action + u')') : QStringLiteral("no ") + action);
        }
        return states;
    }
};

// Goes from one pane to three, down to two, down to one and up to two again. Panes are compared by
// pointer, which shows that the layouts rearrange the existing panes and do not build new ones for
// the same texts.
TEST_F(MainWindowMenuCommandsTest, TheLayoutCommandsKeepTheCurrentPaneAndTheFirstOtherOne)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    textWith(window, "One.");
    // With a single pane there is no other one to close, but a layout can still be chosen, because
    // the lone pane is then doubled, as the last step shows.
    EXPECT_EQ(enabledStates(window, { "closeOtherSplitViews", "verticalSplitViewsWorkspace" }), (QStringList { "(closeOtherSplitViews)", "verticalSplitViewsWorkspace" }));

    // Three panes: left, and on the right one above the other; the lowest one is current.
    chooseMenuItem(window, "splitViewVertically");
    // After the first split the list runs left, right. Clicking index 1 makes the right pane
    // current, so the second split divides that one and the list becomes left, upper right, lower
    // right.
    clickIntoPane(window.visiblePanes()[1]);
    chooseMenuItem(window, "splitViewHorizontally");
    QList<QXHistoryViewController*> panes = window.visiblePanes();
    ASSERT_EQ(panes.size(), 3);
    clickIntoPane(panes[2]);
    ASSERT_EQ(window.currentEditor(), panes[2]);

    // Two stacked editors: the current one above, the first other one below; the third goes.
    focusSidebar(window);
    chooseMenuItem(window, "horizontalSplitViewsWorkspace");
    // The right-hand split was nested before. Two items directly in the area mean that the nesting
    // is gone and both editors stand side by side in one level.
    ASSERT_EQ(area(window).splitViewItems().size(), 2);
    EXPECT_FALSE(area(window).isVertical());
    // From the panes 0, 1, 2 with 2 current, the result is 2, 0: the current one leads, then the
    // first of the others in the old order. Pane 1 has left the area, so its pointer in the list
    // is not used again.
    EXPECT_EQ(window.visiblePanes(), (QList<QXHistoryViewController*> { panes[2], panes[0] }));
    EXPECT_EQ(window.currentEditor(), panes[2]);

    // Side by side from the same two.
    chooseMenuItem(window, "verticalSplitViewsWorkspace");
    EXPECT_TRUE(area(window).isVertical());
    EXPECT_EQ(window.visiblePanes(), (QList<QXHistoryViewController*> { panes[2], panes[0] }));

    // Only the current one stays, at the full width; then the command is disabled.
    const int width = area(window).splitView()->width();
    chooseMenuItem(window, "closeOtherSplitViews");
    EXPECT_EQ(window.visiblePanes(), QList<QXHistoryViewController*> { panes[2] });
    EXPECT_EQ(window.currentEditor(), panes[2]);
    // The layout has to settle before the width is read, or the comparison would be made in the
    // middle of the change.
    QCoreApplication::processEvents();
    EXPECT_EQ(area(window).splitView()->width(), width);
    EXPECT_FALSE(menuItemOf(window, "closeOtherSplitViews")->isEnabled());

    // A lone pane gets a copy of itself beside it.
    chooseMenuItem(window, "verticalSplitViewsWorkspace");
    // The list is read anew because the second pane did not exist when the earlier list was taken.
    panes = window.visiblePanes();
    ASSERT_EQ(panes.size(), 2);
    // The two panes are compared by base address, so anything an address carries beyond that does
    // not count as a difference.
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(panes[1]->currentURL()), QXHistoryViewController::baseURLForURL(panes[0]->currentURL()));
}

// Checks first when merging is refused, then follows one merge through the selection, the text's
// words, the trash, the current pane and the title field.
TEST_F(MainWindowMenuCommandsTest, TextsChosenInTheSidebarMergeIntoANewTextReadyToBeNamed)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    qv::Ref<RDFResource> first = textWith(window, "Morning came.");
    qv::Ref<RDFResource> second = textWith(window, "Night fell.");
    qv::Ref<RDFResource> folder = ProjectItemTypes::of(projectOf(window)).makeResourceOfType(RDFSeqClass, false);
    window.quorvelDocument()->model()->findResource("urn:quorvel:projectItems")->addItem(folder);
    QCoreApplication::processEvents();

    // One text, or texts with a folder: nothing to merge.
    outline(window).setSelectedObjects({ first });
    focusSidebar(window);
    EXPECT_FALSE(menuItemOf(window, "mergeTextFiles")->isEnabled());
    // Two texts alone can be merged, as the next step shows, so it is the folder among them that
    // disables the command here.
    outline(window).setSelectedObjects({ first, second, folder });
    EXPECT_FALSE(menuItemOf(window, "mergeTextFiles")->isEnabled());

    outline(window).setSelectedObjects({ first, second });
    QCoreApplication::processEvents(); // the sidebar shows what it chose first
    chooseMenuItem(window, "mergeTextFiles");
    const RDFResourceList chosen = outline(window).selectedObjects();
    ASSERT_EQ(chosen.size(), 1) << "the merged text is selected";
    qv::Ref<RDFResource> merged = chosen.first();
    // The words are not added to the first text: the selection is now on another resource, and
    // both sources are looked for in the trash below.
    EXPECT_NE(merged.ptr(), first.ptr());
    qv::RefPtr<QXStyledTextObject> text = window.quorvelDocument()->textObjects().styledTextObjectForURL(merged->URL());
    ASSERT_TRUE(text);
    const QString words = text->textStorage()->string();
    // Only the presence of both passages is checked; their order and what stands between them are
    // left open.
    EXPECT_TRUE(words.contains("Morning came.") && words.contains("Night fell.")) << words.toStdString();
    const qv::RefPtr<RDFResource> trash = window.quorvelDocument()->model()->findResource("urn:quorvel:trash");
    ASSERT_TRUE(trash);
    // The merged texts are moved to the trash and not removed outright, so they can still be found
    // in the model.
    EXPECT_TRUE(trash->containsItem(*first) && trash->containsItem(*second));
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(window.currentEditor()->currentURL()), QXHistoryViewController::baseURLForURL(merged->URL()))
        << "the merged text is shown";
    // The title field is a line edit placed inside the outline view and may open after the command
    // has returned, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outline(window).outlineView()->findChild<QLineEdit*>() != nullptr; }, 2000)) << "its title opens for naming";
}

// Asks the window itself with hand-made items that hold just a title and an action. This shows
// that the window recognises a command by its action name, whatever menu or button it comes from.
TEST_F(MainWindowMenuCommandsTest, ItemCommandsUnderTheWindowsNamesReachTheSidebarAndItemsAreTitled)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    qv::Ref<RDFResource> text = textWith(window, "Words.");
    focusSidebar(window);

    // Nothing chosen: the item commands are disabled; the pane's history has nothing to go back to.
    outline(window).setSelectedObjects({});
    for (const char* action : { "renameProjectItem", "deleteProjectItem", "addToSelectedProjectItem", "toolbarBack", "toolbarForward" }) {
        qv::MenuItem item(QStringLiteral("Item"), QString::fromUtf8(action));
        EXPECT_FALSE(window.validateMenuItem(item)) << action;
    }
    qv::MenuItem addTo(QStringLiteral("Add"), QStringLiteral("addToSelectedProjectItem"));
    // The answer is not needed here. The call is made for its side effect, since validation also
    // retitles the item, from "Add" to the full wording.
    window.validateMenuItem(addTo);
    EXPECT_EQ(addTo.title(), "Add to Selected Project Item");
    qv::MenuItem viewAs(QStringLiteral("Outline"), QStringLiteral("viewAsOutline"));
    // The selection is still empty at this point, so the view modes do not depend on a choice in
    // the sidebar.
    EXPECT_TRUE(window.validateMenuItem(viewAs));

    // A second item shown: back is enabled and goes back in the current pane.
    qv::Ref<RDFResource> other = textWith(window, "More.");
    focusSidebar(window);
    qv::MenuItem back(QStringLiteral("Back"), QStringLiteral("toolbarBack"));
    // Showing the second text gave the pane's history an earlier entry, the first text, so back
    // has somewhere to go. It must be enabled before it is performed, or the address check below
    // would prove nothing.
    ASSERT_TRUE(window.validateMenuItem(back));
    ASSERT_TRUE(window.tryToPerform("toolbarBack", &back));
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(window.currentEditor()->currentURL()), QXHistoryViewController::baseURLForURL(text->URL()));

    // Rename and delete under the window's names act on the sidebar's choice.
    outline(window).setSelectedObjects({ other });
    qv::MenuItem rename(QStringLiteral("Rename"), QStringLiteral("renameProjectItem"));
    ASSERT_TRUE(window.validateMenuItem(rename));
    ASSERT_TRUE(window.tryToPerform("renameProjectItem", &rename));
    EXPECT_TRUE(QTest::qWaitFor([&] { return outline(window).outlineView()->findChild<QLineEdit*>() != nullptr; }, 2000));
    // Escape gives up the naming first, so that the delete does not run while the title field is
    // open.
    QTest::keyClick(outline(window).outlineView()->findChild<QLineEdit*>(), Qt::Key_Escape);
    // The delete is sent without a sender, so it has to find its target from the sidebar's
    // selection and not from an item.
    ASSERT_TRUE(window.tryToPerform("deleteProjectItem", nullptr));
    const qv::RefPtr<RDFResource> trash = window.quorvelDocument()->model()->findResource("urn:quorvel:trash");
    ASSERT_TRUE(trash);
    EXPECT_TRUE(trash->containsItem(*other));
}

TEST_F(MainWindowMenuCommandsTest, PrintIsEnabledForAShownTextAndPrintsItsPagesThroughThePanel)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    EXPECT_FALSE(menuItemOf(window, "printDocument")->isEnabled()) << "an empty pane has nothing to print";
    textWith(window, "The lights came on one by one.");
    // Moves the focus out of the text, so that the enabled item shows that printing goes by what
    // the pane shows and not by where the focus is.
    focusSidebar(window);
    ASSERT_TRUE(menuItemOf(window, "printDocument")->isEnabled());

    chooseMenuItem(window, "printDocument");
    // The cast gives null both when no sheet came up and when the sheet is some other dialog, so
    // one assertion covers both.
    auto* dialog = qobject_cast<QPrintDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(dialog) << "the print panel as a sheet";
    const QString path = scratch.filePath("printed.pdf");
    // The writer picks printing to a PDF file and names it.
    auto* printers = dialog->findChild<QComboBox*>("printers");
    // These object names belong to the form inside Qt's own print dialog and are not set by this
    // program. A platform whose dialog has no such children fails at the next assertion.
    auto* file = dialog->findChild<QLineEdit*>("filename");
    ASSERT_TRUE(printers && file);
    // The entry's full wording is Qt's, so only "PDF" is searched for. findText gives -1 when
    // there is no match, which the next check catches before the index is used.
    const int pdf = printers->findText("PDF", Qt::MatchContains);
    ASSERT_GE(pdf, 0);
    printers->setCurrentIndex(pdf);
    file->setText(path);
    // Accepting by name through the meta-object stands for pressing the dialog's Print button.
    QMetaObject::invokeMethod(dialog, "accept");
    QCoreApplication::processEvents();
    // A file that merely exists may still be empty, so the wait is for its size to rise above
    // zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, 3000)) << "the pages went to the printer";
    QFile printed(path);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // Every PDF file opens with this signature. The check tells the file format only and says
    // nothing about the words on the pages.
    EXPECT_TRUE(printed.read(5).startsWith("%PDF"));
}

// Looks only for the presence of an item, not whether it is enabled. EXPECT in the loop lets one
// run name every missing command. A window command that gains a menu item belongs in this list
// too.
TEST_F(MainWindowMenuCommandsTest, EveryWindowCommandHasItsMenuItem)
{
    MainWindowController& window = newProject();
    const char* actions[] = { "addTextFile", "addStorySheet", "addFolder", "importFiles", "runPageLayout",
        "renameOutlineItem", "deleteOutlineItem", "emptyTrash", "mergeTextFiles", "saveAsTemplate", "printDocument",
        "toolbarBack", "toolbarForward", "goToEnclosingGroup", "viewAsText", "viewAsOutline", "viewAsStoryboard",
        "splitViewHorizontally", "splitViewVertically", "closeSplitView", "closeOtherSplitViews", "toggleProjectView",
        "toggleTrashVisible", "toggleInspectors", "toggleFileInfoInspector", "toggleFormatInspector", "customizeStatusBar",
        "toggleFullScreen" };
    for (const char* action : actions)
        EXPECT_TRUE(menuItemOf(window, QString::fromLatin1(action))) << "no menu item for " << action;
}

TEST_F(MainWindowMenuCommandsTest, TheViewMenuSwitchesThePanesModeAndTitlesItsItemsAsTheWindowChanges)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QTreeView& sidebar = outlineViewOf(window);
    chooseMenuItem(window, "addFolder");
    typeTitle(sidebar, "Part One");
    clickRow(sidebar, indexOfTitle(sidebar, "Part One"));
    // The same pane is kept for the whole test: the commands change what it shows and its mode,
    // while the pane itself stays in place.
    QXHistoryViewController* pane = window.currentEditor();
    ASSERT_TRUE(pane);

    // View ▸ View as Outline, Storyboard, then Text: the pane's mode and editor follow, whatever has the
    // focus (a folder has no storyboard editor yet: the pane says so).
    struct Mode {
        const char* action;
        quint64 mode;
        const char* controller;
    };
    // The order matters: ending with the text mode leaves the folder shown by QXFolderController,
    // which is what going back is expected to bring up later. A null controller means that only
    // the mode is checked, as for the storyboard.
    for (const Mode& mode : { Mode { "viewAsOutline", 1, "QXOutlineController" }, Mode { "viewAsStoryboard", 2, nullptr },
             Mode { "viewAsText", 0, "QXFolderController" } }) {
        chooseMenuItem(window, mode.action);
        EXPECT_EQ(pane->historyViewMode(), mode.mode) << mode.action;
        if (mode.controller) {
            ASSERT_TRUE(pane->selectedViewController()) << mode.action;
            EXPECT_EQ(pane->selectedViewController()->className(), mode.controller) << mode.action;
        }
    }

    // View ▸ Back and Forward walk the pane's history: a text shown after the folder, back to the folder.
    chooseMenuItem(window, "addTextFile");
    typeTitle(sidebar, "Harbour");
    clickRow(sidebar, indexOfTitle(sidebar, "Harbour"));
    // The text must really be shown before going back, or the step could start from the folder and
    // land on something earlier.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textViewOfPane(pane) != nullptr; }, 3000));
    chooseMenuItem(window, "toolbarBack");
    EXPECT_EQ(pane->selectedViewController()->className(), "QXFolderController") << "back to the folder";
    // What lies behind the folder in the history is not fixed by this test, so the item is held to
    // the pane's own answer instead of to a constant.
    EXPECT_EQ(menuItemOf(window, "toolbarBack")->isEnabled(), pane->canGoBack());
    chooseMenuItem(window, "toolbarForward");
    EXPECT_TRUE(textViewOfPane(pane)) << "forward to the text";
    // One step back and one forward end at the newest entry again.
    EXPECT_FALSE(menuItemOf(window, "toolbarForward")->isEnabled()) << "nothing further ahead";

    // Titles that say what the command does now, and the inspector pages' checks.
    struct Title {
        const char* action;
        const char* before;
        const char* after;
    };
    // Each command is chosen twice, so the window ends as it began, with the sidebar shown and the
    // inspector hidden. The page checks below start from that hidden inspector.
    for (const Title& title : { Title { "toggleProjectView", "Hide Project View", "Show Project View" },
             Title { "toggleInspectors", "Show Inspector", "Hide Inspector" } }) {
        EXPECT_EQ(menuItemOf(window, title.action)->title(), title.before);
        chooseMenuItem(window, title.action);
        EXPECT_EQ(menuItemOf(window, title.action)->title(), title.after);
        chooseMenuItem(window, title.action);
    }
    qv::MenuItem* fileInfo = menuItemOf(window, "toggleFileInfoInspector");
    EXPECT_EQ(fileInfo->title(), "File Info");
    EXPECT_EQ(fileInfo->state(), qv::ControlState::Off);
    // Choosing a page's item while the column is hidden opens the column on that page. From there
    // the other page's item switches pages and moves the check mark, and choosing the item of the
    // page already shown closes the column.
    chooseMenuItem(window, "toggleFileInfoInspector");
    EXPECT_TRUE(window.inspectorVisible());
    EXPECT_EQ(menuItemOf(window, "toggleFileInfoInspector")->state(), qv::ControlState::On);
    EXPECT_EQ(menuItemOf(window, "toggleFormatInspector")->state(), qv::ControlState::Off);
    chooseMenuItem(window, "toggleFormatInspector");
    EXPECT_EQ(menuItemOf(window, "toggleFormatInspector")->state(), qv::ControlState::On);
    EXPECT_EQ(menuItemOf(window, "toggleFileInfoInspector")->state(), qv::ControlState::Off);
    chooseMenuItem(window, "toggleFormatInspector");
    EXPECT_FALSE(window.inspectorVisible()) << "the shown page's item hides the column";

    // In full screen the Format page is off the menu; File Info stays.
    EXPECT_EQ(menuItemOf(window, "toggleFullScreen")->title(), "Enter Full Screen");
    chooseMenuItem(window, "toggleFullScreen");
    // Entering and leaving full screen may finish only after the command has returned, so the
    // titles are read once the window reports the new state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->isInFullScreen(); }, 2000));
    EXPECT_EQ(menuItemOf(window, "toggleFullScreen")->title(), "Exit Full Screen");
    // The item can still be found in the menu in full screen; it is disabled, not removed.
    EXPECT_FALSE(menuItemOf(window, "toggleFormatInspector")->isEnabled());
    EXPECT_TRUE(menuItemOf(window, "toggleFileInfoInspector")->isEnabled());
    chooseMenuItem(window, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.window()->isInFullScreen(); }, 2000));
    EXPECT_TRUE(menuItemOf(window, "toggleFormatInspector")->isEnabled());
}

// Gives the diagnostics tests a suite of their own while keeping the window helpers of the base
// fixture.
class DiagnosticsMenuWindow : public MainWindowMenuCommandsTest {
protected:
    // The lines logged while the menu item with the action is chosen.
    static QStringList logOf(MainWindowController& window, const QString& action)
    {
        // The capture has to exist before the command runs, and it ends with this function, so
        // only what the command logs while it is being chosen is meant to be seen.
        LogCapture log;
        chooseMenuItem(window, action);
        return log.lines();
    }
};

// Uses two new resources that differ in one step: the first is added to the project's root, the
// second is not. The model dump must hold both, the list of unreferenced ones only the second.
TEST_F(DiagnosticsMenuWindow, TheLogShowsTheStoryModelAndTheResourcesNothingRefersTo)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    qv::RefPtr<RDFModel> model = project.model();
    ASSERT_TRUE(model);
    qv::RefPtr<RDFResource> root = projectRoot(window);
    ASSERT_TRUE(root);
    // One resource in the project's tree and one that nothing holds or points to.
    qv::Ref<RDFResource> held = model->createResource(QStringLiteral("urn:quorvel:test-held"));
    held->setTitle(QStringLiteral("Held Chapter"));
    ASSERT_TRUE(root->addItem(*held));
    qv::Ref<RDFResource> stray = model->createResource(QStringLiteral("urn:quorvel:test-stray"));
    stray->setTitle(QStringLiteral("Stray Note"));

    const QStringList dump = logOf(window, "dumpModel");
    // The whole model goes out as a single log entry, so its parts are looked for inside that one
    // string.
    ASSERT_EQ(dump.size(), 1);
    EXPECT_TRUE(dump.first().contains(QStringLiteral("rdf:RDF"))) << dump.first().left(300).toStdString();
    EXPECT_TRUE(dump.first().contains(QStringLiteral("Held Chapter")));
    EXPECT_TRUE(dump.first().contains(QStringLiteral("Stray Note")));

    const QStringList unreferenced = logOf(window, "dumpUnreferencedResources");
    // At least a heading, the stray resource and the closing line. The count is not exact because
    // other resources in a new project may be unreferenced as well.
    ASSERT_GE(unreferenced.size(), 3);
    EXPECT_EQ(unreferenced.first(), QStringLiteral("Unreferenced resources"));
    EXPECT_EQ(unreferenced.last(), QStringLiteral("---"));
    // An entry is the resource's address, a space and its title in quotation marks. The whole line
    // is compared, so a change in this format shows here.
    EXPECT_TRUE(unreferenced.contains(QStringLiteral("urn:quorvel:test-stray \"Stray Note\""))) << unreferenced.join(u'\n').toStdString();
    for (const QString& line : unreferenced)
        EXPECT_FALSE(line.contains(QStringLiteral("test-held"))) << "the project's tree holds it";
}

TEST_F(DiagnosticsMenuWindow, TheAutosaveStateFollowsTheEdits)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    // Starts from a known state, whatever creating the project has counted as a change.
    project.updateChangeCount(qv::DocumentChangeType::Cleared);
    // The yes or no is written as 0 or 1 and the interval with six decimals, so an interval of
    // zero reads 0.000000.
    EXPECT_EQ(logOf(window, "logAutosaveState"), (QStringList { QStringLiteral("Has Unautosaved Changes: 0"), QStringLiteral("Autosave Interval: 0.000000") }));
    project.updateChangeCount(qv::DocumentChangeType::Done);
    // value(0) gives an empty string when nothing was logged, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(logOf(window, "logAutosaveState").value(0), QStringLiteral("Has Unautosaved Changes: 1"));
}

TEST_F(DiagnosticsMenuWindow, CrashEndsTheProcessAtOnceWhileNothingIsUnsaved)
{
    MainWindowController& window = newProject();
    // With no changes counted the command has nothing to ask about, so choosing the item is enough
    // to end the child.
    projectOf(window).updateChangeCount(qv::DocumentChangeType::Cleared);
    // The style is a setting of the whole test program, so the old value is kept and put back for
    // the tests that follow.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast"); // the child is the forked program with its window
    // The statement runs in the child alone. The child must die by SIGABRT, and the message must
    // be found in its error output; another signal or an ordinary exit fails the test.
    EXPECT_EXIT(chooseMenuItem(window, "crash"), ::testing::KilledBySignal(SIGABRT), "Crashing on request");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_TRUE(window.window()->isVisible()) << "this process goes on";
}

TEST_F(DiagnosticsMenuWindow, CrashAsksFirstWhileChangesAreUnsavedAndCancelKeepsThem)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    textWith(window, "Lights on the water.");
    QCoreApplication::processEvents(); // the typing's undo group closes
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    // This test runs the command in its own process, without a fork. If the project did not count
    // as edited, the crash would come without a question and end the whole test program.
    ASSERT_TRUE(projectOf(window).isDocumentEdited());

    // Return and Escape both answer Cancel, and so does the button.
    for (const std::optional<Qt::Key> key : { std::optional(Qt::Key_Return), std::optional(Qt::Key_Escape), std::optional<Qt::Key>() }) {
        chooseMenuItem(window, "crash");
        auto* question = qobject_cast<QMessageBox*>(waitForSheet(window.window()));
        ASSERT_TRUE(question) << "Crash asks first";
        EXPECT_EQ(question->text(), "Do you want Quorvel to crash now?");
        // The project has not been saved under a name, so the question calls it “Untitled”.
        EXPECT_EQ(question->informativeText(), "The changes made to the project “Untitled” since it was last saved will be lost.");
        if (key)
            QTest::keyClick(question, *key);
        else
            answerAlert(window.window(), "Cancel");
        // The sheet must be gone before the next round, or waitForSheet could pick up the question
        // that was just answered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !qv::attachedSheet(window.window()); }, 2000));
        EXPECT_TRUE(window.window()->isVisible());
        EXPECT_TRUE(projectOf(window).isDocumentEdited());
        // The view was taken before the first question, so finding the words in it shows that
        // cancelling left the open editor and its text alone.
        EXPECT_TRUE(view->string().contains("Lights on the water.")) << view->string().toStdString();
    }
}

// Types first, then forks, so the child starts with the window and its unsaved words. In the child
// the command puts up the question, a line is written to the error output if it is there, and the
// answer brings the crash. The pattern wants that line before the crash message and lets any other
// output stand between them.
TEST_F(DiagnosticsMenuWindow, CrashEndsTheProcessOnceTheWriterConfirms)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    textWith(window, "Lights on the water.");
    QCoreApplication::processEvents();
    ASSERT_TRUE(projectOf(window).isDocumentEdited());
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child says when the question is up, so a crash before it does not pass.
    EXPECT_EXIT(
        {
            chooseMenuItem(window, "crash");
            if (qobject_cast<QMessageBox*>(qv::attachedSheet(window.window())))
                std::fputs("Asked first\n", stderr);
            answerAlert(window.window(), "Crash");
            QCoreApplication::processEvents();
        },
        ::testing::KilledBySignal(SIGABRT), "Asked first\n(.|\n)*Crashing on request");
    // Puts back the program-wide style; the typing and the window in this process are untouched by
    // what the child did.
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_TRUE(window.window()->isVisible()) << "this process goes on";
}

} // namespace
