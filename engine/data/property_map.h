#pragma once

#include <map>
#include <string>

#include "engine/core/value_types.h"

namespace pugi
{
class xml_node;
}

// One loosely typed setting held in every form at once, so a reader may ask
// for whichever form it needs whatever form was set last.
struct KS_PROPERTY
{
    using ChangeFunction = int (*)(void* user, KS_PROPERTY* property);

    KS_PROPERTY() = default;
    explicit KS_PROPERTY(int value);
    explicit KS_PROPERTY(const std::string& text);
    explicit KS_PROPERTY(const char* text);
    explicit KS_PROPERTY(bool value);
    explicit KS_PROPERTY(const KES::KS_POINTf& point);
    KS_PROPERTY(const KS_PROPERTY& other) = default;
    KS_PROPERTY& operator=(const KS_PROPERTY& other) = default;

    void setInt(int value);
    void setText(const std::string& text);
    void setPoint(const KES::KS_POINTf& point);
    // Deliberately silent: callers use it for flags they set up quietly.
    void setBool(bool value);

    int getInt() const { return m_int; }
    unsigned getUint() const { return m_uint; }
    float getFloat() const { return m_float; }
    const std::string& getText() const { return m_text; }
    bool getBool() const { return m_int != 0; }

    void setCallback(void* user, ChangeFunction function);

    int m_int = 0;
    unsigned m_uint = 0;
    float m_float = 0.0f;
    std::string m_text;
    KES::KS_POINTf m_point;
    void* m_changeUser = nullptr;
    ChangeFunction m_changeFunction = nullptr;

  private:
    void notifyChanged();
};

// String-keyed map of properties. Every stored property reports its changes
// through the map, which names the key to its own change function.
class KCPropertyMap
{
  public:
    using ChangeFunction = void (*)(void* user, const std::string& key, KS_PROPERTY& property);

    KCPropertyMap() = default;
    KCPropertyMap(const KCPropertyMap& other);
    KCPropertyMap& operator=(const KCPropertyMap& other);
    virtual ~KCPropertyMap() = default;

    void copyConstruct(const KCPropertyMap& other);

    void setInt(const std::string& key, int value);
    void setText(const std::string& key, const std::string& text);
    void setTextCopy(const std::string& key, const std::string& text);
    void setPoint(const std::string& key, const KES::KS_POINTf& point);
    void setBool(const std::string& key, bool value);

    bool has(const std::string& key) const;
    // A missing key yields an empty property (empty text, every number 0);
    // it is a scratch value, not stored in the map.
    KS_PROPERTY& get(const std::string& key);
    const KS_PROPERTY& get(const std::string& key) const;
    void clear();

    // Child elements carry "key" and "value" attributes; "true" and "false"
    // become booleans, anything else text.
    void loadFromXml(const pugi::xml_node& node);

    void setCallback(void* user, ChangeFunction function);
    void onPropertyChanged(KS_PROPERTY* property);
    static int propertyChangedTrampoline(void* user, KS_PROPERTY* property);

    const std::map<std::string, KS_PROPERTY>& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }

  private:
    template <typename Value, typename Setter>
    void store(const std::string& key, const Value& value, Setter setter);

    std::map<std::string, KS_PROPERTY> m_entries;
    void* m_changeUser = nullptr;
    ChangeFunction m_changeFunction = nullptr;
};
