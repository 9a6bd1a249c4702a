#pragma once

// What a template path is evaluated against: named variables ("id" is the shown project item), the
// value of the variable "current" (set per repetition by a for-each) and the root object of paths that
// do not begin with a variable. A plain value: copies share the objects they refer to.

#include "platform/foundation/Value.h"

struct QVPathContext {
    qv::ValueDictionary variables;
    qv::Value contextObject;
    qv::Value rootObject;
};
