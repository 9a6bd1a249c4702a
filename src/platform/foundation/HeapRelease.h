#pragma once

// Hands the heap's free pages back to the system. glibc keeps what a program frees for its next
// allocations and gives back only the top of the heap, and only past a threshold that grows with the
// largest block freed (a window's image raises it to megabytes), so after a large read the pages its passing
// buffers held stay resident though nothing uses them. It walks the heap's free lists (under a millisecond
// for a heap of 25 MB): call it once after such a read, never in a loop.

namespace qv {

void releaseFreeHeapPages();

} // namespace qv
