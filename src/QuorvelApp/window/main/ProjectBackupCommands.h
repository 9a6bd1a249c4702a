#pragma once

// File ▸ Back Up… ("backupDocument") and File ▸ Revert to Backup… ("revertToBackup") in a project
// window: the comment sheet of a new backup over the window, and the project's Versions window. Both
// need a saved project. A version restored from the Versions window, like Revert to Saved, is shown
// again by the project's window; Open a Copy opens an untitled project from the copy.

#include <QString>

class MainWindowController;

namespace ProjectBackupCommands {

inline const QString BackupAction = QStringLiteral("backupDocument");
inline const QString RevertToBackupAction = QStringLiteral("revertToBackup");

// The comment sheet over the window; OK backs the project up.
void backupDocument(MainWindowController& window);
// The project's Versions window, made the first time and brought forward after.
void revertToBackup(MainWindowController& window);
// True when the action is one of the two; `enabled` then says whether the window's project can have
// backups (it has been saved).
bool validate(const MainWindowController& window, const QString& action, bool& enabled);
// Makes the project's window follow reverts and open copies of backups (done before any revert).
void followReverts(MainWindowController& window);

} // namespace ProjectBackupCommands
