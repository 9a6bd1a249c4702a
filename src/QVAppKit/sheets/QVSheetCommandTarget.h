#pragma once

// What an element's command handling needs of the text view showing the sheet: selecting a range and
// beeping. The page controller's view implements it; tests record the calls.

#include "platform/foundation/Range.h"

class QVSheetCommandTarget {
public:
    virtual ~QVSheetCommandTarget() = default;
    virtual void setSelectedRange(qv::Range range) = 0;
    virtual void beep() = 0;
};
