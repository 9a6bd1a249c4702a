/*
 * Builds a project's window from registered part declarations, routes menu commands to it, tracks
 * the current editor pane, and saves and restores the layout. Loading the window runs
 * `buildParts`, which fills `m_parts` and `m_mainSplit`; nearly everything else reads these two,
 * so code that needs them first calls `window()` or `partController`. Focus changes and navigation
 * choose the current pane, and what the panes show is passed on to the parts through signals. The
 * document should be set before any pane is made, because a pane takes its delegate and trash
 * connections once, at creation.
 */
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/factory/ProjectPaneDelegate.h"
#include "QuorvelApp/window/goals/QXGoalsPopover.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QuorvelApp/window/main/EditingAreaController.h"
#include "QuorvelApp/window/main/MainWindowPlacards.h"
#include "QuorvelApp/window/main/MainWindowToolbar.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/window/main/QXOpenQuicklyController.h"
#include "QuorvelApp/window/fullscreen/FullScreenTools.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/editors/outline/QXProjectTrashController.h"
#include "QuorvelApp/window/workspaces/SavedWorkspace.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFResource.h"
#include "QVAppKit/views/workspace/QXSplitView.h"

#include "platform/foundation/Assertions.h"
#include "platform/ui/document/DocumentNotifications.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/menu/MenuTable.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/window/ViewController.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The autosave names and the workspace keys below identify stored data. Renaming one leaves the
// frames and workspaces already saved under the old name unread.
const QString FrameAutosaveName = QStringLiteral("MainWindow4");
const QString MainSplitAutosaveName = QStringLiteral("MainSplitView");
const QString& FrameKey = SavedWorkspace::FrameKey;
const QString SplitViewKey = QStringLiteral("splitView");
const QString IsVerticalKey = QStringLiteral("isVertical");
const QString& SubviewsKey = SavedWorkspace::SubviewsKey;
const QString& IdentifierKey = SavedWorkspace::IdentifierKey;

// Every placement other than the status bar counts as a column, so a placement added to the enum
// lands in the main split unless it is excluded here.
bool isColumn(MainWindowPartPlacement placement)
{
    return placement != MainWindowPartPlacement::StatusBar;
}

} // namespace

// Pairs a copy of the part's declaration with the controller made from it. The reference held here
// keeps the controller alive as long as its entry stays in `m_parts`, so `partController` can hand
// out plain pointers.
struct MainWindowController::BuiltPart {
    MainWindowPart part;
    qv::Ref<qv::ViewController> controller;
};

MainWindowController::MainWindowController()
    : m_placards(std::make_unique<MainWindowPlacards>(*this))
    , m_fullScreenTools(std::make_unique<FullScreenTools>(*this))
{
    // No window exists yet at this point. The actions registered below look up parts and panes
    // when they run, so they can be registered before anything is built.
    readDisplaySettings();
    observeTheme();
    registerWindowActions();
    registerDocumentActions();
    registerMenuCommands();
}

MainWindowController::~MainWindowController()
{
    // The connection's context is the window, not this controller, so it has to be cut by hand. It
    // goes first because `clearFocus` below makes the application announce a focus change, which
    // would call back into `focusDidChange`.
    QObject::disconnect(m_focusConnection);
    // A window still showing when its controller goes (a project kept open at the session's end) may hold
    // the focus: the parts' views hide as they go, the focus would move, and the menus would be validated
    // against this controller halfway through its destruction. Let the focus go while it is whole.
    if (isWindowLoaded()) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && window()->isAncestorOf(focus))
            focus->clearFocus();
    }
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    if (qv::Document* project = document())
        qv::NotificationCenter::defaultCenter().removeObserver(&project->undoManager());
}

// Null both without a document and with a document of another class, so callers test one pointer
// for both cases.
QuorvelDocument* MainWindowController::quorvelDocument() const
{
    return dynamic_cast<QuorvelDocument*>(document());
}

void MainWindowController::setDocument(qv::Document* document)
{
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    if (qv::Document* previous = this->document())
        center.removeObserver(&previous->undoManager());
    qv::WindowController::setDocument(document);
    auto* project = dynamic_cast<QuorvelDocument*>(document);
    // A pane receives this delegate only in `newHistoryViewController`. Replacing it here does not
    // reach panes that already exist.
    m_paneDelegate = project ? qv::make<ProjectPaneDelegate>(*project) : qv::RefPtr<ProjectPaneDelegate>();
    m_placards->observeDocument();
    if (!document)
        return;
    // The title's modified mark follows every change the document counts: edits, undo and redo, and the
    // changes it is told of without an undo step.
    qv::WeakPtr<MainWindowController> weakSelf(this);
    center.addObserver(&document->undoManager(), qv::DocumentDidUpdateChangeCountNotification, document, [weakSelf](const qv::Notification&) {
        // The title is updated on a later turn of the event loop, after the code that changed the
        // count has returned. The controller may be gone by then, hence the weak pointer, and the
        // loaded check keeps a title update from building a window.
        QTimer::singleShot(0, QCoreApplication::instance(), [weakSelf] {
            if (MainWindowController* self = weakSelf.get(); self && self->isWindowLoaded())
                self->synchronizeWindowTitleWithDocumentName();
        });
    });
}

qv::Window* MainWindowController::loadWindow()
{
    auto* window = new qv::Window;
    window->setObjectName(QStringLiteral("QuorvelProjectWindow"));
    qv::fillMenuBar(*window->menuBar(), quorvelMainMenu());
    return window;
}

void MainWindowController::windowDidLoad()
{
    window()->setToolbar(MainWindowToolbar::makeToolbar(*this));
    buildParts();
    // A first window opens small, room for a page of text beside the sidebar; the frame the writer gave
    // the last window replaces this when there is one.
    QSize size(880, 745);
    // Each dimension is limited on its own to nine tenths of the available screen. With 1366 by
    // 728 available the limit is 1229 by 655, so the window opens at 880 by 655.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    window()->resize(size);
    // Has to come after the resize, or the default size would overwrite the frame restored under
    // this name.
    window()->setFrameAutosaveName(FrameAutosaveName);
    updateAppearance();
    // The signal is application-wide, so `focusDidChange` also hears of focus moves in other
    // windows and filters them out itself.
    m_focusConnection = QObject::connect(qApp, &QApplication::focusChanged, window(), [this](QWidget*, QWidget* now) { focusDidChange(now); });
    synchronizeWindowTitleWithDocumentName();
}

void MainWindowController::buildParts()
{
    QList<const MainWindowPart*> parts;
    for (const MainWindowPart& part : MainWindowParts::registered())
        parts << &part;
    // Columns are added in this order, so the order of the placement values is the order across
    // the window. The stable sort keeps registration order among parts that share a placement.
    std::stable_sort(parts.begin(), parts.end(), [](const MainWindowPart* a, const MainWindowPart* b) { return a->placement < b->placement; });

    m_mainSplit = new QXSplitView(Qt::Horizontal);
    m_mainSplit->setObjectName(MainSplitAutosaveName);
    m_mainSplit->setChildrenCollapsible(true);
    QList<int> sizes;
    QList<int> collapsed;
    for (const MainWindowPart* part : parts) {
        qv::Ref<qv::ViewController> controller = part->make(*this);
        if (controller->title().isEmpty())
            controller->setTitle(part->title);
        // Stored before its view is requested, so `builtPart` can already find the part while the
        // view is being made. The list keeps the sorted order, which is also the order of the
        // nodes in a saved workspace.
        m_parts.push_back({ *part, controller });
        QWidget* view = controller->view();
        view->setObjectName(part->identifier);
        if (isColumn(part->placement)) {
            // The editing area is the one column that cannot collapse. It also gets the only
            // non-zero stretch factor, so it absorbs changes in the window's width while the side
            // columns hold theirs.
            const bool canCollapse = part->placement != MainWindowPartPlacement::EditingArea;
            m_mainSplit->addArrangedSubview(view, part->minimumWidth, canCollapse);
            m_mainSplit->setStretchFactor(m_mainSplit->count() - 1, canCollapse ? 0 : 1);
            // One entry per column, in split order, because `setSizes` matches widths to columns
            // by position. A part that declares no preferred width starts at 600.
            sizes << (part->preferredWidth > 0 ? part->preferredWidth : 600);
            if (part->startsCollapsed)
                collapsed << m_mainSplit->count() - 1;
        } else {
            window()->statusBarArea()->addLeadingView(view);
        }
    }
    window()->setContentView(m_mainSplit);
    m_mainSplit->setSizes(sizes);
    // Collapsing comes last because `setSizes` has just given these columns a width like the
    // others.
    for (int index : collapsed)
        m_mainSplit->setSubviewCollapsed(index, true);
}

// Parts.

const MainWindowController::BuiltPart* MainWindowController::builtPart(const QString& identifier) const
{
    // Does not load the window: before `buildParts` has run the list is empty and every identifier
    // gives null.
    for (const BuiltPart& built : m_parts) {
        if (built.part.identifier == identifier)
            return &built;
    }
    return nullptr;
}

// Unlike `builtPart`, this loads the window if needed, even though it is const. The pointer is
// null for an unknown identifier and otherwise belongs to `m_parts`.
qv::ViewController* MainWindowController::partController(const QString& identifier) const
{
    const_cast<MainWindowController*>(this)->window(); // the parts come with the window
    const BuiltPart* built = builtPart(identifier);
    return built ? built->controller.ptr() : nullptr;
}

// Returns -1 for an unknown part, for a part outside the split such as the status bar, and before
// the split exists. Callers take a negative index to mean "not a column" and fall back to plain
// view visibility.
int MainWindowController::columnIndex(const QString& identifier) const
{
    const BuiltPart* built = builtPart(identifier);
    if (!built || !m_mainSplit)
        return -1;
    return m_mainSplit->indexOf(built->controller->view());
}

bool MainWindowController::isPartCollapsed(const QString& identifier) const
{
    const int index = columnIndex(identifier);
    if (index >= 0)
        return m_mainSplit->isSubviewCollapsed(index);
    const BuiltPart* built = builtPart(identifier);
    // An unknown or not yet built part counts as collapsed, so menu items offer to show it.
    return !built || built->controller->view()->isHidden();
}

// Does nothing, and sends no signal, when the part is already in the requested state or does not
// exist. A column goes through the split and may resize the window; another part's view is simply
// shown or hidden.
void MainWindowController::setPartCollapsed(const QString& identifier, bool collapsed, bool mayResizeWindow)
{
    if (isPartCollapsed(identifier) == collapsed)
        return;
    const int index = columnIndex(identifier);
    if (index >= 0) {
        // Sidebars may grow and shrink the window rather than take room from the editing area.
        const int width = m_mainSplit->widget(index)->width();
        // The widths are read before the split changes, because collapsing or expanding hands the
        // room to or takes it from the neighbours. They are the base for the sizes set further
        // down.
        const QList<int> before = m_mainSplit->sizes();
        m_mainSplit->setSubviewCollapsed(index, collapsed);
        if (mayResizeWindow && togglingSidebarsChangeWindowSize() && window()->isVisible() && !window()->isInFullScreen()) {
            // When collapsing, the column's width has to be the one measured beforehand; when
            // expanding, it is known only after the split has brought the column back.
            const int remembered = collapsed ? width : m_mainSplit->sizes().value(index);
            QRectF frame = window()->frame();
            // The window changes by exactly the column's width, so the editing area keeps its own.
            // With columns of 220 and 700, collapsing the first narrows a 920 wide window to 700
            // and leaves the sizes at 0 and 700.
            frame.setWidth(frame.width() + (collapsed ? -remembered : remembered));
            QList<int> sizes = before;
            sizes[index] = collapsed ? 0 : remembered;
            // Never past the screen: the window grows only as far as the screen has room, moving left
            // when it must, and the editing area gives the rest.
            if (QScreen* screen = window()->screen(); screen && !collapsed) {
                const QRect available = screen->availableGeometry();
                // A 1300 wide window gaining a 225 wide column needs 1525. If the screen offers
                // 1400, the overflow is 125: the frame is set to 1400 and the editing area gives
                // up 125, but never goes below zero.
                const qreal overflow = frame.width() - available.width();
                if (overflow > 0) {
                    frame.setWidth(available.width());
                    const int editing = columnIndex(MainWindowEditingAreaPart);
                    if (editing >= 0 && editing != index)
                        sizes[editing] = std::max(0, sizes[editing] - int(std::ceil(overflow)));
                }
                // `QRect::right()` is one less than left plus width, while `QRectF::right()` is
                // the true edge, hence the added 1. For a screen from 0 to 1920,
                // `available.right()` is 1919. The window moves left just enough to fit, and not
                // past the screen's left edge.
                if (frame.right() > available.right() + 1)
                    frame.moveLeft(std::max<qreal>(available.left(), available.right() + 1 - frame.width()));
            }
            window()->setFrame(frame);
            // The frame is already at its new width here, so the sizes add up to the room the
            // split has. The collapsed state is then applied again, because `setSizes` writes a
            // width for every column.
            m_mainSplit->setSizes(sizes);
            m_mainSplit->setSubviewCollapsed(index, collapsed);
        }
    } else if (const BuiltPart* built = builtPart(identifier)) {
        built->controller->view()->setVisible(!collapsed);
    } else {
        return;
    }
    // The signal carries visibility, the opposite of the `collapsed` argument.
    m_partVisibilityChanged.send(identifier, !collapsed);
    invalidateRestorableState();
}

void MainWindowController::togglePart(const QString& identifier)
{
    setPartCollapsed(identifier, !isPartCollapsed(identifier));
}

bool MainWindowController::togglingSidebarsChangeWindowSize()
{
    // The stored value is checked for null first so that a missing setting, which means yes, is
    // told apart from a stored false.
    const qv::Value value = qv::UserDefaults::standardUserDefaults().objectForKey(QXTogglingSidebarsChangesWindowSizeKey);
    return value.isNull() || qv::UserDefaults::standardUserDefaults().boolForKey(QXTogglingSidebarsChangesWindowSizeKey);
}

void MainWindowController::registerWindowActions()
{
    // Every part with a toggle action answers it; its menu item's title says what the command does now.
    for (const MainWindowPart& part : MainWindowParts::registered()) {
        if (part.toggleAction.isEmpty())
            continue;
        // Captures the identifier rather than a built part, since the parts do not exist yet when
        // this is registered from the constructor.
        addActionHandler(part.toggleAction, [this, identifier = part.identifier](QObject*) { togglePart(identifier); });
    }
    // The editing area's split commands go to the node that holds the current pane.
    for (const char* action : { "splitViewHorizontally", "splitViewVertically", "closeSplitView" }) {
        addActionHandler(QString::fromLatin1(action), [this, action = QString::fromLatin1(action)](QObject* sender) {
            // The node is looked up on each call because the current pane and the splits change
            // over time. Without an editing area the command does nothing.
            if (QXSplittableViewController* node = activeSplittableViewController())
                node->tryToPerform(action, sender);
        });
    }
    // The trash row of the sidebar: showing it shows the sidebar too, in one command.
    addActionHandler(QStringLiteral("toggleTrashVisible"), [this](QObject*) {
        auto* sidebar = dynamic_cast<ProjectSidebarController*>(partController(MainWindowSidebarPart));
        if (!sidebar)
            return;
        if (isPartCollapsed(MainWindowSidebarPart))
            setPartCollapsed(MainWindowSidebarPart, false);
        sidebar->setTrashCollapsed(!sidebar->isTrashCollapsed());
        invalidateRestorableState();
    });
    addActionHandler(QStringLiteral("showSessionsPopover"), [this](QObject* sender) { QXGoalsPopover::showSessionsPopover(*this, sender); });
    addActionHandler(FullScreenToolsToggleAction, [this](QObject*) { m_fullScreenTools->toggle(); });
}

QXTextController* MainWindowController::currentTextEditor() const
{
    QXHistoryViewController* pane = currentEditor();
    return pane ? dynamic_cast<QXTextController*>(pane->selectedViewController()) : nullptr;
}

// Finds which half of the sidebar answers an action: the outline for the listed actions, the trash
// for `emptyTrash`, null for anything else. It uses `builtPart` and checks `isViewLoaded`, so
// asking about an action never builds the window or the sidebar's view. A new outline command must
// be added to the list to be reached from the menu bar.
qv::Responder* MainWindowController::sidebarResponderForAction(const QString& action) const
{
    static const QStringList outlineActions { QStringLiteral("addTextFile"), QStringLiteral("addFolder"), QStringLiteral("addOutlineItem"),
        QStringLiteral("addOutlineItemOfSameType"), QStringLiteral("addStorySheet"), QStringLiteral("addTextFileFromTemplate"), QStringLiteral("addDigitalEdition"),
        QStringLiteral("renameOutlineItem"), QStringLiteral("duplicateOutlineItem"), QStringLiteral("deleteOutlineItem"),
        QStringLiteral("importFiles"), QStringLiteral("toggleTextFileOutlines"), QStringLiteral("openItemInNewWindow") };
    const bool outline = outlineActions.contains(action);
    if (!outline && action != QStringLiteral("emptyTrash"))
        return nullptr;
    const BuiltPart* built = builtPart(MainWindowSidebarPart);
    auto* sidebar = built ? dynamic_cast<ProjectSidebarController*>(built->controller.ptr()) : nullptr;
    if (!sidebar || !sidebar->isViewLoaded())
        return nullptr;
    qv::Responder* part = outline ? static_cast<qv::Responder*>(sidebar->outlineController()) : static_cast<qv::Responder*>(sidebar->trashController());
    return part && part->respondsToAction(action) ? part : nullptr;
}

qv::ActionHandler MainWindowController::handlerForAction(const QString& action) const
{
    // Handlers the base class finds win over the sidebar's.
    if (qv::ActionHandler own = qv::WindowController::handlerForAction(action))
        return own;
    if (sidebarResponderForAction(action)) {
        // The handler may run later than it was handed out, so it holds the controller weakly and
        // finds its target again. If the sidebar no longer answers the action by then, nothing is
        // performed.
        return [weakSelf = qv::WeakPtr<MainWindowController>(this), action](QObject* sender) {
            if (MainWindowController* self = weakSelf.get()) {
                qv::Responder* target = self->sidebarResponderForAction(action);
                // The trash asks over its view's window: its view goes into its row first.
                if (auto* sidebar = dynamic_cast<ProjectSidebarController*>(self->partController(MainWindowSidebarPart)); target && sidebar && target == sidebar->trashController())
                    sidebar->trashInItsRow();
                if (target)
                    target->tryToPerform(action, sender);
            }
        };
    }
    return {};
}

bool MainWindowController::validateMenuItem(qv::MenuItem& item)
{
    if (qv::Responder* part = sidebarResponderForAction(item.action()))
        return part->validateMenuItem(item);
    // These validators return whether they recognise the action and report its state separately in
    // `enabled`. A recognised but disabled command therefore ends the search here instead of
    // falling through to a later validator.
    if (bool enabled = false; validateDocumentAction(item, enabled))
        return enabled;
    if (bool enabled = false; validateMenuCommand(item, enabled))
        return enabled;
    if (bool enabled = false; m_fullScreenTools->validateMenuItem(item, enabled))
        return enabled;
    if (item.action() == QStringLiteral("toggleTrashVisible")) {
        auto* sidebar = dynamic_cast<ProjectSidebarController*>(partController(MainWindowSidebarPart));
        const bool shown = sidebar && !isPartCollapsed(MainWindowSidebarPart) && !sidebar->isTrashCollapsed();
        item.setTitle(shown ? qv::localizedString(QStringLiteral("Hide Project Trash")) : qv::localizedString(QStringLiteral("Show Project Trash")));
        return sidebar != nullptr;
    }
    for (const MainWindowPart& part : MainWindowParts::registered()) {
        if (part.toggleAction.isEmpty() || item.action() != part.toggleAction)
            continue;
        // The verb names what choosing the item will do, so a collapsed part titled "Inspector"
        // reads "Show Inspector". The item stays enabled in both states.
        const QString verb = isPartCollapsed(part.identifier) ? qv::localizedString(QStringLiteral("Show")) : qv::localizedString(QStringLiteral("Hide"));
        item.setTitle(QStringLiteral("%1 %2").arg(verb, part.title));
        return true;
    }
    return qv::WindowController::validateMenuItem(item);
}

// Panes.

QXHistoryViewController* MainWindowController::currentEditor() const
{
    return m_currentEditor.get();
}

// The old pane is deactivated first, then the pointer moves, then the new pane is activated. The
// pointer must move before activation: an empty pane that becomes active reports null, and the
// handler in `newHistoryViewController` then asks the current pane, which would still be the old
// one with its old content. Setting the same pane again reactivates it but sends no change signal.
void MainWindowController::setCurrentEditor(QXHistoryViewController* pane)
{
    QXHistoryViewController* before = m_currentEditor.get();
    if (before && before != pane)
        before->setIsActiveController(false);
    m_currentEditor = pane;
    if (pane)
        pane->setIsActiveController(true);
    if (before != pane)
        m_currentEditorChanged.send(pane);
}

qv::Ref<QXHistoryViewController> MainWindowController::newHistoryViewController()
{
    qv::Ref<QXHistoryViewController> pane = qv::make<QXHistoryViewController>();
    pane->setWindowController(this);
    // What a pane shows concerns this window's parts only.
    pane->didShowController().connect(this, [this](QXViewController* controller) {
        // Null goes on to the parts as "the window shows nothing" (a pane was emptied, or an empty pane
        // became active), and they let go of what they showed; an emptied pane beside an active pane that
        // still shows a controller hands on that controller instead.
        if (!controller) {
            QXHistoryViewController* current = m_currentEditor.get();
            controller = current ? current->selectedViewController() : nullptr;
        }
        m_paneDidShowController.send(controller);
    });
    followDisplayModes(*pane);
    // The pane hides its bar while this window is in full screen, and tells the controllers it shows.
    m_fullScreenWillChange.connect(pane.ptr(), [target = pane.ptr()](bool entering) { target->setIsInFullScreenMode(entering); });
    // Items moved to the project's trash or deleted with it leave the pane's history.
    if (QuorvelDocument* project = quorvelDocument()) {
        const auto forget = [target = pane.ptr()](const RDFResourceList& resources) {
            qv::ValueArray gone;
            for (const auto& resource : resources)
                gone.append(qv::Value(resource));
            target->removeProjectResourcesFromHistory(gone);
        };
        project->trashWillEmpty().connect(pane.ptr(), forget);
        project->didMoveToTrash().connect(pane.ptr(), forget);
    }
    if (m_paneDelegate)
        pane->setDelegate(m_paneDelegate.get());
    // Called for its effect, not its result: the view is requested last, once the window
    // controller, the connections and the delegate are in place.
    pane->view();
    return pane;
}

QList<QXHistoryViewController*> MainWindowController::visiblePanes() const
{
    auto* area = dynamic_cast<EditingAreaController*>(partController(MainWindowEditingAreaPart));
    return area ? area->visiblePanes() : QList<QXHistoryViewController*>();
}

QXSplittableViewController* MainWindowController::activeSplittableViewController() const
{
    auto* area = dynamic_cast<EditingAreaController*>(partController(MainWindowEditingAreaPart));
    if (!area)
        return nullptr;
    if (QXHistoryViewController* pane = currentEditor())
        return area->splittableViewControllerOfPane(*pane);
    return &area->splittableViewController();
}

QXHistoryViewController* MainWindowController::historyViewControllerEnclosingWidget(const QWidget* widget) const
{
    // Walks from the widget up through its parents, so the nearest enclosing pane wins. A null
    // widget, or one outside every pane, gives null.
    for (const QWidget* view = widget; view; view = view->parentWidget()) {
        if (auto* pane = dynamic_cast<QXHistoryViewController*>(qv::ViewController::controllerOfView(view)))
            return pane;
    }
    return nullptr;
}

void MainWindowController::focusDidChange(QWidget* now)
{
    // The focus in the sidebar or the inspector leaves the current editor where it was.
    if (!now || now->window() != window())
        return;
    if (QXHistoryViewController* pane = historyViewControllerEnclosingWidget(now); pane && pane != currentEditor())
        setCurrentEditor(pane);
}

void MainWindowController::navigate(const QUrl& url)
{
    // The current editor is held weakly, so it is also null after its pane has gone. The first
    // visible pane then becomes current, with the signals that brings, before it navigates.
    if (!currentEditor()) {
        const QList<QXHistoryViewController*> panes = visiblePanes();
        if (panes.isEmpty())
            return;
        setCurrentEditor(panes.first());
    }
    currentEditor()->navigate(url);
    invalidateRestorableState();
}

void MainWindowController::navigateResource(const RDFResource& resource)
{
    navigate(QUrl(resource.stringValue()));
}

void MainWindowController::navigateSearch(const QUrl& url)
{
    // Unlike `navigate`, this does not make the pane current. The view mode is set first so that
    // the URL opens in that mode.
    const QList<QXHistoryViewController*> panes = visiblePanes();
    if (panes.isEmpty())
        return;
    panes.first()->setHistoryViewMode(0);
    panes.first()->navigate(url);
}

void MainWindowController::revealObjectInProjectPane(const qv::Value& object)
{
    auto* sidebar = dynamic_cast<ProjectSidebarController*>(partController(MainWindowSidebarPart));
    // A value that holds no `RDFResource` is ignored.
    if (auto* resource = object.object<RDFResource>(); sidebar && resource)
        sidebar->revealObject(*resource);
}

void MainWindowController::invalidateRestorableState()
{
    qv::WindowController::invalidateRestorableState();
}

// Workspace.

void MainWindowController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    // Called for its effect: `m_mainSplit` is null and `m_parts` empty until the window has
    // loaded.
    window();
    workspace.insert(FrameKey, SavedWorkspace::frameString(window()->frame()));
    workspace.insert(SplitViewKey, m_mainSplit->stringWithSavedState());
    // Written as a fixed value; `decodeWorkspace` does not read it back.
    workspace.insert(IsVerticalKey, false);
    qv::ValueArray subviews;
    for (const BuiltPart& built : m_parts) {
        // A part that declares no encoder gets no node. The others store their identifier in the
        // node, which is how `decodeWorkspace` finds it again.
        if (!built.part.encodeState)
            continue;
        qv::ValueDictionary node;
        node.insert(IdentifierKey, built.part.identifier);
        built.part.encodeState(built.controller, node);
        subviews << qv::Value(node);
    }
    workspace.insert(SubviewsKey, subviews);
}

const qv::ValueDictionary* MainWindowController::itemWithIdentifier(const QString& identifier, const qv::ValueDictionary& node)
{
    return SavedWorkspace::itemWithIdentifier(identifier, node);
}

// "2 220 660" becomes "3 220 660 225H": the count goes up by one and a collapsed third column is
// appended. A state that starts with 3, with another count or with something that is not a number,
// the empty string included, comes back unchanged.
QString MainWindowController::mainSplitStateWithInspector(const QString& state)
{
    QStringList fields = state.split(u' ');
    bool isNumber = false;
    if (fields.first().toInt(&isNumber) != 2 || !isNumber)
        return state;
    fields.first() = QStringLiteral("3");
    fields << QStringLiteral("225H");
    return fields.join(u' ');
}

// The order matters: the frame comes first so that the column widths are applied to a window of
// the restored width, and the parts take their own state last. In full screen the saved frame is
// skipped, while columns and parts are still restored.
void MainWindowController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    window();
    // Missing keys and nodes leave their part as it is.
    if (const auto frame = SavedWorkspace::frameFromString(workspace.value(FrameKey).toString()); frame && !window()->isInFullScreen())
        window()->setFrame(*frame);
    if (const QString state = workspace.value(SplitViewKey).toString(); !state.isEmpty())
        m_mainSplit->setStateFromString(mainSplitStateWithInspector(state));
    for (const BuiltPart& built : m_parts) {
        if (!built.part.decodeState)
            continue;
        if (const qv::ValueDictionary* node = itemWithIdentifier(built.part.identifier, workspace))
            built.part.decodeState(built.controller, *node);
    }
}

QString MainWindowController::windowTitleForDocumentDisplayName(const QString& displayName) const
{
    const QuorvelDocument* project = quorvelDocument();
    // The name is inserted after the lookup, so a translation can place it anywhere in the phrase.
    // A project named "Draft" gives "Draft (Read-Only)" in the untranslated form.
    if (project && project->isReadOnly())
        return qv::localizedString(QStringLiteral("%1 (Read-Only)")).arg(displayName);
    return displayName;
}
