#pragma once

#include "engine/data/any.h"
#include "engine/data/xml_plist.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Plist
{

// State of one binary read: the buffer, the trailer's sizes, and the limits
// that keep hostile input from looping or exploding shared references into
// a huge tree.
struct BinaryReaderState
{
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t objectTableSize = 0; // bytes 0 .. offset table
    uint64_t offsetTableOffset = 0;
    uint64_t offsetCount = 0;
    unsigned offsetSize = 0;
    unsigned referenceSize = 0;
    int depth = 0;
    // Work left: every value costs a fixed amount plus its bytes.
    uint64_t budget = 0;
    // Containers being read, outermost first; at most kMaxNesting long, so
    // a linear search for cycles stays cheap.
    std::vector<uint64_t> open;
};

// The top value (object 0) of a complete "bplist00" list.
KES::gAny readBinary(const void* bytes, size_t size);
KES::gAny readBinaryObject(BinaryReaderState& state, uint64_t index);

// A complete binary list whose top object is value.
std::vector<uint8_t> writeBinary(const KES::gAny& value);

} // namespace Plist
