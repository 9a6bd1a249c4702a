#pragma once

// The colours the goal views share: the greys of bars, dots and rings, the selection colour (which
// follows the desktop's appearance), and the colours of the goal-progress ranks.

#include <QColor>

namespace QXGoalColors {

inline QColor lightGrayColor() { return QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3); }
inline QColor grayColor() { return QColor::fromRgbF(0.5, 0.5, 0.5); }
inline QColor darkGrayColor() { return QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3); }
// The highlight of a selected bar or day.
QColor alternateSelectedControlColor();

// Progress of a goal: below half, from half, reached.
inline QColor belowHalfColor() { return QColor::fromRgbF(0.867, 0.604, 0.588); }
inline QColor fromHalfColor() { return QColor::fromRgbF(0.935, 0.841, 0.45); }
inline QColor reachedColor() { return QColor::fromRgbF(0.503, 0.71, 0.355); }
// The progress ring's own green and its background ring in light and dark appearance.
inline QColor progressRingColor() { return QColor::fromRgbF(0.498, 0.714, 0.337); }
inline QColor lightBackgroundRingColor() { return QColor::fromRgbF(0.757, 0.757, 0.757); }
inline QColor darkBackgroundRingColor() { return darkGrayColor(); }

} // namespace QXGoalColors
