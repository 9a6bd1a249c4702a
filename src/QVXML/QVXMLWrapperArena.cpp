/*
 * Hands out wrapper memory by advancing a pointer through blocks while a scope is open, and from
 * the heap otherwise. A header before each wrapper records its source, so a wrapper can be freed
 * after its scope has ended. Freed wrappers are only counted, their room is not reused singly: an
 * arena deletes itself once its scope has closed it and its last wrapper is gone. Its blocks of
 * standard size then go to a spare list for later arenas.
 */
#include "QVXML/QVXMLWrapperArena.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QVXML_WRAPPER_ARENA 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVXML_WRAPPER_ARENA 0
#endif
#endif
#ifndef QVXML_WRAPPER_ARENA
#define QVXML_WRAPPER_ARENA 1
#endif

namespace {

constexpr std::size_t Alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// Precedes every wrapper: the arena it came from, or none for the heap.
struct alignas(Alignment) Header {
    QVXMLWrapperArena* arena;
};
static_assert(sizeof(Header) == Alignment);

// Blocks of one size, below what malloc serves by mapping pages. Blocks of arenas that are gone wait for
// the next parse, up to a bound: a document's worth of them is neither allocated nor freed again.
constexpr std::size_t BlockSize = 16 * 1024;
constexpr std::size_t MostSpareBlocks = 32;

constexpr std::size_t roundedUp(std::size_t size)
{
    // With an alignment of 16, 40 becomes (40 + 15) / 16 * 16 = 48, which keeps the next header
    // aligned.
    return (size + Alignment - 1) / Alignment * Alignment;
}

} // namespace

class QVXMLWrapperArena {
public:
    QVXMLWrapperArena() = default;
    ~QVXMLWrapperArena()
    {
        while (Block* block = m_blocks) {
            // The link is read first, because giveBack frees the block or overwrites its link.
            m_blocks = block->previous;
            giveBack(block);
        }
    }
    QVXMLWrapperArena(const QVXMLWrapperArena&) = delete;
    QVXMLWrapperArena& operator=(const QVXMLWrapperArena&) = delete;

    // `size` is a multiple of the alignment.
    void* allocate(std::size_t size)
    {
        // Both pointers start null, so the first request finds 0 bytes left and adds a block.
        // Whatever remains of the old block stays unused.
        if (std::size_t(m_end - m_next) < size)
            addBlock(size);
        void* memory = m_next;
        m_next += size;
        ++m_live;
        return memory;
    }
    // One of its wrappers is gone.
    void release()
    {
        --m_live;
        deleteWhenDone();
    }
    // No wrapper will come from it any more.
    void close()
    {
        m_closed = true;
        deleteWhenDone();
    }

private:
    struct alignas(Alignment) Block {
        Block* previous;
        std::size_t size; // of what follows the header
    };

    struct SpareBlocks {
        Block* first { nullptr };
        std::size_t count { 0 };
        ~SpareBlocks()
        {
            while (Block* block = first) {
                first = block->previous;
                ::operator delete(block);
            }
        }
    };
    static SpareBlocks& spareBlocks()
    {
        static SpareBlocks blocks;
        return blocks;
    }

    static Block* takeBlock(std::size_t size)
    {
        SpareBlocks& spare = spareBlocks();
        // Every spare block holds exactly BlockSize bytes, so the first one fits any request up to
        // that size.
        if (size <= BlockSize && spare.first) {
            Block* block = spare.first;
            spare.first = block->previous;
            --spare.count;
            return block;
        }
        auto* block = static_cast<Block*>(::operator new(sizeof(Block) + std::max(size, BlockSize)));
        block->size = std::max(size, BlockSize);
        return block;
    }
    static void giveBack(Block* block)
    {
        SpareBlocks& spare = spareBlocks();
        if (block->size != BlockSize || spare.count >= MostSpareBlocks) {
            ::operator delete(block);
            return;
        }
        block->previous = spare.first;
        spare.first = block;
        ++spare.count;
    }

    void addBlock(std::size_t size)
    {
        Block* block = takeBlock(size);
        block->previous = m_blocks;
        m_blocks = block;
        m_next = reinterpret_cast<char*>(block + 1);
        m_end = m_next + block->size;
    }
    void deleteWhenDone()
    {
        // Both conditions are needed: an open arena without live wrappers may still be asked for
        // more. As this can delete the arena, callers must touch no member afterwards.
        if (m_closed && m_live == 0)
            delete this;
    }

    Block* m_blocks { nullptr };
    char* m_next { nullptr };
    char* m_end { nullptr };
    std::size_t m_live { 0 };
    bool m_closed { false };
};

namespace {

QVXMLWrapperArenaScope* gInnermostScope = nullptr;

} // namespace

void* QVXMLAllocateWrapper(std::size_t size)
{
    const std::size_t total = sizeof(Header) + roundedUp(size);
    QVXMLWrapperArena* arena = gInnermostScope ? gInnermostScope->arena() : nullptr;
    auto* header = static_cast<Header*>(arena ? arena->allocate(total) : ::operator new(total));
    header->arena = arena;
    return header + 1;
}

void QVXMLFreeWrapper(void* memory) noexcept
{
    if (!memory)
        return;
    Header* header = static_cast<Header*>(memory) - 1;
    if (QVXMLWrapperArena* arena = header->arena)
        arena->release();
    else
        ::operator delete(header);
}

QVXMLWrapperArenaScope::QVXMLWrapperArenaScope()
    : m_outer(gInnermostScope)
{
    gInnermostScope = this;
}

QVXMLWrapperArenaScope::~QVXMLWrapperArenaScope()
{
    // Scopes must end in the reverse order of their creation, or this would restore the wrong one.
    gInnermostScope = m_outer;
    if (m_arena)
        m_arena->close();
}

QVXMLWrapperArena* QVXMLWrapperArenaScope::arena()
{
    // Made on the first request, so a scope without wrappers allocates nothing. Under the address
    // sanitizer it stays null and each wrapper gets its own heap allocation.
    if (!m_arena && QVXML_WRAPPER_ARENA)
        m_arena = new QVXMLWrapperArena;
    return m_arena;
}
