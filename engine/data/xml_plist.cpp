/*
 * Converts property lists between bytes or pugixml trees and KES::gAny values. readDictionary
 * chooses the binary or the XML reader from the leading bytes, and on the XML side readValue and
 * readDict call each other down the tree. Writing mirrors this: writeValue creates an element,
 * then scalarElement supplies its text or writeChildren recurses into it. Binary data passes
 * through the base64 pair at the end, and failures travel as Error exceptions.
 */
#include "engine/data/xml_plist.h"

#include "engine/core/text.h"
#include "engine/data/binary_plist.h"

#include <pugixml.hpp>

#include <array>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace Plist
{

namespace
{

// Never null: pugixml returns an empty string for a missing child or value, so an empty element
// reads as "" and callers may look at the first character or parse it directly.
const char* elementText(const pugi::xml_node& node)
{
    return node.first_child().value();
}

// Only the first character decides: "yes" and "True" are true, while "no", "on" and an empty text
// are false. Leading white space also gives false.
bool readBoolean(const char* text)
{
    const char c = text[0];
    return c == '1' || c == 'T' || c == 'Y' || c == 't' || c == 'y';
}

KES::gAny readValue(const pugi::xml_node& node, int depth);

KES::gAny readDict(const pugi::xml_node& node, int depth)
{
    KES::gAnyDict dict;
    // Each pass consumes two siblings, a key and its value. The body moves child on to the value
    // node and the loop step then moves past it, so the next pass must land on a key again.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "key") != 0)
            throw Error("Plist: XML dictionary key expected but not found");
        const std::string key = elementText(child);
        const pugi::xml_node valueNode = child.next_sibling();
        if (!valueNode)
            throw Error("Plist: XML dictionary value expected for key " + key + "but not found");
        // Two keys in a row mean the first has no value. Reporting it here names the key
        // concerned; readValue would only complain of an unknown node type.
        if (valueNode.type() == pugi::node_element && std::strcmp(valueNode.name(), "key") == 0)
            throw Error("Plist: XML dictionary value expected for key " + key + "but found another key node");
        KES::gAny value = readValue(valueNode, depth + 1);
        // Sorted keys append at the end; others (and repeats, which replace
        // the earlier value) take the general path.
        if (dict.empty() || dict.rbegin()->first < key)
            dict.emplace_hint(dict.end(), std::move(key), std::move(value));
        else
            dict[key] = std::move(value);
        child = valueNode;
    }
    return KES::gAny::fromDict(std::move(dict));
}

KES::gAny readValue(const pugi::xml_node& node, int depth)
{
    // The top value has depth 0 and each dictionary or array adds one for its children, so depth
    // 512 is accepted and 513 throws. This bounds the recursion on deeply nested input.
    if (depth > kMaxNesting)
        throw Error("Plist: XML nesting too deep");
    const char* name = node.name();
    const auto is = [name](const char* expected) { return std::strcmp(name, expected) == 0; };
    // One test of the first letter picks the candidate; a full comparison
    // confirms it (names are case-sensitive).
    switch (name[0])
    {
    case 'd':
        if (is("dict"))
            return readDict(node, depth);
        if (is("data"))
            return KES::gAny::fromData(base64Decode(elementText(node)));
        if (is("date"))
            return KES::gAny::fromDate(KES::PlistDate());
        break;
    case 'a':
        if (is("array"))
        {
            KES::gAnyArray array;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
                array.push_back(readValue(child, depth + 1));
            return KES::gAny::fromArray(std::move(array));
        }
        break;
    case 's':
        if (is("string"))
            return KES::gAny::fromString(elementText(node));
        break;
    case 'i':
        // Parsing stops at the first character that is not part of a number: "12px" gives 12, and
        // a text with no leading number gives 0 rather than an error.
        if (is("integer"))
            return KES::gAny::fromInt(int(std::strtoll(elementText(node), nullptr, 10)), KES::formatInt);
        break;
    case 'u':
        if (is("uinteger"))
            return KES::gAny::fromUnsigned(unsigned(std::strtoull(elementText(node), nullptr, 10)),
                                           KES::formatUnsigned);
        break;
    case 'r':
        if (is("real"))
            return KES::gAny::fromDouble(parseDoubleC(elementText(node)));
        break;
    case 't':
        if (is("true"))
            return KES::gAny::fromBool(true);
        break;
    case 'f':
        if (is("false"))
            return KES::gAny::fromBool(false);
        break;
    case 'b':
        if (is("boolean"))
            return KES::gAny::fromBool(readBoolean(elementText(node)));
        break;
    default:
        break;
    }
    throw Error(std::string("Plist: XML unknown node type ") + name);
}

// The classic locale keeps the decimal point a '.' and adds no digit grouping, whatever the global
// locale is; otherwise 1.5 could be written as "1,5". Default stream precision applies, so reals
// carry at most six significant digits.
template <class T> std::string numberText(T value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

void setText(pugi::xml_node& element, const std::string& text)
{
    element.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void writeValue(pugi::xml_node& parent, const KES::gAny& value);

void writeChildren(pugi::xml_node& element, const KES::gAny& value)
{
    if (const auto* dict = value.get<KES::gAnyDict>())
    {
        // Key and value go in as adjacent siblings, the alternation that readDict requires.
        for (const auto& entry : *dict)
        {
            pugi::xml_node key = element.append_child("key");
            setText(key, entry.first);
            writeValue(element, entry.second);
        }
    }
    else if (const auto* array = value.get<KES::gAnyArray>())
    {
        for (const auto& item : *array)
            writeValue(element, item);
    }
}

// Name and text of a scalar's element; false when the kind is not writable.
bool scalarElement(const KES::gAny& value, const char*& name, std::string& text)
{
    text.clear();
    if (const auto* v = value.get<int>())
    {
        name = "integer";
        text = numberText(*v);
    }
    else if (const auto* v = value.get<long>())
    {
        name = "integer";
        text = numberText(*v);
    }
    else if (const auto* v = value.get<int64_t>())
    {
        // Whether int64_t names long or long long depends on the platform, so testing all three
        // covers either case.
        name = "integer";
        text = numberText(*v);
    }
    else if (const auto* v = value.get<long long>())
    {
        name = "integer";
        text = numberText(*v);
    }
    else if (const auto* v = value.get<short>())
    {
        name = "integer";
        text = numberText(*v);
    }
    else if (const auto* v = value.get<unsigned>())
    {
        name = "uinteger";
        text = numberText(*v);
    }
    else if (const auto* v = value.get<float>())
    {
        name = "real";
        text = numberText(*v);
    }
    else if (const auto* v = value.get<double>())
    {
        name = "real";
        text = numberText(*v);
    }
    else if (const auto* v = value.get<std::string>())
    {
        name = "string";
        text = *v;
    }
    else if (const auto* v = value.get<KES::gAnyData>())
    {
        name = "data";
        text = base64Encode(*v);
    }
    else if (value.is<KES::PlistDate>())
    {
        name = "date";
    }
    else if (const auto* v = value.get<bool>())
    {
        // The element's name carries the value, so text stays empty and writeValue adds no text
        // node.
        name = *v ? "true" : "false";
    }
    else
    {
        return false;
    }
    return true;
}

void writeValue(pugi::xml_node& parent, const KES::gAny& value)
{
    const char* name = nullptr;
    std::string text;
    const bool container = value.is<KES::gAnyDict>() || value.is<KES::gAnyArray>();
    // Checked before anything is appended, so a scalar of an unsupported kind leaves parent
    // untouched.
    if (!container && !scalarElement(value, name, text))
        throw Error("Plist Error: Can't serialize type " + value.typeName());
    pugi::xml_node element =
        parent.append_child(container ? (value.is<KES::gAnyDict>() ? "dict" : "array") : name);
    if (container)
    {
        try
        {
            writeChildren(element, value);
        }
        catch (...)
        {
            // A failure deeper down would leave a half-filled element behind. Each container level
            // removes its own and rethrows, so when the error reaches writeXmlValue's caller the
            // node holds only what it had before.
            parent.remove_child(element);
            throw;
        }
    }
    else if (!text.empty())
    {
        // Skipped for an empty string, whose element then has no child; elementText reads that
        // back as "".
        setText(element, text);
    }
}

} // namespace

KES::gAny readXmlValue(const pugi::xml_node& node)
{
    return readValue(node, 0);
}

// node is a pugixml handle, so passing it by value still appends to the caller's document.
void writeXmlValue(pugi::xml_node node, const KES::gAny& value)
{
    writeValue(node, value);
}

void readDictionary(const void* bytes, size_t size, KES::gAnyDict& out)
{
    if (!bytes || size == 0)
        throw Error("Plist: Empty plist data");
    KES::gAny top;
    // The size test comes first so that memcmp never reads beyond a shorter buffer; such input
    // goes to the XML parser.
    if (size >= 8 && std::memcmp(bytes, "bplist00", 8) == 0)
    {
        top = readBinary(bytes, size);
    }
    else
    {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(bytes, size);
        if (!parsed)
            throw Error(std::string("Plist: XML parsed with error ") + parsed.description());
        // Without a plist element, or with an empty one, this passes a null node. Its name is "",
        // so readValue throws the unknown node type error.
        top = readXmlValue(document.child("plist").first_child());
    }
    KES::gAnyDict* dict = top.get<KES::gAnyDict>();
    if (!dict)
        throw Error("Plist: top value is not a dictionary");
    // Swapping is the last step, after everything that can throw, which is what leaves out
    // unchanged on error. Its former entries end up in top and are destroyed on return.
    out.swap(*dict);
}

namespace
{

// A character's position is the six-bit value it stands for. The encoder indexes this string and
// the decoder inverts it, so both follow from the one definition.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string base64Encode(const KES::gAnyData& bytes)
{
    std::string out;
    const size_t n = bytes.size();
    // Four characters for each started group of three bytes, plus two for each full 54 bytes: 55
    // bytes need 19 * 4 + 2 = 78.
    out.reserve((n + 2) / 3 * 4 + n / 54 * 2);
    size_t i = 0;
    size_t groups = 0;
    for (; i + 3 <= n; i += 3)
    {
        // Three bytes form 24 bits, cut into four six-bit indexes from the top: "Man" is 0x4D616E,
        // giving 19, 22, 5, 46 and so "TWFu".
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
        // Eighteen groups make 72 characters. The break is also added when the data ends exactly
        // there, so 54 bytes encode to 74 characters.
        if (++groups % 18 == 0)
            out += "\r\n";
    }
    // The missing low bits are zero: "M" becomes "TQ==" and, in the two-byte case below, "Ma"
    // becomes "TWE=".
    if (n - i == 1)
    {
        const uint32_t v = uint32_t(bytes[i]) << 16;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out += "==";
    }
    else if (n - i == 2)
    {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

KES::gAnyData base64Decode(const std::string& text)
{
    // Built once, on the first call. Characters outside the alphabet map to -1, and indexing goes
    // through uint8_t because a plain char may be negative.
    static const auto table = []
    {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i)
            t[uint8_t(kAlphabet[i])] = int8_t(i);
        return t;
    }();
    KES::gAnyData out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;
    for (const char c : text)
    {
        if (c == '=')
            break;
        const int8_t v = table[uint8_t(c)];
        // This lets the encoder's line breaks, and indentation in the XML, pass without disturbing
        // the group being collected.
        if (v < 0)
            continue;
        group = (group << 6) | uint32_t(v);
        if (++count == 4)
        {
            // The casts keep the low eight bits, so the three shifts split the 24-bit group
            // without masks.
            out.push_back(uint8_t(group >> 16));
            out.push_back(uint8_t(group >> 8));
            out.push_back(uint8_t(group));
            group = 0;
            count = 0;
        }
    }
    // Only '=' padding completes a short final group.
    const bool padded = text.find('=') != std::string::npos;
    // Two characters hold 12 bits, of which the low four are filler: "TQ==" gives 1232, and 1232
    // >> 4 is 77, "M". A single leftover character has too few bits for a byte and yields nothing.
    if (padded && count == 2)
    {
        out.push_back(uint8_t(group >> 4));
    }
    else if (padded && count == 3)
    {
        // Three characters hold 18 bits with two of filler: "TWE=" gives 79236, whose shifts by 10
        // and 2 yield 77 and 97, "Ma".
        out.push_back(uint8_t(group >> 10));
        out.push_back(uint8_t(group >> 2));
    }
    return out;
}

} // namespace Plist
