#pragma once

// The floating Workspaces panel: the named workspaces of the project whose window is main, with their
// thumbnails. Add keeps the window's current arrangement as "New Workspace" and starts editing its name;
// Update replaces the selected one by the current arrangement (same place, same name, a new picture);
// Delete removes it with its picture; Apply (double-click, Return, Enter or Space) restores it. The
// Delete key removes the selected entry from the list only (its picture stays until the project is
// cleaned). One panel serves the whole program and follows the main window from project to project; a
// name being typed is committed before the panel switches projects.

#include "platform/foundation/Object.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/window/WindowController.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>

class MainWindowController;
class QuorvelDocument;

class QXWorkspaceController : public qv::WindowController {
public:
    QXWorkspaceController();
    ~QXWorkspaceController() override;

    // The project window the panel shows the workspaces of (the main one), or null.
    MainWindowController* inspectedWindow() const;
    void activeDocumentChanged();
    // For tests and for callers that know the window.
    void inspectWindow(MainWindowController* window);

    void addWorkspace();
    void updateWorkspace();
    void renameWorkspace();
    void deleteWorkspace();
    void selectWorkspaceFromTable();
    // The Delete key: the entry leaves the list, its picture stays.
    void removeSelectedFromList();

    QListWidget* tableView() const { return m_table; }
    QStringList names() const;
    qsizetype selectedIndex() const;

    QString className() const override { return QStringLiteral("QXWorkspaceController"); }

protected:
    qv::Window* loadWindow() override;
    void windowDidLoad() override;

private:
    void reload(qsizetype select);
    void commitEditing();
    void validateButtons();

    qv::WeakPtr<MainWindowController> m_inspected;
    QPointer<QListWidget> m_table;
    QPointer<QPushButton> m_update;
    QPointer<QPushButton> m_delete;
    QPointer<QPushButton> m_apply;
    bool m_reloading { false };
};
