/*
 * Stores settings that can be read as number, text or point, and reports changes by key. A setter
 * recomputes every form and then calls notifyChanged, except setBool, which skips that call. For a
 * property inside a map the call runs through propertyChangedTrampoline to onPropertyChanged,
 * which finds the key by the property's address and calls the map's own change function. A map
 * hands its own address to its properties, so copying a map has to redirect them.
 */
#include "engine/data/property_map.h"

#include <pugixml.hpp>

#include "engine/core/text.h"

KS_PROPERTY::KS_PROPERTY(int value)
{
    setInt(value);
}
KS_PROPERTY::KS_PROPERTY(const std::string& text)
{
    setText(text);
}
// Without this overload a string literal would convert to bool rather than to std::string. Null
// counts as empty text.
KS_PROPERTY::KS_PROPERTY(const char* text)
{
    setText(text ? std::string(text) : std::string());
}
KS_PROPERTY::KS_PROPERTY(bool value)
{
    setBool(value);
}
KS_PROPERTY::KS_PROPERTY(const KES::KS_POINTf& point)
{
    setPoint(point);
}

void KS_PROPERTY::setInt(int value)
{
    m_int = value;
    m_uint = static_cast<unsigned>(value);
    // Read as unsigned on purpose: -1 becomes 4294967295.0, which stored data
    // has always seen.
    m_float = static_cast<float>(m_uint);
    m_text = intToString(value);
    m_point = KES::KS_POINTf();
    // Comes last, so the callee sees every form already updated to the new value.
    notifyChanged();
}

void KS_PROPERTY::setText(const std::string& text)
{
    m_text = text;
    m_point = KES::KS_POINTf::KS_POINTfText(text);
    m_int = stringToInt(text);
    m_uint = stringToUint(text);
    m_float = stringToFloat(text);
    notifyChanged();
}

void KS_PROPERTY::setPoint(const KES::KS_POINTf& point)
{
    m_point = point;
    m_text = point.toText();
    m_int = 0;
    m_uint = 0;
    m_float = 0.0f;
    notifyChanged();
}

void KS_PROPERTY::setBool(bool value)
{
    m_int = value ? 1 : 0;
    m_uint = value ? 1u : 0u;
    m_float = value ? 1.0f : 0.0f;
    m_text = boolToString(value);
    m_point = KES::KS_POINTf();
}

void KS_PROPERTY::setCallback(void* user, ChangeFunction function)
{
    m_changeUser = user;
    m_changeFunction = function;
}

void KS_PROPERTY::notifyChanged()
{
    if (m_changeFunction)
        m_changeFunction(m_changeUser, this);
}

KCPropertyMap::KCPropertyMap(const KCPropertyMap& other)
{
    copyConstruct(other);
}

KCPropertyMap& KCPropertyMap::operator=(const KCPropertyMap& other)
{
    if (this != &other)
        copyConstruct(other);
    return *this;
}

void KCPropertyMap::copyConstruct(const KCPropertyMap& other)
{
    m_changeUser = other.m_changeUser;
    m_changeFunction = other.m_changeFunction;
    m_entries = other.m_entries;
    // The copies still report to the source map until pointed at this one.
    for (auto& entry : m_entries)
        entry.second.setCallback(this, &KCPropertyMap::propertyChangedTrampoline);
}

template <typename Value, typename Setter>
void KCPropertyMap::store(const std::string& key, const Value& value, Setter setter)
{
    // An existing property is changed in place, so references to it stay good and its forwarder
    // can report the change.
    auto found = m_entries.find(key);
    if (found != m_entries.end())
    {
        (found->second.*setter)(value);
        return;
    }
    // A fresh key is built before the forwarder is attached, so inserting
    // never reports a change.
    auto inserted = m_entries.emplace(key, KS_PROPERTY(value)).first;
    inserted->second.setCallback(this, &KCPropertyMap::propertyChangedTrampoline);
}

void KCPropertyMap::setInt(const std::string& key, int value)
{
    store(key, value, &KS_PROPERTY::setInt);
}

void KCPropertyMap::setText(const std::string& key, const std::string& text)
{
    store(key, text, &KS_PROPERTY::setText);
}

void KCPropertyMap::setTextCopy(const std::string& key, const std::string& text)
{
    setText(key, text);
}

void KCPropertyMap::setPoint(const std::string& key, const KES::KS_POINTf& point)
{
    store(key, point, &KS_PROPERTY::setPoint);
}

void KCPropertyMap::setBool(const std::string& key, bool value)
{
    store(key, value, &KS_PROPERTY::setBool);
}

bool KCPropertyMap::has(const std::string& key) const
{
    return m_entries.count(key) != 0;
}

KS_PROPERTY& KCPropertyMap::get(const std::string& key)
{
    auto found = m_entries.find(key);
    if (found != m_entries.end())
        return found->second;
    // One scratch object per thread, reset on each miss: a value written to it is lost at the next
    // miss, and two missing keys yield the same object.
    thread_local KS_PROPERTY missing;
    missing = KS_PROPERTY();
    return missing;
}

const KS_PROPERTY& KCPropertyMap::get(const std::string& key) const
{
    return const_cast<KCPropertyMap*>(this)->get(key);
}

void KCPropertyMap::clear()
{
    m_entries.clear();
}

void KCPropertyMap::loadFromXml(const pugi::xml_node& node)
{
    // Entries are added to what the map already holds, and a key that comes twice keeps the later
    // value. A missing attribute reads as empty text.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        const std::string key = child.attribute("key").as_string();
        const std::string value = child.attribute("value").as_string();
        // Booleans go through setBool, which fixes the numbers at 1 or 0 and, unlike setText,
        // reports nothing for a key already present.
        if (value == "true")
            setBool(key, true);
        else if (value == "false")
            setBool(key, false);
        else
            setText(key, value);
    }
}

void KCPropertyMap::setCallback(void* user, ChangeFunction function)
{
    m_changeUser = user;
    m_changeFunction = function;
}

void KCPropertyMap::onPropertyChanged(KS_PROPERTY* property)
{
    if (!m_changeFunction)
        return;
    // Map nodes do not move, so the address identifies the entry. A copy of a stored property
    // still carries the forwarder but matches no address, so changing the copy reports nothing; it
    // must not be changed once the map is gone.
    for (auto& entry : m_entries)
    {
        if (&entry.second == property)
        {
            m_changeFunction(m_changeUser, entry.first, entry.second);
            // Leaving at once means the loop does not step on from an entry the callback may have
            // removed.
            return;
        }
    }
}

int KCPropertyMap::propertyChangedTrampoline(void* user, KS_PROPERTY* property)
{
    if (user)
        static_cast<KCPropertyMap*>(user)->onPropertyChanged(property);
    return 0;
}
