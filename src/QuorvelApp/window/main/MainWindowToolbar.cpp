/*
 * Builds the window's toolbar and serves as its delegate, naming the allowed and default items and
 * making the widget for each identifier. The controls name actions for the responder chain instead
 * of calling the window's commands directly. The checked view mode is read back from the current
 * pane, after a click as well as on the window's editor signals, so the segments show what the
 * pane does and not what was pressed. The status item is special: in the toolbar it borrows the
 * window's own bar and returns it when the item goes. Menus are made once and shared by the items
 * that open them.
 */
#include "QuorvelApp/window/main/MainWindowToolbar.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/MainWindowPlacards.h"
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"
#include "QuorvelApp/window/workspaces/WorkspacesMenu.h"

#include "QVAppKit/views/controls/QXToolbarPopUp.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/window/Window.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// One segment of a segmented control: a flat button with its own name for tests and accessibility.
template<typename Button = QToolButton>
Button* makeSegment(QWidget& control, const QString& name, const QString& title, const QString& toolTip)
{
    auto* button = new Button(&control);
    button->setObjectName(name);
    button->setText(title);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // the first responder stays where the writer works
    // The control must already have a layout, as makeSegmentedControl gives it. Segments join at
    // the end, so the order of the calls is their order in the row.
    control.layout()->addWidget(button);
    return button;
}

QWidget* makeSegmentedControl(const QString& name)
{
    auto* control = new QWidget;
    control->setObjectName(name);
    auto* layout = new QHBoxLayout(control);
    // Without margins and spacing the segments touch and read as one control.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return control;
}

// Sends the action through the chain of the button's window, as a toolbar item does.
void sendFrom(QWidget* button, const QString& action)
{
    // The result is dropped, so a caller that depends on the outcome has to look for itself, as
    // the view mode segments do by reading the pane again.
    static_cast<void>(qv::Application::shared().sendAction(action, nullptr, button));
}

// The toolbar's place for the window's status bar. One bar per window shows the shown editor's placards
// (they are the editor's widgets and can stand in one bar only): while the writer keeps this item in the
// toolbar, the bar of the window's foot stands here, and it goes back to its place when the item goes.
// A toolbar restored with the window is made before the window's foot: the bar comes over once it exists.
class StatusSlot final : public QWidget {
public:
    explicit StatusSlot(MainWindowController& window)
        : m_window(&window)
    {
        setObjectName(QStringLiteral("toolbarStatusSlot"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // A single retry on the next turn of the event loop. The slot is the timer's context, so
        // the retry is cancelled if the slot is destroyed first.
        if (!adoptBar())
            QTimer::singleShot(0, this, [this] { static_cast<void>(adoptBar()); });
    }
    ~StatusSlot() override
    {
        // Before the widget's children go: the bar is not ours to delete.
        auto* home = m_home ? qobject_cast<QBoxLayout*>(m_home->layout()) : nullptr;
        // Both pointers turn null when their widget is deleted, so nothing is moved if the bar or
        // its former parent went first, or if that parent has no box layout.
        if (!m_bar || !home)
            return;
        // Changing the parent hides a widget, hence the show() at the end. A bar taken from index
        // 2 goes back to index 2 with stretch 1; an unknown index of -1 becomes 0, because
        // insertWidget would put a negative one last.
        m_bar->setParent(m_home);
        home->insertWidget(std::max(m_index, 0), m_bar, 1);
        m_bar->show();
    }

private:
    // Answers whether the bar was found, be it taken now or already standing here; false means
    // that the window or its bar does not exist yet.
    bool adoptBar()
    {
        MainWindowController* window = m_window.get();
        QWidget* frame = window && window->isWindowLoaded() ? window->window() : nullptr;
        auto* bar = frame ? frame->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView")) : nullptr;
        // Without the parent check a second call would record this slot as the bar's home, and the
        // real place would be lost.
        if (!bar || bar->parentWidget() == this)
            return bar != nullptr;
        m_bar = bar;
        m_home = bar->parentWidget();
        // The index has to be read before addWidget below, which takes the bar out of its old
        // layout and makes it a child of this slot.
        if (auto* home = m_home ? qobject_cast<QBoxLayout*>(m_home->layout()) : nullptr)
            m_index = home->indexOf(bar);
        layout()->addWidget(bar);
        bar->show();
        return true;
    }

    qv::WeakPtr<MainWindowController> m_window;
    QPointer<QXToolbarStatusView> m_bar;
    QPointer<QWidget> m_home;
    // Stays -1 when the former parent has no box layout or the bar was not in it.
    int m_index { -1 };
};

// Plain character pointers let the table be constexpr; the texts become QStrings, and the title is
// localised, when the buttons are made.
struct ViewModeSegment {
    const char* name;
    const char* title;
    const char* action;
};

// In the order of the panes' modes (0 text, 1 outline, 2 storyboard).
constexpr ViewModeSegment ViewModeSegments[] = {
    { "viewModeTextSegment", "Text", "viewAsText" },
    { "viewModeOutlineSegment", "Outline", "viewAsOutline" },
    { "viewModeStoryboardSegment", "Storyboard", "viewAsStoryboard" },
};

} // namespace

MainWindowToolbar::MainWindowToolbar(MainWindowController& window, qv::Toolbar& toolbar)
    : QObject(&toolbar), m_window(&window)
{
    // The checked mode follows the pane that receives navigation, and what a pane shows (a new controller
    // when its mode changes, by any command).
    auto update = [toolbar = QPointer<qv::Toolbar>(&toolbar)](auto...) {
        // The window can still signal after the toolbar has gone. The delegate is looked up on
        // each signal instead of being captured, so a toolbar that has been given another kind of
        // delegate is left alone.
        if (!toolbar)
            return;
        if (auto* delegate = dynamic_cast<MainWindowToolbar*>(toolbar->delegate()))
            delegate->updateViewModeSegments();
    };
    // One lambda serves both signals, since its auto... parameter accepts whatever arguments they
    // send and ignores them.
    window.currentEditorChanged().connect(&window, update);
    window.paneDidShowController().connect(&window, update);
}

MainWindowToolbar::~MainWindowToolbar() = default;

qv::Toolbar* MainWindowToolbar::makeToolbar(MainWindowController& window)
{
    auto* toolbar = new qv::Toolbar(MainWindowToolbarIdentifier);
    toolbar->setObjectName(MainWindowToolbarIdentifier);
    toolbar->setAllowsUserCustomization(true);
    toolbar->setAutosavesConfiguration(true);
    // The constructor makes the toolbar the delegate's QObject parent, so the delegate is deleted
    // along with it and needs no other owner.
    toolbar->setDelegate(new MainWindowToolbar(window, *toolbar));
    return toolbar;
}

QStringList MainWindowToolbar::toolbarAllowedItemIdentifiers(qv::Toolbar&)
{
    // Each of the window's own identifiers here has a branch in toolbarItemForItemIdentifier; a
    // new one needs both, or the toolbar would offer an item that comes back null.
    return { QXToolbarIdentifierView, QXToolbarIdentifierViewMode, QXToolbarIdentifierAdd, QXToolbarIdentifierGoals,
        QXToolbarIdentifierInspectors, QXToolbarIdentifierStatus, qv::ToolbarFlexibleSpaceItemIdentifier,
        qv::ToolbarSpaceItemIdentifier, qv::ToolbarSeparatorItemIdentifier };
}

QStringList MainWindowToolbar::toolbarDefaultItemIdentifiers(qv::Toolbar&)
{
    // The status item is not among the defaults, so the bar stays at the window's foot until the
    // writer adds the item.
    return { QXToolbarIdentifierView, QXToolbarIdentifierViewMode, QXToolbarIdentifierAdd, qv::ToolbarFlexibleSpaceItemIdentifier,
        QXToolbarIdentifierGoals, QXToolbarIdentifierInspectors };
}

// An item not meant for insertion is a sample, and it must leave the window's state alone: its
// mode buttons are not tracked, and its status view does not take the window's bar. An identifier
// without a branch gives null.
qv::ToolbarItem* MainWindowToolbar::toolbarItemForItemIdentifier(qv::Toolbar&, const QString& identifier, bool willBeInsertedIntoToolbar)
{
    qv::ToolbarItem* item = nullptr;
    if (identifier == QXToolbarIdentifierView) {
        item = makeViewItem(qv::localizedString(QStringLiteral("View")));
    } else if (identifier == QXToolbarIdentifierViewMode) {
        item = makeViewModeItem(qv::localizedString(QStringLiteral("View Mode")));
        // makeViewModeItem has just appended one button per mode, so a sample's buttons are the
        // last three and are dropped again. Removing a whole set keeps the list in groups of
        // three, on which updateViewModeSegments relies.
        if (!willBeInsertedIntoToolbar)
            m_modeButtons.erase(m_modeButtons.end() - qsizetype(std::size(ViewModeSegments)), m_modeButtons.end());
    } else if (identifier == QXToolbarIdentifierAdd) {
        item = makeAddItem(qv::localizedString(QStringLiteral("Add")));
    } else if (identifier == QXToolbarIdentifierGoals) {
        item = makeGoalsItem(qv::localizedString(QStringLiteral("Goals")));
    } else if (identifier == QXToolbarIdentifierInspectors) {
        // A plain item: the window validates and titles "toggleInspectors" like its menu item.
        item = new qv::ToolbarItem(identifier, qv::localizedString(QStringLiteral("Inspectors")), QStringLiteral("toggleInspectors"));
        item->setToolTip(qv::localizedString(QStringLiteral("Show or hide the inspectors")));
        item->setObjectName(QStringLiteral("inspectorsToolbarItem"));
    } else if (identifier == QXToolbarIdentifierStatus) {
        item = makeStatusItem(qv::localizedString(QStringLiteral("Status")), willBeInsertedIntoToolbar);
    }
    // New segments start unchecked; they are set now instead of at the next change of editor or
    // pane.
    if (item && willBeInsertedIntoToolbar && identifier == QXToolbarIdentifierViewMode)
        updateViewModeSegments();
    return item;
}

qv::ToolbarItem* MainWindowToolbar::makeViewItem(const QString& label)
{
    QWidget* control = makeSegmentedControl(QStringLiteral("viewToolbarControl"));
    QToolButton* project = makeSegment(*control, QStringLiteral("projectViewSegment"), qv::localizedString(QStringLiteral("Project")),
        qv::localizedString(QStringLiteral("Show or hide the project view")));
    QObject::connect(project, &QToolButton::clicked, project, [project] { sendFrom(project, QStringLiteral("toggleProjectView")); });

    // Made for the first View item and reused by later ones, because the segment gets only a raw
    // pointer and this object stays the owner. Being the menu's delegate brings menuNeedsUpdate
    // here, where the project's saved workspaces are handed in.
    if (!m_workspacesMenu) {
        m_workspacesMenu = std::make_unique<qv::Menu>(qv::localizedString(QStringLiteral("Workspaces")));
        m_workspacesMenu->setObjectName(QStringLiteral("workspacesToolbarMenu"));
        m_workspacesMenu->addItem(qv::localizedString(QStringLiteral("Show Workspaces")), QStringLiteral("showWorkspaces"));
        m_workspacesMenu->addItem(qv::localizedString(QStringLiteral("Add Workspace")), QStringLiteral("addWorkspace"));
        m_workspacesMenu->setDelegate(this);
    }
    auto* workspaces = makeSegment<QXToolbarPopUp>(*control, QStringLiteral("workspacesSegment"), qv::localizedString(QStringLiteral("Workspaces")),
        qv::localizedString(QStringLiteral("Show the saved workspaces")));
    // A text segment: the arrow beside the text says that it pops up a menu.
    workspaces->setToolButtonStyle(Qt::ToolButtonTextOnly);
    workspaces->setPopUpMenu(m_workspacesMenu.get());
    workspaces->setShouldShowDisclosureImage(true);

    auto* item = new qv::ToolbarItem(QXToolbarIdentifierView, label);
    item->setView(control);
    // Comes last because the segment exists before the item that it has to know.
    workspaces->setToolbarItem(item);
    return item;
}

qv::ToolbarItem* MainWindowToolbar::makeViewModeItem(const QString& label)
{
    QWidget* control = makeSegmentedControl(QStringLiteral("viewModeToolbarControl"));
    // A child of the control, so the group goes with its buttons. Being exclusive, it unchecks the
    // previous mode when another is clicked.
    auto* group = new QButtonGroup(control);
    group->setExclusive(true);
    for (const ViewModeSegment& segment : ViewModeSegments) {
        QToolButton* button = makeSegment(*control, QString::fromLatin1(segment.name), qv::localizedString(QString::fromLatin1(segment.title)),
            qv::localizedString(QStringLiteral("View as %1")).arg(qv::localizedString(QString::fromLatin1(segment.title))));
        button->setCheckable(true);
        group->addButton(button);
        // Appended in table order, which lets a button's position give its mode. The pointer turns
        // null when the item's widgets are deleted, while the entry keeps its place.
        m_modeButtons << QPointer<QAbstractButton>(button);
        // Qt has already checked the button when clicked arrives. The action is sent first, so
        // that the update then reads the mode the pane really ended in.
        QObject::connect(button, &QToolButton::clicked, this, [this, button, action = QString::fromLatin1(segment.action)] {
            sendFrom(button, action);
            updateViewModeSegments(); // a pane that could not change keeps its mode checked
        });
    }
    auto* item = new qv::ToolbarItem(QXToolbarIdentifierViewMode, label);
    item->setView(control);
    return item;
}

qv::ToolbarItem* MainWindowToolbar::makeAddItem(const QString& label)
{
    // One menu serves every Add item made here, the customisation sheet's sample included.
    if (!m_addMenu)
        m_addMenu = projectAddMenu();
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("addToolbarButton"));
    button->setText(QStringLiteral("+ ") + label);
    button->setToolTip(qv::localizedString(QStringLiteral("Add a text, a story sheet or a folder")));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The menu opens on the press, as a pop-up does.
    QObject::connect(button, &QToolButton::pressed, this, [this, button] { popUpMenu(*m_addMenu, *button); });
    auto* item = new qv::ToolbarItem(QXToolbarIdentifierAdd, label);
    item->setView(button);
    return item;
}

qv::ToolbarItem* MainWindowToolbar::makeGoalsItem(const QString& label)
{
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("goalsToolbarButton"));
    button->setText(label);
    button->setToolTip(qv::localizedString(QStringLiteral("Writing goals and statistics")));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The button is the sender, so the popover opens below it.
    QObject::connect(button, &QToolButton::clicked, button, [button] { sendFrom(button, QStringLiteral("showSessionsPopover")); });
    auto* item = new qv::ToolbarItem(QXToolbarIdentifierGoals, label);
    item->setView(button);
    return item;
}

qv::ToolbarItem* MainWindowToolbar::makeStatusItem(const QString& label, bool inToolbar)
{
    MainWindowController* window = m_window.get();
    QWidget* view = nullptr;
    // Only an item bound for the toolbar may take the window's bar; a sample doing so would pull
    // it out of its place. Without a window the sample is used too, and then it has no host.
    if (window && inToolbar) {
        view = new StatusSlot(*window);
    } else {
        // The customisation sheet's sample: a bar of its own.
        auto* sample = new QXToolbarStatusView;
        sample->setObjectName(QStringLiteral("toolbarStatusView"));
        if (window)
            sample->setHost(window, &window->placards());
        view = sample;
    }
    // Set on either view, so the sample takes the same room as the real item: at least 360 wide
    // and exactly 22 high.
    view->setMinimumWidth(360);
    view->setFixedHeight(22);
    auto* item = new qv::ToolbarItem(QXToolbarIdentifierStatus, label);
    item->setView(view);
    return item;
}

// Each call makes a new menu that belongs to the caller. The entries carry action names only, so
// the menu holds no pointer to a window or project.
std::unique_ptr<qv::Menu> MainWindowToolbar::projectAddMenu()
{
    auto menu = std::make_unique<qv::Menu>(qv::localizedString(QStringLiteral("Project Add Menu")));
    menu->setObjectName(QStringLiteral("projectToolbarMenu"));
    menu->addItem(qv::localizedString(QStringLiteral("New Text File...")), QStringLiteral("addTextFile"));
    menu->addItem(qv::localizedString(QStringLiteral("New Story Sheet...")), QStringLiteral("addStorySheet"));
    menu->addItem(qv::localizedString(QStringLiteral("New Folder")), QStringLiteral("addFolder"));
    return menu;
}

void MainWindowToolbar::menuNeedsUpdate(qv::Menu& menu)
{
    MainWindowController* window = m_window.get();
    QuorvelDocument* project = window ? window->quorvelDocument() : nullptr;
    // Any menu other than the workspaces one is ignored, and without a project the menu stays as
    // it is.
    if (&menu != m_workspacesMenu.get() || !project)
        return;
    WorkspacesMenu::updateWorkspaceMenu(menu, ProjectWorkspaces::of(*project).workspaces(), true);
}

void MainWindowToolbar::updateViewModeSegments()
{
    MainWindowController* window = m_window.get();
    QXHistoryViewController* pane = window ? window->currentEditor() : nullptr;
    for (qsizetype index = 0; index < m_modeButtons.size(); ++index) {
        QAbstractButton* button = m_modeButtons[index];
        // Entries of deleted buttons are passed over and not removed, since removing one would
        // shift the positions after it.
        if (!button)
            continue;
        // Every View Mode item adds three buttons, so the remainder gives the mode: index 4 is the
        // second item's Outline button, as 4 % 3 = 1.
        const qsizetype mode = index % qsizetype(std::size(ViewModeSegments));
        // Exclusive groups refuse to uncheck their last button by hand.
        if (auto* group = button->group())
            group->setExclusive(false);
        // With no current pane every segment ends up unchecked. setChecked does not emit clicked,
        // so no action is sent from here.
        button->setChecked(pane && pane->historyViewMode() == quint64(mode));
        if (auto* group = button->group())
            group->setExclusive(true);
    }
}

void MainWindowToolbar::popUpMenu(qv::Menu& menu, QWidget& button)
{
    // The offset leaves a gap of 5 pixels under the button: one 22 high gives the point (0, 27).
    menu.popUpContextMenu(&button, QPoint(0, button.height() + 5));
    // The menu took the mouse before the button saw its release.
    QObject::connect(
        &menu, &QMenu::aboutToHide, &button, [button = QPointer<QWidget>(&button)] {
            if (auto* pressed = qobject_cast<QAbstractButton*>(button.data()))
                pressed->setDown(false);
        },
        Qt::SingleShotConnection);
}
