/*
 * Keeps typed settings in a dictionary of variant values and moves them to and from property
 * lists. Lookups go through find, so reading a key never creates it; the typed setters meet in
 * store, which calls the change function. The readers build a complete new dictionary and swap it
 * in at the end, and the stream forms put a length header before the binary list. A Plist::Error
 * stops here and becomes false plus an optional text.
 */
#include "engine/data/plist.h"

#include "engine/data/binary_plist.h"
#include "engine/data/xml_plist.h"

#include <pugixml.hpp>

#include <algorithm>
#include <istream>
#include <ostream>

namespace KES
{

namespace
{

// One shared object, so getValue can return a reference that outlives the call when the key is
// missing.
const gAny& emptyValue()
{
    static const gAny empty;
    return empty;
}

void report(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

bool gPlist::has(const std::string& key) const
{
    return m_entries.count(key) != 0;
}

namespace
{

template <class T> T heldOr(const gAnyDict& entries, const std::string& key, const T& fallback)
{
    const auto it = entries.find(key);
    if (it == entries.end())
        return fallback;
    return it->second.valueOr<T>(fallback);
}

} // namespace

bool gPlist::getBool(const std::string& key) const
{
    return heldOr<bool>(m_entries, key, false);
}
int gPlist::getInt(const std::string& key) const
{
    return heldOr<int>(m_entries, key, 0);
}
float gPlist::getFloat(const std::string& key) const
{
    return heldOr<float>(m_entries, key, 0.0f);
}

void gPlist::getString(std::string& out, const std::string& key) const
{
    out = heldOr<std::string>(m_entries, key, std::string());
}

std::string gPlist::getString(const std::string& key) const
{
    return heldOr<std::string>(m_entries, key, std::string());
}

void gPlist::getDict(gPlist& out, const std::string& key) const
{
    // The output is emptied before the lookup, so it must not be this same dictionary: its entries
    // would be gone before the find.
    out.m_listener = nullptr;
    out.m_changeFunction = nullptr;
    out.m_entries.clear();
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    if (const gAnyDict* dict = it->second.get<gAnyDict>())
        out.m_entries = *dict;
}

const gAny& gPlist::getValue(const std::string& key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? emptyValue() : it->second;
}

void gPlist::store(const std::string& key, gAny&& value)
{
    // The value is in place before the change function runs, so a listener that reads the key sees
    // the new one. A listener that sets a value here comes back into store.
    m_entries[key] = std::move(value);
    if (m_changeFunction)
        m_changeFunction(m_listener, key.c_str(), this);
}

void gPlist::setBool(const std::string& key, bool value)
{
    store(key, gAny(value, formatBool));
}
void gPlist::setInt(const std::string& key, int value)
{
    store(key, gAny(value, formatInt));
}
void gPlist::setFloat(const std::string& key, float value)
{
    store(key, gAny(value, formatFloat));
}

void gPlist::setString(const std::string& key, const std::string& value)
{
    store(key, gAny(value, formatString));
}

bool gPlist::readFromMemory(const void* bytes, size_t size, std::string* error)
{
    try
    {
        // Parsing fills a local dictionary, and the swap comes only after it succeeded, so an
        // exception on the way leaves m_entries untouched. Loading does not call the change
        // function.
        gAnyDict entries;
        Plist::readDictionary(bytes, size, entries);
        m_entries.swap(entries);
        return true;
    }
    catch (const Plist::Error& e)
    {
        report(error, e.what());
    }
    catch (const std::bad_alloc&)
    {
        report(error, "Plist: out of memory");
    }
    return false;
}

bool gPlist::readFromXml(const pugi::xml_node& node, std::string* error)
{
    if (!node || !node.first_child())
    {
        report(error, "Plist: Empty plist data");
        return false;
    }
    try
    {
        gAny top = Plist::readXmlValue(node.first_child());
        gAnyDict* dict = top.get<gAnyDict>();
        if (!dict)
        {
            report(error, "Plist: top value is not a dictionary");
            return false;
        }
        m_entries.swap(*dict);
        return true;
    }
    catch (const Plist::Error& e)
    {
        report(error, e.what());
    }
    catch (const std::bad_alloc&)
    {
        report(error, "Plist: out of memory");
    }
    return false;
}

bool gPlist::writeToXml(pugi::xml_node node, std::string* error) const
{
    try
    {
        // Written before the version attribute, so a value that cannot be written leaves the
        // attribute alone as well.
        Plist::writeXmlValue(node, gAny::fromDict(m_entries));
    }
    catch (const Plist::Error& e)
    {
        report(error, e.what());
        return false;
    }
    pugi::xml_attribute version = node.attribute("version");
    if (!version)
        version = node.append_attribute("version");
    version.set_value("1.0");
    return true;
}

bool gPlist::readFromStream(std::istream& stream, std::string* error)
{
    uint8_t header[4];
    if (!stream.read(reinterpret_cast<char*>(header), 4))
    {
        report(error, "Plist: stream ended early");
        return false;
    }
    // Each byte is widened before its shift, so a top byte of 128 or more does not shift into the
    // sign of an int. The bytes 2C 01 00 00 give 300.
    const uint32_t length = uint32_t(header[0]) | (uint32_t(header[1]) << 8) | (uint32_t(header[2]) << 16) |
                            (uint32_t(header[3]) << 24);
    std::string bytes;
    // Read in slices so a corrupt length cannot make us allocate ahead of
    // the data actually there.
    char slice[65536];
    while (bytes.size() < length)
    {
        // The last slice is cut to what is left: a length of 70000 reads 65536 and then 4464
        // bytes, which leaves the stream just behind the list.
        const size_t want = std::min<size_t>(sizeof slice, length - bytes.size());
        if (!stream.read(slice, std::streamsize(want)))
        {
            report(error, "Plist: stream ended early");
            return false;
        }
        bytes.append(slice, want);
    }
    return readFromMemory(bytes.data(), bytes.size(), error);
}

bool gPlist::writeToStream(std::ostream& stream, std::string* error) const
{
    std::vector<uint8_t> bytes;
    try
    {
        // Encoding finishes before the first byte goes out, so a value that cannot be encoded
        // leaves the stream untouched.
        bytes = Plist::writeBinary(gAny::fromDict(m_entries));
    }
    catch (const Plist::Error& e)
    {
        report(error, e.what());
        return false;
    }
    const uint32_t length = uint32_t(bytes.size());
    const char header[4] = {char(length), char(length >> 8), char(length >> 16), char(length >> 24)};
    stream.write(header, 4);
    stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(stream);
}

} // namespace KES
