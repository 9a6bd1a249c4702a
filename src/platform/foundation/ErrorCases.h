#pragma once

// The two cases in which an Error is no failure to show, said in so many words rather than with a
// default-made Error: an out-parameter emptied after success, and work the user stopped (a panel
// cancelled, every file of an export skipped), which a caller answers with no alert.

#include "platform/foundation/Error.h"

namespace qv {

// Beside the enumeration of Error.h: the code of work the user stopped (ErrorDomain::Cocoa).
namespace CocoaError {
inline constexpr qint64 UserCancelled = 3072;
}

// Empties an optional out-parameter: the work succeeded, whatever it held before is no failure of it.
inline void clearError(Error* out)
{
    if (out)
        *out = Error();
}

// The failure of work the user stopped, with its text.
Error userCancelledError();
inline bool isUserCancelled(const Error& error)
{
    return error.domain() == ErrorDomain::Cocoa && error.code() == CocoaError::UserCancelled;
}

} // namespace qv
