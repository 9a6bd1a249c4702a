#pragma once

// An object sheet scripts may call methods on. Only the names an object handles itself do anything; the
// answer is the call's value, null for none.

#include "platform/foundation/Value.h"

class QVWebScriptObject {
public:
    virtual ~QVWebScriptObject() = default;
    virtual qv::Value invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments) = 0;
};
