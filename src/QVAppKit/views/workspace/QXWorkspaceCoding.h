#pragma once

// A view controller whose state a window's workspace keeps: it writes its keys into the dictionary it is
// given and reads them back from one. Editor panes and the nodes of the editing area's split tree answer
// it; a controller that does not is left out of the saved split tree.

#include "platform/foundation/Value.h"

class QXWorkspaceCoding {
public:
    virtual ~QXWorkspaceCoding() = default;
    virtual void encodeWorkspace(qv::ValueDictionary& workspace) = 0;
    virtual void decodeWorkspace(const qv::ValueDictionary& workspace) = 0;
};
