// The menu and toolbar commands a project window answers for the project as a whole, wherever the focus
// is: item commands handed to the sidebar under their window names, the current pane's commands, the
// editing area's layouts, merging texts, and how each menu item is enabled and titled.

#include "QuorvelApp/window/main/MainWindowController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/items/ProjectTextSplitMerge.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/window/main/EditingAreaController.h"
#include "QuorvelApp/window/main/MainWindowPlacards.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/window/main/QXOpenQuicklyController.h"

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXSplittableViewController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/PrintPanel.h"
#include "platform/ui/window/Window.h"

#include <QApplication>

namespace {

// The window's names of the sidebar's item commands.
const QList<std::pair<QString, QString>>& forwardedToOutline()
{
    // Each pair holds the window's name first and the sidebar's second. Registration and
    // validation both read this table, so a new row is enough to forward and enable another
    // command. Two window names may share one sidebar command, as both ways to open a new window
    // do.
    static const QList<std::pair<QString, QString>> table {
        { QStringLiteral("addProjectItem"), QStringLiteral("addOutlineItem") },
        { QStringLiteral("addProjectItemOfSameType"), QStringLiteral("addOutlineItemOfSameType") },
        { QStringLiteral("addProjectGroup"), QStringLiteral("addFolder") },
        { QStringLiteral("renameProjectItem"), QStringLiteral("renameOutlineItem") },
        { QStringLiteral("duplicateProjectItem"), QStringLiteral("duplicateOutlineItem") },
        { QStringLiteral("deleteProjectItem"), QStringLiteral("deleteOutlineItem") },
        { QStringLiteral("openProjectItemInNewWindow"), QStringLiteral("openItemInNewWindow") },
        { QStringLiteral("openNewWindow"), QStringLiteral("openItemInNewWindow") },
    };
    return table;
}

// Gives renameOutlineItem for renameProjectItem, and an empty string for a name not in the first
// column, which validateMenuCommand takes to mean that the sidebar is not concerned.
QString outlineActionFor(const QString& action)
{
    for (const auto& [window, outline] : forwardedToOutline()) {
        if (window == action)
            return outline;
    }
    return {};
}

// The tag of the template picker's story-sheet item.
constexpr qint64 StorySheetTemplateTag = 2013;

// Handed to the pane under the same names, so no translation is needed. Validation does not read
// this list: a name added here also needs its own branch in validateMenuCommand.
const QStringList PaneActions { QStringLiteral("viewAsText"), QStringLiteral("viewAsOutline"), QStringLiteral("viewAsStoryboard"),
    QStringLiteral("toolbarBack"), QStringLiteral("toolbarForward"), QStringLiteral("goToEnclosingGroup"), QStringLiteral("openInOtherViews") };

} // namespace

// Null while there is no sidebar or its view has not been loaded, so callers have to check.
// Testing isViewLoaded first means that merely validating a menu does not ask an unloaded sidebar
// for its outline.
QXProjectOutlineController* MainWindowController::projectOutlineController() const
{
    auto* sidebar = dynamic_cast<ProjectSidebarController*>(partController(MainWindowSidebarPart));
    return sidebar && sidebar->isViewLoaded() ? sidebar->outlineController() : nullptr;
}

// Null when the window has no such part; callers then leave the layout alone.
EditingAreaController* MainWindowController::editingArea() const
{
    return dynamic_cast<EditingAreaController*>(partController(MainWindowEditingAreaPart));
}

// Handlers look up the sidebar, pane or editing area at the moment of the command, because the
// current pane changes and the sidebar may load later than this registration.
void MainWindowController::registerMenuCommands()
{
    for (const auto& [windowAction, outlineAction] : forwardedToOutline()) {
        // The handler keeps its own copy of the sidebar's name, and passes the sender on so that
        // the sidebar sees the same menu item.
        addActionHandler(windowAction, [this, outlineAction](QObject* sender) {
            if (QXProjectOutlineController* outline = projectOutlineController())
                outline->tryToPerform(outlineAction, sender);
        });
    }
    addActionHandler(QStringLiteral("showFileTemplatePicker"), [this](QObject* sender) {
        // The sender need not be a menu item, for instance when a toolbar sends the command. The
        // cast is then null and the ordinary template chooser opens; only a menu item with the
        // story-sheet tag leads to addStorySheet.
        const auto* item = dynamic_cast<const qv::MenuItem*>(sender);
        const bool storySheet = item && item->tag() == StorySheetTemplateTag;
        if (QXProjectOutlineController* outline = projectOutlineController())
            outline->tryToPerform(storySheet ? QStringLiteral("addStorySheet") : QStringLiteral("addTextFileFromTemplateChooser"), sender);
    });
    // Commands whose items stay disabled or that have nothing to do in this window.
    addActionHandler(QStringLiteral("addToSelectedProjectItem"), [](QObject*) {});
    addActionHandler(QStringLiteral("saveTextFileTemplate"), [](QObject*) {});

    // The current pane's commands, while the focus is elsewhere (the pane answers them itself when it
    // has the focus).
    for (const QString& action : PaneActions) {
        // With no current pane the command quietly does nothing.
        addActionHandler(action, [this, action](QObject* sender) {
            if (QXHistoryViewController* pane = currentEditor())
                pane->tryToPerform(action, sender);
        });
    }

    // Layouts of the editing area.
    addActionHandler(QStringLiteral("verticalSplitViewsWorkspace"), [this](QObject*) { splitWorkspaceVertically(true); });
    addActionHandler(QStringLiteral("horizontalSplitViewsWorkspace"), [this](QObject*) { splitWorkspaceVertically(false); });
    addActionHandler(QStringLiteral("closeOtherSplitViews"), [this](QObject*) { singleViewWorkspace(); });
    addActionHandler(QStringLiteral("logEditingSplitViewTree"), [this](QObject*) {
        if (EditingAreaController* area = editingArea())
            area->splittableViewController().logSplitViewTree();
    });

    // The inspector column's pages, and the placard editor of the bar the window shows.
    addActionHandler(QStringLiteral("toggleFileInfoInspector"), [this](QObject*) { toggleInspectorOfType(QXFileInspectorType); });
    // The same full-screen rule disables the menu item in validateMenuCommand; it is repeated here
    // for a command that arrives without being validated first.
    addActionHandler(QStringLiteral("toggleFormatInspector"), [this](QObject*) {
        if (!window()->isInFullScreen())
            toggleInspectorOfType(QXFormatInspectorType);
    });
    // The window may have no status bar to configure, in which case the item is disabled as well.
    addActionHandler(QStringLiteral("customizeStatusBar"), [this](QObject*) {
        if (QXToolbarStatusView* bar = m_placards->toolbarStatusView())
            m_placards->configureStatusView(*bar);
    });

    addActionHandler(QStringLiteral("mergeTextFiles"), [this](QObject*) { mergeTextFiles(); });
    addActionHandler(QStringLiteral("openQuickly"), [this](QObject*) { openQuickly(); });
    addActionHandler(QStringLiteral("printDocument"), [this](QObject*) { printDocument(); });
}

// The page controller of the current pane, or null when there is no pane or it shows something
// other than text pages. Printing and the validation of its item both ask here, so they agree on
// what can be printed.
QVPageController* MainWindowController::printableController() const
{
    QXHistoryViewController* pane = currentEditor();
    return pane ? dynamic_cast<QVPageController*>(pane->selectedViewController()) : nullptr;
}

void MainWindowController::printDocument()
{
    QVPageController* pages = printableController();
    QuorvelDocument* project = quorvelDocument();
    if (!pages || !project) {
        QApplication::beep();
        return;
    }
    // The panel lives until its sheet has ended.
    auto* panel = new qv::PrintPanel(*project->printInfo());
    // The page is held weakly, because the pane may show something else or close while the sheet
    // is up; an accepted panel then prints nothing.
    panel->beginSheetModalForWindow(window(), [panel, shown = qv::WeakPtr<QVPageController>(pages)](int response) {
        if (QVPageController* controller = shown.get(); controller && response == qv::ModalResponseOK) {
            // A text with nothing to draw prints nothing; there is nothing to tell.
            static_cast<void>(controller->printToPrinter(panel->printer()));
        }
        // Queued, since the panel is still calling this handler, and its printer has been needed
        // up to this point.
        QMetaObject::invokeMethod(
            qApp, [panel] { delete panel; }, Qt::QueuedConnection);
    });
}

void MainWindowController::openQuickly()
{
    QuorvelDocument* project = quorvelDocument();
    if (!project || !project->model())
        return;
    // Made on first use and then kept, so later calls bring back the same controller.
    if (!m_openQuickly)
        m_openQuickly = qv::make<QXOpenQuicklyController>(*this);
    // Set on each call and not just on creation, because a revert reads the project again and the
    // list must come from the model in use now.
    m_openQuickly->setRootResource(project->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass).ptr());
    m_openQuickly->showWindow();
}

// All three must hold: the part exists, is visible, and has this page current. A collapsed
// inspector still set to the format page therefore counts as not showing it, and the next toggle
// opens it.
bool MainWindowController::inspectorShowsType(quint64 type) const
{
    const auto* inspector = dynamic_cast<QXInspectorController*>(partController(MainWindowInspectorPart));
    return inspector && inspectorVisible() && inspector->currentInspectorType() == type;
}

// With the file page showing, choosing File Info collapses the column, while choosing Format
// leaves it open and changes the page. The decision rests on inspectorShowsType, which also sets
// the menu item's check mark.
void MainWindowController::toggleInspectorOfType(quint64 type)
{
    auto* inspector = dynamic_cast<QXInspectorController*>(partController(MainWindowInspectorPart));
    if (!inspector)
        return;
    if (inspectorShowsType(type)) {
        setPartCollapsed(MainWindowInspectorPart, true);
    } else {
        setPartCollapsed(MainWindowInspectorPart, false);
        // Anything other than the file type selects the format page, so a third inspector type
        // would need a branch of its own here.
        type == QXFileInspectorType ? inspector->showFileInspector() : inspector->showFormatInspector();
    }
    // The column's state has changed in either branch, so the window's restorable state has to be
    // recorded again.
    invalidateRestorableState();
}

// The restorable state is invalidated only where there was an editing area to change.
void MainWindowController::splitWorkspaceVertically(bool vertical)
{
    if (EditingAreaController* area = editingArea()) {
        area->splitWorkspaceVertically(vertical);
        invalidateRestorableState();
    }
}

void MainWindowController::singleViewWorkspace()
{
    if (EditingAreaController* area = editingArea()) {
        area->singleViewWorkspace();
        invalidateRestorableState();
    }
}

// Works on the sidebar's objects for the action, the same list that mergeTextFiles takes, so the
// item is judged by what would be merged.
bool MainWindowController::canMergeTextFiles() const
{
    QXProjectOutlineController* outline = projectOutlineController();
    if (!outline)
        return false;
    const RDFResourceList chosen = outline->objectsForAction();
    // The count has to be tested separately: all_of is true for an empty list, and a single text
    // has nothing to merge with. Two texts pass, but two texts and a folder do not.
    return chosen.size() >= 2 && std::all_of(chosen.begin(), chosen.end(), [](const qv::Ref<RDFResource>& item) { return ProjectItemTypes::resourceIsStyledTextObject(item.ptr()); });
}

// Merges the chosen texts in the order the sidebar gives them, then shows the result in the window
// and starts editing it in the sidebar.
void MainWindowController::mergeTextFiles()
{
    QXProjectOutlineController* outline = projectOutlineController();
    QuorvelDocument* project = quorvelDocument();
    if (!outline || !project)
        return;
    const RDFResourceList chosen = outline->objectsForAction();
    if (chosen.size() < 2)
        return;
    // The sidebar's selection changes while the texts move to the trash: it sends no navigation then.
    outline->setShouldNavigate(false);
    const qv::RefPtr<RDFResource> merged = ProjectTextSplitMerge::of(*project).mergeTextResources(chosen);
    // Restored before the result is looked at, so that a failed merge does not leave the sidebar
    // unable to navigate.
    outline->setShouldNavigate(true);
    if (!merged)
        return;
    navigateResource(*merged);
    outline->revealAndEditObject(*merged);
}

// Returns true when the action is known here and puts the verdict in enabled; some branches also
// set the item's title or state. False leaves the decision to the caller.
bool MainWindowController::validateMenuCommand(qv::MenuItem& item, bool& enabled)
{
    const QString action = item.action();
    if (const QString outlineAction = outlineActionFor(action); !outlineAction.isEmpty()) {
        QXProjectOutlineController* outline = projectOutlineController();
        if (!outline) {
            // The command is known but has no sidebar to carry it out, so it is disabled here and
            // not passed on as unknown.
            enabled = false;
            return true;
        }
        // Asked as the sidebar's own command would be.
        const QString windowAction = item.action();
        // The sidebar knows the command only by its own name, so the item carries that name during
        // the question. It must get the window's name back afterwards, or choosing it would send
        // the sidebar's action and the next validation would not find it in the table.
        item.setAction(outlineAction);
        enabled = outline->respondsToAction(outlineAction) && outline->validateMenuItem(item);
        item.setAction(windowAction);
        return true;
    }
    // May be null. The branches below test the pane first, so its commands are disabled when there
    // is none.
    QXHistoryViewController* pane = currentEditor();
    if (action == u"toolbarBack") {
        enabled = pane && pane->canGoBack();
        return true;
    }
    if (action == u"toolbarForward") {
        enabled = pane && pane->canGoForward();
        return true;
    }
    if (action == u"goToEnclosingGroup") {
        enabled = pane && pane->canGoToEnclosingGroup();
        return true;
    }
    if (action == u"openInOtherViews") {
        enabled = pane && pane->validateMenuItem(item);
        return true;
    }
    if (action == u"viewAsText" || action == u"viewAsOutline" || action == u"viewAsStoryboard") {
        enabled = pane != nullptr;
        return true;
    }
    // These belong to the split view that is active now, which judges the item itself.
    if (action == u"splitViewHorizontally" || action == u"splitViewVertically" || action == u"closeSplitView") {
        QXSplittableViewController* node = activeSplittableViewController();
        enabled = node && node->validateMenuItem(item);
        return true;
    }
    if (action == u"closeOtherSplitViews") {
        EditingAreaController* area = editingArea();
        // With a single view there are no others to close.
        enabled = area && area->splittableViewController().isSplit();
        return true;
    }
    if (action == u"addToSelectedProjectItem") {
        item.setTitle(qv::localizedString(QStringLiteral("Add to Selected Project Item")));
        enabled = false;
        return true;
    }
    if (action == u"printDocument") {
        enabled = printableController() != nullptr;
        return true;
    }
    if (action == u"mergeTextFiles") {
        enabled = canMergeTextFiles();
        return true;
    }
    if (action == u"toggleFileInfoInspector" || action == u"toggleFormatInspector") {
        // One branch serves both pages; this flag picks the title, the type behind the check mark,
        // and whether full screen matters.
        const bool file = action == u"toggleFileInfoInspector";
        item.setTitle(qv::localizedString(file ? QStringLiteral("File Info") : QStringLiteral("Format")));
        item.setState(inspectorShowsType(file ? QXFileInspectorType : QXFormatInspectorType) ? qv::ControlState::On : qv::ControlState::Off);
        // The format page has no room beside a full-screen editor.
        enabled = partController(MainWindowInspectorPart) && (file || !window()->isInFullScreen());
        return true;
    }
    if (action == u"customizeStatusBar") {
        enabled = m_placards->toolbarStatusView() != nullptr;
        return true;
    }
    // Reached for actions without a branch above; enabled has not been touched by then.
    return false;
}
