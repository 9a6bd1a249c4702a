#pragma once

// Sheets: a dialog attached to a window, modal for that window only, that ends with a return code.
//
// `beginSheet(window, sheet, completion)` makes `sheet` (a top-level widget, usually a QDialog) a
// window-modal sheet of `window` and shows it; the other windows of the program stay usable. One
// sheet at a time: a second sheet waits until the first ends. `endSheet(sheet, code)` hides it and
// runs its completion with the code once; a QDialog sheet also ends by its own accept (ModalResponseOK)
// or reject (ModalResponseCancel), and by the user closing it (Cancel). The sheet is not deleted.

#include <QString>

#include <functional>

class QWidget;

namespace qv {

inline constexpr int ModalResponseOK = 1;
inline constexpr int ModalResponseCancel = 0;
inline constexpr int ModalResponseStop = -1000;
inline constexpr int ModalResponseAbort = -1001;
inline constexpr int ModalResponseContinue = -1002;

using SheetCompletion = std::function<void(int returnCode)>;

void beginSheet(QWidget* window, QWidget* sheet, SheetCompletion completion);
void endSheet(QWidget* sheet, int returnCode);
// The sheet shown on `window` now, or null.
QWidget* attachedSheet(const QWidget* window);

} // namespace qv
