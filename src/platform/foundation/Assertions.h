#pragma once

// Internal invariants: `QV_DEBUG_ASSERT(condition)` checks what our own code promises itself (a run table
// that covers its text, line records that tile their characters). It is compiled in where
// QV_DEBUG_ASSERTIONS is set (the debug, asan and fuzz builds) and compiled out of release builds, where the
// condition is not evaluated. A failure is a bug, never bad input: it logs the condition and where it
// failed, then aborts, so a test, a fuzzer or a sanitizer stops on the very step that broke it.
//
// Input from outside is checked with errors (Error.h); parameters the model checks in every build use
// QV_ASSERT_PARAMETER (Exception.h).

namespace qv {

[[noreturn]] void failDebugAssertion(const char* condition, const char* file, int line);

#if QV_DEBUG_ASSERTIONS
inline constexpr bool debugAssertionsEnabled = true;
#else
inline constexpr bool debugAssertionsEnabled = false;
#endif

} // namespace qv

#if QV_DEBUG_ASSERTIONS
#define QV_DEBUG_ASSERT(condition)                                    \
    do {                                                              \
        if (!(condition)) [[unlikely]]                                \
            ::qv::failDebugAssertion(#condition, __FILE__, __LINE__); \
    } while (0)
#else
// Still parsed, so a check never rots, but never evaluated.
#define QV_DEBUG_ASSERT(condition)        \
    do {                                  \
        if (false)                        \
            static_cast<void>(condition); \
    } while (0)
#endif
