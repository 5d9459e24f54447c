#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/gpu/image.h"

// Picture files decoded ahead of their use, each on a thread of its own,
// while the start goes on with other work (the window, the renderer). A
// later decode of the same bytes, however they were read, takes the
// finished pixels instead of decoding them again. One set for the process.
class KCPicturePrefetch
{
  public:
    // Files that cannot be read are left out.
    static void start(const std::vector<std::string>& paths);
    // True with the pixels when a prefetched file has exactly these bytes
    // and decoded (waiting for it when it is still decoding); each picture
    // is given once. False otherwise: the caller decodes the bytes itself.
    static bool take(const void* data, size_t size, plat::gpu::Image& out);
    // Waits for the decoding and frees the pictures nobody took.
    static void finish();
};
