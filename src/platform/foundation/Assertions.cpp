#include "platform/foundation/Assertions.h"

#include <cstdio>
#include <cstdlib>

namespace qv {

void failDebugAssertion(const char* condition, const char* file, int line)
{
    // stdio rather than Qt's logging: the failing code may be inside a message handler or mid-teardown.
    std::fprintf(stderr, "*** Debug assertion failed at %s:%d: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace qv
