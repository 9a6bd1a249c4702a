#pragma once

// The one place that decides the class of the text views over page bodies and of the scrolling view of
// the text pages, so that a richer text view can take their place everywhere at once.

class QWidget;

namespace qv {
class TextContainer;
class TextView;
}

// A text view over `container` (which is in a layout manager's chain), owned by `parent`: the editors'
// rollover text view.
qv::TextView* QVMakeTextView(qv::TextContainer& container, QWidget* parent);
