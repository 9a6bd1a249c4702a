/*
 * Puts the two backup commands of a project window on top of the project's ProjectBackups
 * component. The commands and validate() ask the same canBackUp(), so a command does nothing in
 * the cases where validate() disables it. Reverting sets the component's handlers first and shows
 * the Versions window after, so that a restored version finds its way back to the project's
 * windows.
 */
#include "QuorvelApp/window/main/ProjectBackupCommands.h"

#include "QuorvelApp/model/backups/ProjectBackups.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/window/backups/QVBackupController.h"
#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/ui/menu/MenuTable.h"
#include "platform/ui/window/Window.h"

#include <QMenuBar>

namespace ProjectBackupCommands {

namespace {

ProjectBackups* backupsOf(const MainWindowController& window)
{
    QuorvelDocument* project = window.quorvelDocument();
    return project ? project->component<ProjectBackups>() : nullptr;
}

} // namespace

void backupDocument(MainWindowController& window)
{
    if (ProjectBackups* backups = backupsOf(window); backups && backups->canBackUp())
        backups->runBackupSheet(window.window());
}

void revertToBackup(MainWindowController& window)
{
    ProjectBackups* backups = backupsOf(window);
    if (!backups || !backups->canBackUp())
        return;
    followReverts(window);
    // Read before showVersionsWindow(), which makes the window when there is none: asked
    // afterwards, it would no longer tell a new window, whose menu bar needs filling, from one
    // filled before.
    const bool made = !backups->versionsWindow();
    QVBackupController& versions = backups->showVersionsWindow();
    // The Versions window has the program's menus too; their commands go to it while it is key.
    if (made)
        qv::fillMenuBar(*versions.window()->menuBar(), quorvelMainMenu());
}

bool validate(const MainWindowController& window, const QString& action, bool& enabled)
{
    // For another action `enabled` is left unwritten, so a caller must look at the result first.
    if (action != BackupAction && action != RevertToBackupAction)
        return false;
    ProjectBackups* backups = backupsOf(window);
    enabled = backups && backups->canBackUp();
    return true;
}

void followReverts(MainWindowController& window)
{
    ProjectBackups* backups = backupsOf(window);
    if (!backups)
        return;
    // The backups keep the handler, so it holds the project weakly; the windows are looked up when
    // a revert happens, which includes those opened since.
    qv::WeakPtr<QuorvelDocument> project(window.quorvelDocument());
    backups->setDidRevertHandler([project](const QString& oldWorkingCopy) {
        QuorvelDocument* reverted = project.get();
        if (!reverted)
            return;
        for (MainWindowController* shown : ProjectWindows::windowsForDocument(*reverted))
            shown->documentDidRevert(oldWorkingCopy);
    });
    backups->setCopyOpener([](const QUrl& copy) {
        // As the platform does: a copy that cannot be opened is not reported.
        qv::Error error;
        static_cast<void>(QVDocumentController::shared().openDocumentFromTemplate(copy, true, &error));
    });
}

} // namespace ProjectBackupCommands
