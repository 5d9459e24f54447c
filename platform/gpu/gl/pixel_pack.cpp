/*
 * Packs blocks of bytes with LZO and unpacks them again, setting the library up once on first use.
 * The unpacked size is not stored with the data, so the caller has to keep it.
 */
#include "platform/gpu/gl/pixel_pack.h"

#include <lzo/lzo1x.h>

namespace plat::gpu
{
namespace
{
bool lzoReady()
{
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}
} // namespace

std::vector<uint8_t> packPixels(const uint8_t* pixels, size_t size)
{
    if (!pixels || size == 0 || !lzoReady())
        return {};
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    // Incompressible input grows, so there is room for LZO's worst case: 1600 bytes get 1600 + 100
    // + 64 + 3 = 1767.
    std::vector<uint8_t> packed(size + size / 16 + 64 + 3);
    lzo_uint packedSize = 0;
    if (lzo1x_1_compress(pixels, size, packed.data(), &packedSize, work.data()) != LZO_E_OK)
        return {};
    packed.resize(packedSize);
    packed.shrink_to_fit();
    return packed;
}

std::unique_ptr<uint8_t[]> unpackPixels(const std::vector<uint8_t>& packed, size_t size)
{
    if (packed.empty() || size == 0 || !lzoReady())
        return nullptr;
    std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
    // Goes in as the room in out, comes back as the bytes written.
    lzo_uint produced = size;
    if (lzo1x_decompress_safe(packed.data(), packed.size(), out.get(), &produced, nullptr) != LZO_E_OK ||
        produced != size)
        return nullptr;
    return out;
}
} // namespace plat::gpu
