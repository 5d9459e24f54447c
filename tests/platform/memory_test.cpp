#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/memory.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KES_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KES_OWN_ALLOCATOR 1
#endif
#endif

namespace
{
long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}
} // namespace

// A loader thread decodes picture after picture and frees them; once the
// loading is over, all of it must go back to the system, the freed top of
// the heap the thread allocated from included.
TEST(Memory, BlocksFreedByAWorkerGoBackAfterTheLoading)
{
#ifdef KES_OWN_ALLOCATOR
    GTEST_SKIP() << "a sanitizer's allocator keeps its own pools";
#else
    plat::reuseLargeBlocks();
    const long before = residentKiB();
    std::thread loader(
        []
        {
            std::vector<void*> blocks;
            for (int i = 0; i < 64; ++i)
            {
                void* block = std::malloc(200 * 1024);
                std::memset(block, 1, 200 * 1024);
                blocks.push_back(block);
            }
            for (void* block : blocks)
                std::free(block);
        });
    loader.join();
    plat::keepLargeBlocksReturnable();
    plat::returnFreeMemory();
    // 12.5 MB went through the thread; a kept top would hold all of it.
    EXPECT_LT(residentKiB() - before, 2 * 1024);
#endif
}
