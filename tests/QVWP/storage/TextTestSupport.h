#pragma once

// Printing helpers for the text tests of this folder tree: GoogleTest shows QStrings and ranges as text.

#include "QVWP/formatters/QStringPrinter.h"
#include "platform/foundation/Range.h"

#include <ostream>

namespace qv {
inline void PrintTo(const Range& range, std::ostream* out) { *out << range.toString().toStdString(); }
}
