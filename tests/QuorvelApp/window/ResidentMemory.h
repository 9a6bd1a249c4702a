#pragma once

// The process's resident memory, for tests that hold what a crafted input may cost.

#include <QtGlobal>

namespace windowtest {

// The resident memory in bytes, as the kernel counts it (/proc/self/statm); 0 when it cannot be read.
qint64 residentBytes();

} // namespace windowtest
