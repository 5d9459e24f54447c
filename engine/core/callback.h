#pragma once

#include <cstdint>
#include <string>

// A plain callback: a function of one pointer-sized argument, a user value
// handed over when the caller passes none, and a name (widgets read from
// window XML find their handlers by it). Allocated with create(), owned by
// whoever keeps the pointer, released with delete.
class KCCallback
{
  public:
    typedef int (*Function)(intptr_t argument);

    // Result of call() through a null callback object.
    static constexpr int kNullCallback = -108;

    // name may be null (the callback then has an empty name).
    static KCCallback* create(Function function, const char* name, intptr_t userValue);

    // Null callback object -> -108; null function -> 0; a zero argument is
    // replaced by the user value; otherwise the function's result.
    static int call(const KCCallback* callback, intptr_t argument = 0);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    intptr_t getUserValue() const { return m_userValue; }
    void setUserValue(intptr_t value) { m_userValue = value; }
    Function getFunction() const { return m_function; }
    void setFunction(Function function) { m_function = function; }

    intptr_t m_userValue = 0;
    std::string m_name;
    Function m_function = nullptr;
};
