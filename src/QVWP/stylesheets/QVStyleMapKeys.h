#pragma once

// The keys of one row of a style map, which moves a text from one style sheet to another: the display
// name of a style of the present sheet, the display name of the new sheet's style that takes its place,
// and the display names offered for that row.

#include <QString>

inline const QString QXStyleMapCurrentStyleKey = QStringLiteral("currentStyle");
inline const QString QXStyleMapReplacementStyleKey = QStringLiteral("replacementStyle");
inline const QString QXStyleMapAvailableStyleKey = QStringLiteral("availableStyles");
