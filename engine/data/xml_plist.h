#pragma once

#include "engine/data/any.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace pugi
{
class xml_node;
}

// The property-list codec. Malformed input raises Plist::Error carrying one
// of the codec's message texts; KES::gPlist catches it at its read and write
// operations, so nothing above the dictionary sees an exception.
namespace Plist
{

class Error : public std::runtime_error
{
  public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// Deepest nesting of dictionaries and arrays either reader accepts.
constexpr int kMaxNesting = 512;

// A whole list in memory, XML or binary ("bplist00"); its top value must be a
// dictionary, whose entries replace out's. On error out is unchanged.
void readDictionary(const void* bytes, size_t size, KES::gAnyDict& out);

// One value element ("dict", "array", "string", "integer", ...).
KES::gAny readXmlValue(const pugi::xml_node& node);
// Appends the value's element to node; on error node keeps what it had.
void writeXmlValue(pugi::xml_node node, const KES::gAny& value);

// Standard alphabet with '=' padding; a CR LF after every 72 characters.
std::string base64Encode(const KES::gAnyData& bytes);
// Skips characters outside the alphabet; the first '=' ends the data.
KES::gAnyData base64Decode(const std::string& text);

} // namespace Plist
