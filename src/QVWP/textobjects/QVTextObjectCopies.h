#pragma once

// Deep copies of the values that text objects hold (a marker's represented object): plain values are
// copied by value; attributed strings keep their mutability; archivable objects are copied through an
// archive; arrays and dictionaries are copied element by element. An object that can be copied none of
// these ways is shared, as there is no other copy of it to make.

#include "platform/foundation/Value.h"

namespace QVTextObjectCopies {

qv::Value deepCopy(const qv::Value& value);

} // namespace QVTextObjectCopies
