#include "platform/os/memory.h"

#include <malloc.h>

namespace plat
{
void keepLargeBlocksReturnable()
{
    // Setting the threshold stops glibc from raising it after each free of
    // a mapped block, which would leave later pictures in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void returnFreeMemory()
{
    malloc_trim(0);
}
} // namespace plat
