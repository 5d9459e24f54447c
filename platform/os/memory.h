#pragma once

namespace plat
{
// Large blocks (decoded pictures, file contents) are given their own pages,
// so freeing one hands its memory back to the system at once, whatever the
// allocator learnt from earlier frees.
void keepLargeBlocksReturnable();
// Hands the free pages of every allocator arena back to the system. Costs
// a walk over the free lists: for after a batch of frees, never per frame.
void returnFreeMemory();
} // namespace plat
