/*
 * Asks glibc to return free heap memory; elsewhere does nothing.
 */
#include "platform/foundation/HeapRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

void releaseFreeHeapPages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qv
