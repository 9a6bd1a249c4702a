#pragma once

// The book roles of edition items, in the order a printed book has them, and their labels.

#include <QHash>
#include <QString>
#include <QStringList>

namespace QXPDFEditionRoles {

inline const QString TableOfContentsRole = QStringLiteral("toc");
inline const QString TextRole = QStringLiteral("text");

// The 23 roles, "half-title-page" first and "index" last.
const QStringList& preferredBookOrder();
// Role → label, localized.
QHash<QString, QString> localizedRolesByRoles();
// Label → role.
QHash<QString, QString> rolesByLocalizedRoles();
// The labels in book order, from the half-title page to the index (roles without one left out).
QStringList localizedRolesInBookOrder();

} // namespace QXPDFEditionRoles
