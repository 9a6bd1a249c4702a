/*
 * Builds a tool window that lists one project's workspaces and turns its buttons, keys and
 * double-clicks into calls on that project's ProjectWorkspaces. Changes flow one way round: a
 * command changes the model, the model calls the handler set by inspectWindow, and the handler
 * rebuilds the list from the model. Rows stand in the model's order, so a row number serves as the
 * workspace index everywhere. The m_reloading flag breaks the loop between list and model, both
 * while the list is filled and while a typed name is passed on. The project is reached through a
 * weak pointer at each command, so a command without a project changes no workspace.
 */
#include "QuorvelApp/window/workspaces/QXWorkspaceController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <QHBoxLayout>
#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Return, Enter and Space apply; Delete and Backspace take the entry out of the list.
class TableKeys : public QObject {
public:
    // The table is the filter's parent as well as its target, so the table deletes the filter and
    // the raw pointer stays good for as long as events can arrive.
    TableKeys(QListWidget* table, std::function<void()> apply, std::function<void()> remove)
        : QObject(table), m_table(table), m_apply(std::move(apply)), m_remove(std::move(remove))
    {
    }

protected:
    // A key press the line edit does not accept travels up through the viewport to the table,
    // which is why an open editor has to be tested for here. Returning true ends the key's
    // handling, so the list view does not act on it a second time.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Keys typed into the name editor are the editor's.
        if (event->type() != QEvent::KeyPress || (m_table->viewport()->findChild<QLineEdit*>() && m_table->viewport()->findChild<QLineEdit*>()->isVisible()))
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            m_apply();
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (m_table->currentRow() < 0)
                return false; // nothing removable: the table handles the key
            m_remove();
            return true;
        default:
            return false;
        }
    }

private:
    QListWidget* m_table;
    std::function<void()> m_apply;
    std::function<void()> m_remove;
};

// Accepts null and a window without a project, giving null for both, so callers need one test
// only: a non-null result also proves that the window exists.
ProjectWorkspaces* workspacesOf(MainWindowController* window)
{
    QuorvelDocument* project = window ? window->quorvelDocument() : nullptr;
    return project ? &ProjectWorkspaces::of(*project) : nullptr;
}

} // namespace

QXWorkspaceController::QXWorkspaceController()
{
    setWindowFrameAutosaveName(QStringLiteral("Workspaces"));
}

QXWorkspaceController::~QXWorkspaceController()
{
    // Both the notification center and the project's component hold callbacks that capture this
    // controller, so they are released before it goes.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    if (ProjectWorkspaces* workspaces = workspacesOf(m_inspected.get()))
        workspaces->setWorkspacesChangedHandler({});
}

qv::Window* QXWorkspaceController::loadWindow()
{
    auto* window = new qv::Window;
    window->setTitle(qv::localizedString("Workspaces"));
    window->setWindowFlag(Qt::Tool, true);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    m_table = new QListWidget;
    m_table->setObjectName(QStringLiteral("workspaces"));
    m_table->setIconSize(QSize(64, 48));
    // Double-click, one of the list's default edit triggers, is left out because it applies the
    // workspace here.
    m_table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    layout->addWidget(m_table, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"));
    add->setObjectName(QStringLiteral("addWorkspace"));
    add->setToolTip(qv::localizedString("Add Workspace"));
    m_delete = new QPushButton(QStringLiteral("−"));
    m_delete->setObjectName(QStringLiteral("deleteWorkspace"));
    m_delete->setToolTip(qv::localizedString("Delete Workspace"));
    m_update = new QPushButton(qv::localizedString("Update"));
    m_update->setObjectName(QStringLiteral("updateWorkspace"));
    m_apply = new QPushButton(qv::localizedString("Apply"));
    m_apply->setObjectName(QStringLiteral("applyWorkspace"));
    for (QPushButton* button : { add, m_delete.data() })
        button->setFixedWidth(32);
    buttons->addWidget(add);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);
    window->setContentView(content);
    window->resize(300, 420);

    // Each connection names its own sender as context, so it ends together with that widget.
    QObject::connect(add, &QPushButton::clicked, add, [this] { addWorkspace(); });
    QObject::connect(m_delete, &QPushButton::clicked, m_delete, [this] { deleteWorkspace(); });
    QObject::connect(m_update, &QPushButton::clicked, m_update, [this] { updateWorkspace(); });
    QObject::connect(m_apply, &QPushButton::clicked, m_apply, [this] { selectWorkspaceFromTable(); });
    QObject::connect(m_table, &QListWidget::itemDoubleClicked, m_table, [this] { selectWorkspaceFromTable(); });
    QObject::connect(m_table, &QListWidget::currentRowChanged, m_table, [this] { validateButtons(); });
    // This signal reports changed flags and icons as well as changed text. Without the m_reloading
    // test, filling the list in reload would arrive here as a series of renames.
    QObject::connect(m_table, &QListWidget::itemChanged, m_table, [this](QListWidgetItem* item) {
        if (m_reloading)
            return;
        // The row already shows the new name: the list is not rebuilt under the editor.
        if (ProjectWorkspaces* workspaces = workspacesOf(m_inspected.get())) {
            // The model calls the changed handler during the rename. With the flag up the handler
            // skips its reload, whose clear() would delete the very item this signal is about.
            m_reloading = true;
            workspaces->renameWorkspace(m_table->row(item), item->text());
            m_reloading = false;
        }
    });
    m_table->installEventFilter(new TableKeys(
        m_table, [this] { selectWorkspaceFromTable(); }, [this] { removeSelectedFromList(); }));
    return window;
}

void QXWorkspaceController::windowDidLoad()
{
    // The panel follows the main window; a name being typed is committed when the panel loses the focus.
    qv::NotificationCenter::defaultCenter().addObserver(this, qv::WindowDidBecomeKeyNotification, nullptr, [this](const qv::Notification&) {
        activeDocumentChanged();
    });
    qv::NotificationCenter::defaultCenter().addObserver(this, qv::WindowDidResignKeyNotification, this, [this](const qv::Notification&) {
        commitEditing();
    });
    activeDocumentChanged();
}

MainWindowController* QXWorkspaceController::inspectedWindow() const { return m_inspected.get(); }

// isWindowLoaded is asked before window(), since window() would build the panel merely to compare
// it. Without a main window the project is null, and the panel is emptied.
void QXWorkspaceController::activeDocumentChanged()
{
    qv::Window* main = qv::Application::shared().mainWindow();
    auto* project = main ? dynamic_cast<MainWindowController*>(main->windowController()) : nullptr;
    // The panel itself, or another window that is no project's, leaves the panel on its project.
    if (!project && main && isWindowLoaded() && main == window())
        return;
    // Coming back to the window already shown must not run inspectWindow, which would move the
    // selection to the first row.
    if (project != m_inspected.get())
        inspectWindow(project);
}

void QXWorkspaceController::inspectWindow(MainWindowController* window)
{
    // Must come before m_inspected changes: committing fires itemChanged, which renames through
    // m_inspected, so a later call would give the typed name to a workspace of the new project.
    commitEditing();
    // A component holds a single handler. It is cleared on the old project before it is set on the
    // new one, because two windows of the same project share one component and the opposite order
    // would wipe the new handler.
    if (ProjectWorkspaces* old = workspacesOf(m_inspected.get()))
        old->setWorkspacesChangedHandler({});
    m_inspected = qv::WeakPtr<MainWindowController>(window);
    if (ProjectWorkspaces* workspaces = workspacesOf(window))
        workspaces->setWorkspacesChangedHandler([this] {
            // The selected row is read before reload clears the list, so a change to the model
            // keeps the selection where it was.
            if (!m_reloading)
                reload(selectedIndex());
        });
    reload(0);
}

void QXWorkspaceController::reload(qsizetype select)
{
    // Called for its effect: it loads the panel if need be, which is what sets m_table and the
    // buttons used below.
    window();
    m_reloading = true;
    m_table->clear();
    if (ProjectWorkspaces* workspaces = workspacesOf(m_inspected.get())) {
        for (const qv::ValueDictionary& workspace : workspaces->workspaces()) {
            const QString name = workspace.value(ProjectWorkspaces::NameKey).toString();
            // The fallback title is only the row's text; the stored name stays empty until the
            // user renames the workspace.
            auto* item = new QListWidgetItem(name.isEmpty() ? qv::localizedString("Untitled Workspace") : name, m_table);
            // List items are not editable by default, and editItem would not open an editor
            // without this flag.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            const QString thumbnail = workspace.value(ProjectWorkspaces::ThumbnailPathKey).toString();
            if (!thumbnail.isEmpty())
                item->setIcon(QIcon(thumbnail));
        }
    }
    // The wanted row may be gone. After the last of three entries is deleted, select is 2 and the
    // count is 2, so the clamp to 0..1 picks row 1.
    if (m_table->count() > 0)
        m_table->setCurrentRow(int(std::clamp<qsizetype>(select, 0, m_table->count() - 1)));
    m_reloading = false;
    // Called outright because an empty list sets no current row, and its buttons must still be
    // disabled.
    validateButtons();
}

void QXWorkspaceController::validateButtons()
{
    const bool selected = selectedIndex() >= 0;
    m_update->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_apply->setEnabled(selected);
}

void QXWorkspaceController::commitEditing()
{
    if (!m_table)
        return;
    // The name editor is a line edit over the list; its text is committed and the editor closed.
    for (QLineEdit* editor : m_table->viewport()->findChildren<QLineEdit*>()) {
        // A closed editor is hidden first and deleted later by the event loop, so a finished one
        // can still be among the children.
        if (!editor->isVisible())
            continue;
        // Both slots are protected in the item view, hence the calls by name. They run at once on
        // this thread, so the rename is done when this method returns; the commit comes first
        // because closing alone would discard the text.
        QMetaObject::invokeMethod(m_table, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(m_table, "closeEditor", Q_ARG(QWidget*, editor), Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

QStringList QXWorkspaceController::names() const
{
    QStringList result;
    for (int row = 0; m_table && row < m_table->count(); ++row)
        result << m_table->item(row)->text();
    return result;
}

// The current row can outlast the selection, for instance after a Ctrl-click deselects it, so the
// selection is tested first. The answer is -1 without a selection or before the panel is loaded.
qsizetype QXWorkspaceController::selectedIndex() const { return m_table && !m_table->selectedItems().isEmpty() ? m_table->currentRow() : -1; }

void QXWorkspaceController::addWorkspace()
{
    if (!window()->isVisible())
        showWindow();
    MainWindowController* inspected = m_inspected.get();
    ProjectWorkspaces* workspaces = workspacesOf(inspected);
    if (!workspaces)
        return;
    const qsizetype index = workspaces->addWorkspace(*inspected);
    // The changed handler has already rebuilt the list on the old row. With two workspaces and row
    // 0 selected, the new one gets index 2, and this second reload moves the selection there.
    reload(index);
    // The user types the name at once, once the panel is up.
    window()->activateWindow();
    m_table->setFocus();
    // The item is looked up by index when the timer fires, since a reload in between would have
    // deleted an item captured now. The table as context cancels the call if it is destroyed
    // first.
    QTimer::singleShot(0, m_table, [table = m_table, index] {
        if (QListWidgetItem* item = table->item(int(index)))
            table->editItem(item);
    });
}

void QXWorkspaceController::updateWorkspace()
{
    // No reload is needed here or in the delete methods: the model's changed handler refreshes the
    // list.
    ProjectWorkspaces* workspaces = workspacesOf(m_inspected.get());
    if (workspaces && selectedIndex() >= 0)
        workspaces->updateWorkspace(selectedIndex(), *m_inspected.get());
}

// Only opens the editor. The name reaches the model through itemChanged once the editor's text is
// committed.
void QXWorkspaceController::renameWorkspace()
{
    if (selectedIndex() >= 0)
        m_table->editItem(m_table->currentItem());
}

void QXWorkspaceController::deleteWorkspace()
{
    ProjectWorkspaces* workspaces = workspacesOf(m_inspected.get());
    // The handler reselects the same row number, so the following entry moves under the selection:
    // deleting B from A, B, C leaves C selected at row 1.
    if (workspaces && selectedIndex() >= 0)
        workspaces->deleteWorkspace(selectedIndex());
}

void QXWorkspaceController::removeSelectedFromList()
{
    ProjectWorkspaces* workspaces = workspacesOf(m_inspected.get());
    if (workspaces && selectedIndex() >= 0)
        workspaces->deleteWorkspace(selectedIndex(), true);
}

void QXWorkspaceController::selectWorkspaceFromTable()
{
    ProjectWorkspaces* workspaces = workspacesOf(m_inspected.get());
    if (workspaces && selectedIndex() >= 0)
        workspaces->selectWorkspace(selectedIndex(), *m_inspected.get());
}
