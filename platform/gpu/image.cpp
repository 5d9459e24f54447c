/*
 * Turns an encoded picture, from memory or a file, into four-byte pixels with stb_image, swapping
 * red and blue on the way. The file variant reads all the bytes and hands them to the memory
 * variant; on failure both leave out as an empty picture.
 */
#include "platform/gpu/image.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb/stb_image.h>

namespace plat::gpu
{
bool decodeImage(const void* data, size_t size, Image& out)
{
    out = Image();
    // stb takes the length as an int, which a larger size would overflow.
    if (!data || size == 0 || size > size_t(std::numeric_limits<int>::max()))
        return false;
    int w = 0, h = 0, channels = 0;
    unsigned char* rgba =
        stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &w, &h, &channels, 4);
    if (!rgba)
        return false;
    if (w <= 0 || h <= 0)
    {
        stbi_image_free(rgba);
        return false;
    }
    out.width = w;
    out.height = h;
    // Red and blue trade places in stb's buffer, four bytes at a time, then
    // the pixels are copied once into the picture.
    const size_t count = size_t(w) * size_t(h);
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t p = 0;
        std::memcpy(&p, rgba + i * 4, 4);
        // Bytes 11 22 33 44 read little-endian are 0x44332211; green and alpha stay, giving
        // 0x44112233, stored as 33 22 11 44.
        p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(rgba + i * 4, &p, 4);
    }
    out.pixels.assign(rgba, rgba + count * 4);
    stbi_image_free(rgba);
    return true;
}

bool decodeImageFile(const std::string& path, Image& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        out = Image();
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeImage(bytes.data(), bytes.size(), out);
}
} // namespace plat::gpu
