#include "engine/data/plist.h"
#include "fuzz/registry.h"

#include <pugixml.hpp>

#include <cstring>
#include <sstream>

namespace
{

// Reads the bytes as an XML list; what was read must write back as XML.
int fuzzXmlPlist(const uint8_t* data, size_t size)
{
    // Binary lists have their own target.
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0)
        return 0;
    KES::gPlist dict;
    if (!dict.readFromMemory(data, size))
        return 0;
    pugi::xml_document doc;
    pugi::xml_node plist = doc.append_child("plist");
    if (!dict.writeToXml(plist))
        __builtin_trap();
    std::ostringstream text;
    doc.save(text);
    KES::gPlist back;
    const std::string bytes = text.str();
    back.readFromMemory(bytes.data(), bytes.size());
    return 0;
}

} // namespace

KES_FUZZ_ENTRY(xml_plist, fuzzXmlPlist);
