#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// The binary form of profiles: 4-byte little-endian ints and floats, 1-byte
// flags, texts as a 4-byte length and the bytes. Readers return false once
// the stream has failed, so a caller can read a whole record and test once.
namespace gProfileStream
{
void writeInt(std::ostream& out, int32_t value);
void writeFloat(std::ostream& out, float value);
void writeFlag(std::ostream& out, bool value);
void writeText(std::ostream& out, const std::string& text);

bool readInt(std::istream& in, int32_t& value);
bool readFloat(std::istream& in, float& value);
bool readFlag(std::istream& in, bool& value);
// Reads in slices, so a damaged length cannot allocate ahead of the data.
bool readText(std::istream& in, std::string& text);
// A record count: false for a negative one.
bool readCount(std::istream& in, int32_t& count);
} // namespace gProfileStream
