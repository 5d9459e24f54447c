/*
 * Turns ints, floats, flags and texts into bytes and back, independently of the machine's byte
 * order. Floats travel through the int functions as bit patterns, and a text is its length
 * followed by its bytes. Each reader must be called in the order its writer was.
 */
#include "game/logic/profile_stream.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace gProfileStream
{

void writeInt(std::ostream& out, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    // Lowest byte first: 258 is written as 2, 1, 0, 0.
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(bytes, 4);
}

void writeFloat(std::ostream& out, float value)
{
    uint32_t bits = 0;
    // Copies the bits unchanged; a numeric cast would drop the fraction.
    std::memcpy(&bits, &value, 4);
    writeInt(out, static_cast<int32_t>(bits));
}

void writeFlag(std::ostream& out, bool value)
{
    out.put(value ? 1 : 0);
}

void writeText(std::ostream& out, const std::string& text)
{
    writeInt(out, static_cast<int32_t>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool readInt(std::istream& in, int32_t& value)
{
    unsigned char bytes[4];
    // On a short read the caller's value stays untouched.
    if (!in.read(reinterpret_cast<char*>(bytes), 4))
        return false;
    value = static_cast<int32_t>(uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                                 (uint32_t(bytes[3]) << 24));
    return true;
}

bool readFloat(std::istream& in, float& value)
{
    int32_t bits = 0;
    if (!readInt(in, bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool readFlag(std::istream& in, bool& value)
{
    char byte = 0;
    if (!in.get(byte))
        return false;
    value = byte != 0;
    return true;
}

bool readText(std::istream& in, std::string& text)
{
    int32_t length = 0;
    if (!readCount(in, length))
        return false;
    text.clear();
    char slice[4096];
    while (text.size() < static_cast<size_t>(length))
    {
        // A length of 5000 is read as 4096 bytes, then 904. If the stream ends between them, text
        // keeps the first part.
        const size_t want = std::min(sizeof slice, static_cast<size_t>(length) - text.size());
        if (!in.read(slice, static_cast<std::streamsize>(want)))
            return false;
        text.append(slice, want);
    }
    return true;
}

bool readCount(std::istream& in, int32_t& count)
{
    return readInt(in, count) && count >= 0;
}

} // namespace gProfileStream
