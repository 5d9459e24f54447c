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
