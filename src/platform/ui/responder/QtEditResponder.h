#pragma once

// Stands in the responder chain for a focused text widget of Qt's own (QLineEdit, QTextEdit,
// QPlainTextEdit, QAbstractSpinBox) and answers the standard Edit commands with the widget's own
// functions, so a text field in a panel takes Copy and Paste from the menu bar like any view of ours.

#include "platform/ui/responder/Responder.h"

class QWidget;

namespace qv {

// The stand-in for `widget` (made once, owned by the widget), or null for a widget it does not serve.
Responder* qtEditResponderForWidget(QWidget* widget);

} // namespace qv
