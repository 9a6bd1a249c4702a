#pragma once

// Named colours of the interface that follow the desktop's light or dark appearance, read from the
// application palette each time they are asked for (so a palette change is followed at once).
//
// Names: "windowBackgroundColor", "controlBackgroundColor", "textBackgroundColor", "textColor",
// "labelColor", "secondaryLabelColor", "tertiaryLabelColor", "separatorColor", "gridColor",
// "headerColor", "selectedContentBackgroundColor", "unemphasizedSelectedContentBackgroundColor",
// "selectedTextColor", "linkColor", "controlAccentColor", "findHighlightColor". An unknown name answers
// an invalid colour.

#include <QColor>
#include <QString>

namespace qv {

// True when the palette's window colour is dark.
bool isDarkAppearance();
QColor namedColor(const QString& name);

} // namespace qv
