#pragma once

// Where wrapper objects live. A parse makes a wrapper for nearly every node at once and a document's
// wrappers mostly die together with it, so the wrappers made while a parse runs come from one arena of
// that parse (a few large blocks) instead of one heap allocation each. The arena is freed when the parse
// is over and its last wrapper is gone (its blocks wait for later parses, up to a bound); a wrapper kept
// after its document died keeps the arena's blocks.
// Every other wrapper comes from the heap. Main thread only, like the rest of the model.
//
// Builds with AddressSanitizer take every wrapper from the heap, so that it still sees each one's life.

#include <cstddef>

class QVXMLWrapperArena;

// Memory for one wrapper (`QVXMLNode::operator new`): from the arena of the innermost open scope, or
// from the heap.
void* QVXMLAllocateWrapper(std::size_t size);
// Gives back what `QVXMLAllocateWrapper` handed out.
void QVXMLFreeWrapper(void* memory) noexcept;

// For its lifetime, wrappers come from an arena of their own; scopes nest (the inner one's arena is used).
class QVXMLWrapperArenaScope {
public:
    QVXMLWrapperArenaScope();
    ~QVXMLWrapperArenaScope();
    QVXMLWrapperArenaScope(const QVXMLWrapperArenaScope&) = delete;
    QVXMLWrapperArenaScope& operator=(const QVXMLWrapperArenaScope&) = delete;

private:
    friend void* QVXMLAllocateWrapper(std::size_t size);
    // Made when the first wrapper needs it: a parse that wraps nothing costs nothing.
    QVXMLWrapperArena* arena();

    QVXMLWrapperArena* m_arena { nullptr };
    QVXMLWrapperArenaScope* m_outer;
};
