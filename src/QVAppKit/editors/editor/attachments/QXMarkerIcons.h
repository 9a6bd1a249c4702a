#pragma once

// The small pictures that stand for a point comment ("Annotation": a yellow note with lines) and a
// bookmark ("Bookmark": a red ribbon) in the text, drawn at 12 x 12 points (twice that in pixels).

#include <QImage>

namespace QXMarkerIcons {

QImage annotationIcon();
QImage bookmarkIcon();

} // namespace QXMarkerIcons
