#pragma once

// What an element's command handling needs of the text view showing the sheet: selecting a range,
// beeping, the undo manager its edits are undone with (none: not undoable) the window dialogs belong to and where
// menus pop up. The page controller's view implements it; tests record the calls.

#include "platform/foundation/Range.h"

class QWidget;

namespace qv {
class Menu;
class UndoManager;
}

class QVSheetCommandTarget {
public:
    virtual ~QVSheetCommandTarget() = default;
    virtual void setSelectedRange(qv::Range range) = 0;
    virtual void beep() = 0;
    virtual qv::UndoManager* undoManager() { return nullptr; }
    // The window dialogs opened from the sheet belong to (none: a window of their own).
    virtual QWidget* windowForSheet() { return nullptr; }
    // Pops a menu up where the user clicked (nothing without a view).
    virtual void popUpMenu(qv::Menu&) { }
};
