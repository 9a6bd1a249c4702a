#pragma once

// The theme change keys the outlines redraw their rows for: the icons of text files (plain and showing
// their outlines). Posted by whatever changes those icons, as the change key of the theme notification.

#include <QString>

namespace QXOutlineThemeKeys {
inline const QString textFileImageName = QStringLiteral("QXThemeTextFileImageNameKey");
inline const QString textFileWithOutlineImageName = QStringLiteral("QXThemeTextFileWithOutlineImageNameKey");
}
