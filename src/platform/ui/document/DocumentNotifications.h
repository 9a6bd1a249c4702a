#pragma once

// What a document announces to the windows that show it.

#include <QString>

namespace qv {

// Posted (object: the document) after every change of its change count: an edit, its undo or redo, a
// change the program counts itself, a save. Whoever marks a window edited follows it.
inline const QString DocumentDidUpdateChangeCountNotification = QStringLiteral("QVDocumentDidUpdateChangeCountNotification");

} // namespace qv
