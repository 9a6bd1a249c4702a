#pragma once

// The one place that decides the class of the text views over page bodies and of the scrolling view of
// the text pages, so that a richer text view can take their place everywhere at once.

#include "platform/ui/Forward.h"

class QWidget;

// A text view over `container` (which is in a layout manager's chain), owned by `parent`: the editors'
// rollover text view.
qv::TextView* QVMakeTextView(qv::TextContainer& container, QWidget* parent);
