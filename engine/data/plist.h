#pragma once

#include "engine/data/any.h"

#include <cstddef>
#include <iosfwd>
#include <string>

namespace pugi
{
class xml_node;
}

namespace KES
{

// String-keyed dictionary of variant values (keys compared byte by byte).
// Typed getters never insert and give a default for a missing key or for a
// value of another kind; typed setters store, then tell the listener.
class gPlist
{
  public:
    typedef void (*ChangeFunction)(void* listener, const char* key, gPlist* dictionary);

    bool has(const std::string& key) const;
    bool getBool(const std::string& key) const;
    int getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    void getString(std::string& out, const std::string& key) const;
    std::string getString(const std::string& key) const;
    // A copy without listener and change function; empty when the key is
    // missing or holds no dictionary.
    void getDict(gPlist& out, const std::string& key) const;
    // The stored value; an empty value (printing "") when the key is missing.
    const gAny& getValue(const std::string& key) const;

    // Each replaces whatever the key held, kind included, then calls the
    // change function (on every call, changed or not).
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Replaces all entries by the dictionary of a property list in either
    // form (XML or "bplist00"). A malformed list leaves the entries as they
    // were and returns false; error, when given, receives the reader's text.
    bool readFromMemory(const void* bytes, size_t size, std::string* error = nullptr);
    // Reads the node's first child as a dictionary value. An empty node, a
    // malformed value or a value other than a dictionary -> false, unchanged.
    bool readFromXml(const pugi::xml_node& node, std::string* error = nullptr);
    // Sets "version" = "1.0" and appends one "dict" with the entries. False
    // (node unchanged) when a value cannot be written.
    bool writeToXml(pugi::xml_node node, std::string* error = nullptr) const;
    void copyEntries(const gPlist& other) { m_entries = other.m_entries; }

    // A binary property list preceded by its byte length (32-bit little
    // endian).
    bool readFromStream(std::istream& stream, std::string* error = nullptr);
    bool writeToStream(std::ostream& stream, std::string* error = nullptr) const;

    const gAnyDict& entries() const { return m_entries; }
    gAnyDict& entries() { return m_entries; }
    void setListener(void* listener, ChangeFunction changeFunction)
    {
        m_listener = listener;
        m_changeFunction = changeFunction;
    }

    // Set by the owner; the dictionary never changes them itself, and reading
    // or copying entries keeps them.
    void* m_listener = nullptr;
    ChangeFunction m_changeFunction = nullptr;

  private:
    void store(const std::string& key, gAny&& value);

    gAnyDict m_entries;
};

} // namespace KES
