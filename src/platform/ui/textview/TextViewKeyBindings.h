#pragma once

// The default key bindings of the text view: which command selector a key press runs. Desktop chords
// where the model's keys would collide: Ctrl for the model's Command, Alt for Option, Meta for Control;
// paragraph moves on Ctrl+Up/Down, word moves on Ctrl+Left/Right, line ends on Home/End.

#include <QString>

class QKeyEvent;

namespace qv::TextViewKeyBindings {

// The selector bound to the key press, or an empty string.
QString selectorForKeyEvent(const QKeyEvent& event);

} // namespace qv::TextViewKeyBindings
