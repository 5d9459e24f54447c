/*
 * Turns the content of a gAny into text and builds, assigns and names such values. toString calls
 * the stored to-text function on the object itself, and each function accepts one exact type, so a
 * mismatch gives "" rather than a conversion. The number and bool functions share one stream per
 * thread.
 */
#include "engine/data/any.h"

#include <boost/core/demangle.hpp>

#include <locale>
#include <sstream>

namespace KES
{

namespace
{

// One stream per thread, reused: emptied and cleared before every write.
std::ostringstream& sharedStream()
{
    thread_local std::ostringstream stream = []
    {
        std::ostringstream s;
        // Keeps the decimal point a dot whatever the global locale is.
        s.imbue(std::locale::classic());
        return s;
    }();
    stream.str(std::string());
    stream.clear();
    return stream;
}

template <class T> std::string formatHeld(const boost::any& content)
{
    const T* held = boost::any_cast<T>(&content);
    if (!held)
        return std::string();
    std::ostringstream& stream = sharedStream();
    // Default stream flags apply: true prints as 1, and 1234567.0 as 1.23457e+06.
    stream << *held;
    return stream.str();
}

} // namespace

std::string formatBool(const boost::any& content)
{
    return formatHeld<bool>(content);
}
std::string formatInt(const boost::any& content)
{
    return formatHeld<int>(content);
}
std::string formatUnsigned(const boost::any& content)
{
    return formatHeld<unsigned>(content);
}
std::string formatFloat(const boost::any& content)
{
    return formatHeld<float>(content);
}
std::string formatDouble(const boost::any& content)
{
    return formatHeld<double>(content);
}

std::string formatString(const boost::any& content)
{
    const std::string* held = boost::any_cast<std::string>(&content);
    return held ? *held : std::string();
}

gAny gAny::fromDict(const gAnyDict& value)
{
    return gAny(value);
}
gAny gAny::fromDict(gAnyDict&& value)
{
    return gAny(std::move(value));
}
gAny gAny::fromArray(const gAnyArray& value)
{
    return gAny(value);
}
gAny gAny::fromArray(gAnyArray&& value)
{
    return gAny(std::move(value));
}

void gAny::assign(const gAny& other)
{
    if (this == &other)
        return;
    // The cast picks the plain any assignment; given a gAny, boost's templated one would match
    // better and store the whole gAny as content.
    boost::any::operator=(static_cast<const boost::any&>(other));
    m_toText = other.m_toText;
}

std::string gAny::toString() const
{
    if (!m_toText)
        return std::string();
    return m_toText(*this);
}

std::string gAny::typeName() const
{
    return boost::core::demangle(type().name());
}

} // namespace KES
