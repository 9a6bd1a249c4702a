#pragma once

// What an element's command handling needs of the text view showing the sheet: selecting a range,
// beeping and the undo manager its edits are undone with (none: not undoable). The page controller's view implements it; tests record the calls.

#include "platform/foundation/Range.h"

namespace qv {
class UndoManager;
}

class QVSheetCommandTarget {
public:
    virtual ~QVSheetCommandTarget() = default;
    virtual void setSelectedRange(qv::Range range) = 0;
    virtual void beep() = 0;
    virtual qv::UndoManager* undoManager() { return nullptr; }
};
