#pragma once

#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace KES
{

class gAny;

typedef std::map<std::string, gAny> gAnyDict;
typedef std::vector<gAny> gAnyArray;
typedef std::vector<uint8_t> gAnyData;

// The date kind of property lists. Its content is carried, never parsed or
// printed.
struct PlistDate
{
    double value = 0.0;
};

// To-text functions: each takes the content and returns its text.
std::string formatBool(const boost::any& content);
std::string formatInt(const boost::any& content);
std::string formatUnsigned(const boost::any& content);
std::string formatFloat(const boost::any& content);
std::string formatDouble(const boost::any& content);
std::string formatString(const boost::any& content);

// A variant value of property lists: exactly one value of one exact type
// (no kind converts into another), or nothing, plus an optional function that
// shows the value as text. Values read from files carry no to-text function
// except integers.
class gAny : public boost::any
{
  public:
    typedef std::string (*ToText)(const boost::any& content);

    gAny() = default;
    template <class T, class = std::enable_if_t<!std::is_base_of_v<boost::any, std::decay_t<T>>>>
    explicit gAny(T&& value, ToText toText = nullptr) : boost::any(std::forward<T>(value)), m_toText(toText)
    {
    }
    // Clones the content and copies the to-text function.
    gAny(const gAny& other) = default;
    gAny(gAny&& other) noexcept
        : boost::any(std::move(static_cast<boost::any&>(other))), m_toText(other.m_toText)
    {
    }
    gAny& operator=(const gAny& other)
    {
        assign(other);
        return *this;
    }
    gAny& operator=(gAny&& other) noexcept
    {
        boost::any::operator=(std::move(static_cast<boost::any&>(other)));
        m_toText = other.m_toText;
        return *this;
    }
    virtual ~gAny() = default;

    static gAny fromInt(int value, ToText toText = formatInt) { return gAny(value, toText); }
    static gAny fromUnsigned(unsigned value, ToText toText = formatUnsigned) { return gAny(value, toText); }
    static gAny fromStringWithFormat(const std::string& value, ToText toText = formatString)
    {
        return gAny(value, toText);
    }
    static gAny fromString(const std::string& value) { return gAny(value); }
    static gAny fromDouble(double value) { return gAny(value); }
    static gAny fromBool(bool value) { return gAny(value); }
    static gAny fromDict(const gAnyDict& value);
    static gAny fromDict(gAnyDict&& value);
    static gAny fromArray(const gAnyArray& value);
    static gAny fromArray(gAnyArray&& value);
    static gAny fromData(const gAnyData& value) { return gAny(value); }
    static gAny fromData(gAnyData&& value) { return gAny(std::move(value)); }
    static gAny fromDate(const PlistDate& value) { return gAny(value); }

    // A clone of the content with the same to-text function.
    static gAny copyConstruct(const gAny& other) { return gAny(other); }

    // Takes the other's content and to-text function.
    void assign(const gAny& other);

    // The to-text function applied to the content, or "" without one.
    std::string toString() const;

    ToText getToText() const { return m_toText; }
    void setToText(ToText toText) { m_toText = toText; }

    // Kind tests and access: the exact type held, nothing else.
    template <class T> bool is() const { return type() == typeid(T); }
    // The held value, or null when another kind (or nothing) is held.
    template <class T> const T* get() const
    {
        return boost::any_cast<T>(static_cast<const boost::any*>(this));
    }
    template <class T> T* get() { return boost::any_cast<T>(static_cast<boost::any*>(this)); }
    // The held value, or fallback when another kind is held.
    template <class T> T valueOr(const T& fallback) const
    {
        const T* held = get<T>();
        return held ? *held : fallback;
    }

    // Readable name of the held type ("void" when empty).
    std::string typeName() const;

  private:
    ToText m_toText = nullptr;
};

} // namespace KES
