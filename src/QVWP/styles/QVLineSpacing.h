#pragma once

// The six line-spacing modes of the format inspector ("Single", "1.5 Lines", "Double", "At Least",
// "Exactly", "Multiple") folded from and unfolded to the three paragraph numbers that carry them.
// Styles and bare paragraph records share these rules so the two never drift apart.

#include "platform/foundation/Value.h"

namespace QVLineSpacing {

enum Mode : quint64 { Single = 0,
    OneAndAHalf = 1,
    Double = 2,
    AtLeast = 3,
    Exactly = 4,
    Multiple = 5 };

struct Values {
    double lineHeightMultiple { 1.0 };
    double minimumLineHeight { 0.0 };
    double maximumLineHeight { 0.0 };
};

// The mode of the three numbers. `info`, when given, always receives a value: the line height (at least,
// exactly) or the multiple (multiple) as a double, else null. Comparisons are exact.
quint64 modeForValues(const Values& values, qv::Value* info);

// The three numbers of a mode; `info` is read as a double (null reads 0). Unknown modes act as single.
Values valuesForMode(quint64 mode, const qv::Value& info);

}
