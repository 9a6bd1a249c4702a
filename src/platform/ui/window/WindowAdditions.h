#pragma once

// The word-processing library's additions to windows: point conversion between a window's own
// coordinates and the screen's, and the full-screen test. They live here because windows do; callers
// name them by the library that declared them.
//
// Points are in the window's coordinates with the origin at the top left of its content (Qt's, not the
// lower-left origin of other desktops); a rectangle of zero size at the point is converted and its
// origin answered.

#include <QPointF>

namespace qv {
class Window;
}

namespace QVWPAdditions {

QPointF qxConvertPointToScreen(const qv::Window& window, const QPointF& point);
QPointF qxConvertPointFromScreen(const qv::Window& window, const QPointF& point);
// Whether the window's style mask has the full-screen bit (1 << 14).
bool isFullScreen(const qv::Window& window);

} // namespace QVWPAdditions
