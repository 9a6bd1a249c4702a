#pragma once

// Drawing a view into an image: what the view shows, whether or not it is on screen (a card being
// dragged, a thumbnail, a page for a preview). The image has the device pixel ratio of the view's
// screen (1 off screen).

#include <QImage>
#include <QRect>

class QWidget;

namespace qv {

// The part `rect` of `view` (the whole view when empty), children included.
QImage imageOfView(QWidget* view, const QRect& rect = {});

} // namespace qv
