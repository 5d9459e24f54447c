#include <string>
#include <vector>

#include "engine/data/packed_file_reader.h"
#include "fuzz/registry.h"

namespace
{
// Any bytes either unpack to exactly the stated length or fail; whatever
// unpacks must pack and unpack back to itself.
int fuzzKeslzo(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image(data, data + size);
    if (size < 6 || std::string(reinterpret_cast<const char*>(data), 6) != "keslzo")
        image.insert(image.begin(), {'k', 'e', 's', 'l', 'z', 'o'});
    std::string unpacked;
    if (!KCPackedFileReader::unpackBuffer(image.data(), image.size(), unpacked))
        return 0;
    std::string packed;
    if (!KCPackedFileReader::packBuffer(reinterpret_cast<const unsigned char*>(unpacked.data()),
                                        unpacked.size(), packed))
        __builtin_trap();
    std::string again;
    if (!KCPackedFileReader::unpackBuffer(reinterpret_cast<const unsigned char*>(packed.data()),
                                          packed.size(), again) ||
        again != unpacked)
        __builtin_trap();
    return 0;
}
} // namespace

KES_FUZZ_ENTRY(keslzo, fuzzKeslzo);
