#pragma once

// Small bridges between Qt strings and ICU, shared by the ICU-based helpers of this folder.
// QString holds UTF-16 code units, which is what ICU's UChar is, so text passes without copies.

#include "platform/foundation/Error.h"
#include "platform/foundation/IcuErrorDomain.h"

#include <QString>

#include <unicode/utypes.h>

namespace qv {

namespace icu {

inline const UChar* chars(const QString& text) { return reinterpret_cast<const UChar*>(text.utf16()); }
inline int32_t length(const QString& text) { return static_cast<int32_t>(text.size()); }
inline QString string(const UChar* chars, int32_t length) { return QString::fromUtf16(chars, length); }

// An ICU locale id from our locale names ("en_US_POSIX", "de-DE" ...); ICU accepts both separators.
QByteArray localeId(const QString& locale);

Error error(UErrorCode code, const QString& description);

// Runs an ICU "preflight then fill" string function: `fill(buffer, capacity, status)` returns the length
// it needs; the buffer grows once when the first guess was too small.
template<typename Fill>
QString fillString(int32_t guess, Fill&& fill, UErrorCode& status)
{
    QString result(std::max(guess, 1), Qt::Uninitialized);
    int32_t needed = fill(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()), status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        result.resize(needed);
        needed = fill(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()), status);
    }
    if (U_FAILURE(status))
        return {};
    result.resize(needed);
    return result;
}

} // namespace icu
} // namespace qv
