#pragma once

// The notices of a fact that belongs to the whole process, and the only ones an observer may hear from any
// sender (`addObserver(owner, name, nullptr, ...)`): news of one window, pane, text or project travels by
// that object's typed signals (docs/CONVENTIONS.md, "How parts talk"). They are posted from every layer,
// the platform's fonts and windows up to the application, so their names stand here, at the bottom;
// NotificationCenter.h brings them to whoever posts or observes. scripts/check-observers reads this list.

#include <QString>

namespace qv {

// Fonts were installed on or removed from the system (posted by the font watcher).
inline const QString FontSetDidChangeNotification = QStringLiteral("QVFontSetDidChange");
// Which window is key is the application's state (object: the window's controller); the one Workspaces
// panel follows the key window from project to project.
inline const QString WindowDidBecomeKeyNotification = QStringLiteral("NSWindowDidBecomeKeyNotification");

} // namespace qv

// The current theme and its colours are the program's, shown by every window at once (posted by the theme
// registry, a theme, or a change of an item icon that every theme shows; user information:
// QXThemeChangedKeyKey, QVAppKit/views/themes/QXThemeKeys.h).
inline const QString QXThemeDidChangeNotification = QStringLiteral("QXThemeDidChangeNotification");
// The one list of backups the program keeps for all projects changed (object: the registry, or none when a
// project's own backups changed).
inline const QString QXBackupRegistryDidChangeNotification = QStringLiteral("QXBackupRegistryDidChange");
// The program is quitting (the application delegate posts it): every open picker and popover closes.
inline const QString QVCloseTemplatePickersNotification = QStringLiteral("CloseTemplatePickers");
// The user's choice of status bar placards, a preference every window's bar shows, changed, or a popover
// that a placard opened closed (no object, no user information): each bar reads its own window's placards
// again.
inline const QString QXToolbarStatusViewNeedsUpdateNotification = QStringLiteral("QXToolbarStatusViewNeedsUpdateNotification");
