#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat::gpu
{
// Lossless packing of texture pixels kept on the CPU (LZO1X-1: quick both
// ways, and the flat areas of pictures shrink well). Empty on failure.
std::vector<uint8_t> packPixels(const uint8_t* pixels, size_t size);
// Exactly size bytes, or null when the data does not unpack to that size.
std::unique_ptr<uint8_t[]> unpackPixels(const std::vector<uint8_t>& packed, size_t size);
} // namespace plat::gpu
