#pragma once

namespace plat
{
// For a stretch that makes and frees many large blocks (loading pictures and
// sounds): a freed block stays with the allocator and serves the next one,
// instead of each being mapped anew and faulted in page by page. Ends with
// keepLargeBlocksReturnable and returnFreeMemory. Call it before any thread
// starts: it also makes every thread allocate from one arena.
void reuseLargeBlocks();
// Large blocks (decoded pictures, file contents) are given their own pages,
// so freeing one hands its memory back to the system at once, whatever the
// allocator learnt from earlier frees.
void keepLargeBlocksReturnable();
// Hands the free pages of every allocator arena back to the system. Costs
// a walk over the free lists: for after a batch of frees, never per frame.
void returnFreeMemory();
} // namespace plat
