#pragma once

// Internal style names: a display name turned into a name that is safe as an ODF style name.
// Letters, digits, ".", "-" and "_" stay; every other UTF-16 unit becomes "_<lower-case hex>_", and so
// does a first unit that is not a letter or "_" ("1st Act" -> "_31_st_20_Act").

#include <QString>

namespace QVStyleName {

// A null string for an absent or empty display name.
QString styleNameForDisplayName(const QString& displayName);

}
