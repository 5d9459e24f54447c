#include "platform/gpu/image.h"

#include <fstream>
#include <iterator>
#include <limits>

#include <stb/stb_image.h>

namespace plat::gpu
{
bool decodeImage(const void* data, size_t size, Image& out)
{
    out = Image();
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
    out.pixels.resize(size_t(w) * size_t(h) * 4);
    const size_t count = size_t(w) * size_t(h);
    for (size_t i = 0; i < count; ++i)
    {
        out.pixels[i * 4 + 0] = rgba[i * 4 + 2];
        out.pixels[i * 4 + 1] = rgba[i * 4 + 1];
        out.pixels[i * 4 + 2] = rgba[i * 4 + 0];
        out.pixels[i * 4 + 3] = rgba[i * 4 + 3];
    }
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
