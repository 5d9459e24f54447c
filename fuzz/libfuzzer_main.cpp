#include "fuzz/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fuzz executable is linked with exactly one entry.
    return kesfuzz::entries().front().fn(data, size);
}
