#pragma once

// Additions to windows: point conversion between a window's own coordinates and the screen's, and the
// full-screen test.
//
// Points are in the window's coordinates with the origin at the top left of its content (Qt's, not the
// lower-left origin of other desktops); a rectangle of zero size at the point is converted and its
// origin answered.

#include <QPointF>

namespace qv {

class Window;

QPointF qxConvertPointToScreen(const Window& window, const QPointF& point);
QPointF qxConvertPointFromScreen(const Window& window, const QPointF& point);
// Whether the window's style mask has the full-screen bit (1 << 14).
bool isFullScreen(const Window& window);

} // namespace qv
