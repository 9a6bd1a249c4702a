#pragma once

// A marker a ruler shows for a paragraph: where it sits (in points from the text's leading edge) and what
// it stands for (a tag naming the indent, or the tab stop). A value until the ruler itself exists.

#include "platform/foundation/Value.h"

namespace qv {

inline const QString HeadIndentRulerMarkerTag = QStringLiteral("NSHeadIndentRulerMarkerTag");
inline const QString FirstLineHeadIndentRulerMarkerTag = QStringLiteral("NSFirstLineHeadIndentRulerMarkerTag");
inline const QString TailIndentRulerMarkerTag = QStringLiteral("NSTailIndentRulerMarkerTag");

struct RulerMarker {
    double markerLocation { 0 };
    // A tag string for the indents, the TextTab object for a tab stop.
    Value representedObject;
};

} // namespace qv
