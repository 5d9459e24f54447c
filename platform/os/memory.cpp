#include "platform/os/memory.h"

#include <malloc.h>

namespace plat
{
namespace
{
constexpr int kReturnableBlock = 128 * 1024;
}

void reuseLargeBlocks()
{
    // One arena for every thread. A worker's own arena keeps the top of its
    // heap after the pictures it decoded are freed: glibc trims a thread
    // arena's top only on a later large free in that arena, and malloc_trim
    // leaves it alone. In the one arena, returnFreeMemory reaches it all.
    // Small blocks still come from each thread's own cache without a lock.
    // Only arenas made from here on follow this, so it runs before any
    // thread starts.
    mallopt(M_ARENA_MAX, 1);
    // The largest threshold the allocator takes (half its arena size), and
    // no trimming of the heap's top while the blocks come and go.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

void keepLargeBlocksReturnable()
{
    // Setting the threshold stops glibc from raising it after each free of
    // a mapped block, which would leave later pictures in the heap.
    mallopt(M_MMAP_THRESHOLD, kReturnableBlock);
    mallopt(M_TRIM_THRESHOLD, kReturnableBlock);
}

void returnFreeMemory()
{
    malloc_trim(0);
}
} // namespace plat
