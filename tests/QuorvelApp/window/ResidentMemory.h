#pragma once

// The process's resident memory, for tests that hold what a crafted input may cost.

#include <QtGlobal>

namespace windowtest {

// The resident memory in bytes, as the kernel counts it (/proc/self/statm); 0 when it cannot be read.
qint64 residentBytes();
// The same once the allocator has handed its free pages back: memory that earlier steps freed and the
// allocator still holds neither hides what a later step takes nor counts as kept.
qint64 residentBytesKept();

} // namespace windowtest
