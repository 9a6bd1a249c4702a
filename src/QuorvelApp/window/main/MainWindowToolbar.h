#pragma once

// The project window's toolbar: which items it offers and how they act. The items send the window's
// existing commands through the responder chain, so the menus and the toolbar stay one set of commands:
//
// - "QXToolbarIdentifierView": two segments, the project view (shows and hides the sidebar) and the
//   workspaces (a QXToolbarPopUp with its arrow), whose menu pops up on the press under the segment
//   (Show Workspaces, Add Workspace, then the project's saved workspaces with their thumbnails, filled
//   each time it opens).
// - "QXToolbarIdentifierViewMode": the current pane's mode, text / outline / storyboard; the checked
//   segment follows the current pane.
// - "QXToolbarIdentifierAdd": pops up the add menu on mouse down ("New Text File...", "New Story
//   Sheet...", "New Folder", answered by the sidebar).
// - "QXToolbarIdentifierGoals": the goals popover, shown below the button.
// - "QXToolbarIdentifierInspectors": shows and hides the inspector column.
// - "QXToolbarIdentifierStatus": the window's status bar of the shown editor's placards, which stands
//   at the window's foot by default; placed in the toolbar (from the customisation sheet) it moves there,
//   and back when the item is removed.
//
// The toolbar autosaves its arrangement under "QuorvelProjectToolbar". The delegate is a child of the
// toolbar it fills, so it outlives every item; it holds the window controller weakly.

#include "platform/foundation/Object.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/views/Toolbar.h"

#include <QObject>
#include <QPointer>

#include <memory>

class MainWindowController;
class QAbstractButton;

inline const QString QXToolbarIdentifierView = QStringLiteral("QXToolbarIdentifierView");
inline const QString QXToolbarIdentifierViewMode = QStringLiteral("QXToolbarIdentifierViewMode");
inline const QString QXToolbarIdentifierAdd = QStringLiteral("QXToolbarIdentifierAdd");
inline const QString QXToolbarIdentifierGoals = QStringLiteral("QXToolbarIdentifierGoals");
inline const QString QXToolbarIdentifierInspectors = QStringLiteral("QXToolbarIdentifierInspectors");
inline const QString QXToolbarIdentifierStatus = QStringLiteral("QXToolbarIdentifierStatus");
inline const QString MainWindowToolbarIdentifier = QStringLiteral("QuorvelProjectToolbar");

class MainWindowToolbar final : public QObject, public qv::ToolbarDelegate, public qv::MenuDelegate {
public:
    // A new toolbar for the window, filled and autosaved; the window takes it (setToolbar).
    static qv::Toolbar* makeToolbar(MainWindowController& window);
    ~MainWindowToolbar() override;

    qv::ToolbarItem* toolbarItemForItemIdentifier(qv::Toolbar& toolbar, const QString& identifier, bool willBeInsertedIntoToolbar) override;
    QStringList toolbarAllowedItemIdentifiers(qv::Toolbar& toolbar) override;
    QStringList toolbarDefaultItemIdentifiers(qv::Toolbar& toolbar) override;
    void menuNeedsUpdate(qv::Menu& menu) override;

    // The add menu: "New Text File...", "New Story Sheet...", "New Folder", sent to the first responder.
    static std::unique_ptr<qv::Menu> projectAddMenu();
    // The workspaces menu of the view item (made with the item).
    qv::Menu* workspacesMenu() const { return m_workspacesMenu.get(); }
    // Checks the view-mode segment of the current pane's mode (none without a pane).
    void updateViewModeSegments();

private:
    MainWindowToolbar(MainWindowController& window, qv::Toolbar& toolbar);
    qv::ToolbarItem* makeViewItem(const QString& label);
    qv::ToolbarItem* makeViewModeItem(const QString& label);
    qv::ToolbarItem* makeAddItem(const QString& label);
    qv::ToolbarItem* makeGoalsItem(const QString& label);
    qv::ToolbarItem* makeStatusItem(const QString& label, bool inToolbar);
    // Pops the menu up under the button, its left edge on the button's, 5 points below it.
    void popUpMenu(qv::Menu& menu, QWidget& button);

    qv::WeakPtr<MainWindowController> m_window;
    std::unique_ptr<qv::Menu> m_workspacesMenu;
    std::unique_ptr<qv::Menu> m_addMenu;
    QList<QPointer<QAbstractButton>> m_modeButtons;
};
