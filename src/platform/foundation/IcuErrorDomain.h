#pragma once

#include <QString>

namespace qv {

// The error domain of failures reported by ICU (regular expressions, dates, encodings); the error's
// code is ICU's UErrorCode.
inline const QString IcuErrorDomain = QStringLiteral("org.unicode.icu");

} // namespace qv
