#pragma once

// What a slot of the window status bar can show, and the user-default keys that hold the user's choice of
// slots per kind of content. Each constant equals its own name. A choice is an array of option
// identifiers in slot order, left to right.

#include <QString>
#include <QStringList>

inline const QString QXStatusOptionNone = QStringLiteral("QXStatusOptionNone");
inline const QString QXStatusOptionKind = QStringLiteral("QXStatusOptionKind");
inline const QString QXStatusOptionStats = QStringLiteral("QXStatusOptionStats");
inline const QString QXStatusOptionShortcuts = QStringLiteral("QXStatusOptionShortcuts");
inline const QString QXStatusOptionSelectionInfo = QStringLiteral("QXStatusOptionSelectionInfo");
// The four placards that the window's host supplies, whatever the content.
inline const QString QXStatusOptionProjectWordCount = QStringLiteral("QXStatusOptionProjectWordCount");
inline const QString QXStatusOptionProjectProgress = QStringLiteral("QXStatusOptionProjectProgress");
inline const QString QXStatusOptionSessionWordCount = QStringLiteral("QXStatusOptionSessionWordCount");
inline const QString QXStatusOptionSessionProgress = QStringLiteral("QXStatusOptionSessionProgress");

inline const QString QXFileStatusOptionsKey = QStringLiteral("QXFileStatusOptionsKey");
inline const QString QXSheetStatusOptionsKey = QStringLiteral("QXSheetStatusOptionsKey");
inline const QString QXFolderStatusOptionsKey = QStringLiteral("QXFolderStatusOptionsKey");
inline const QString QXImageStatusOptionsKey = QStringLiteral("QXImageStatusOptionsKey");

// The choices read from the standard user defaults each time. For texts, sheets and folders a stored
// choice counts only when it holds exactly three identifiers; for images whenever it is an array of
// identifiers. Otherwise the kind's default applies.
namespace QXStatusOptions {

QStringList defaultFileOptions();
QStringList defaultSheetOptions();
QStringList defaultFolderOptions();
QStringList defaultImageOptions();

// Whether the option is one of the four the host supplies.
bool isHostOption(const QString& option);

} // namespace QXStatusOptions
