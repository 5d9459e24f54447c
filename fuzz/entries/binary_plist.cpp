#include "engine/data/binary_plist.h"
#include "engine/data/plist.h"
#include "fuzz/registry.h"

#include <cstring>
#include <vector>

namespace
{

// Whatever the bytes, reading ends with a dictionary or an error. What was
// read must write and read back.
int fuzzBinaryPlist(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> list(data, data + size);
    if (size < 8 || std::memcmp(data, "bplist00", 8) != 0)
        list.insert(list.begin(), {'b', 'p', 'l', 'i', 's', 't', '0', '0'});
    KES::gPlist dict;
    if (!dict.readFromMemory(list.data(), list.size()))
        return 0;
    std::vector<uint8_t> written;
    try
    {
        written = Plist::writeBinary(KES::gAny::fromDict(dict.entries()));
    }
    catch (const Plist::Error&)
    {
        __builtin_trap();
    }
    KES::gPlist back;
    if (!back.readFromMemory(written.data(), written.size()))
        __builtin_trap();
    if (Plist::writeBinary(KES::gAny::fromDict(back.entries())) != written)
        __builtin_trap();
    return 0;
}

} // namespace

KES_FUZZ_ENTRY(binary_plist, fuzzBinaryPlist);
