#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::gpu
{
// A decoded picture in the device's texture layout: A8R8G8B8, that is bytes
// B, G, R, A in memory, rows top first.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Decodes PNG, JPEG, TGA or BMP, chosen by the content, never by a name.
bool decodeImage(const void* data, size_t size, Image& out);
bool decodeImageFile(const std::string& path, Image& out);
} // namespace plat::gpu
