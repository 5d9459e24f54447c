/*
 * Sums one level's values and carries its record to and from the profile, as XML or as a binary
 * stream. In both forms the order of the values is kept, since getValue finds them by position.
 * The stream has no names, so its reader and writer must keep the same order of fields.
 */
#include "game/logic/level_info.h"

#include <algorithm>
#include <climits>
#include <pugixml.hpp>

#include "engine/core/text.h"
#include "game/logic/profile_stream.h"

int gLevelInfo::getSum() const
{
    // Values come from the profile file; wide enough that no run of them
    // overflows, then held to the int range.
    long long sum = 0;
    for (int value : m_values)
        sum += value;
    return int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

bool gLevelInfo::readXml(const pugi::xml_node& element)
{
    if (!element)
        return false;
    if (pugi::xml_attribute open = element.attribute("is_open"))
        m_isOpen = open.as_bool();
    // Cleared only after the element is known to exist, so an absent one leaves the old values.
    m_values.clear();
    for (pugi::xml_node child = element.child("progress"); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        m_values.push_back(parseIntC(child.attribute("val").value()));
    }
    return true;
}

void gLevelInfo::writeXml(pugi::xml_node element) const
{
    // The node is a handle passed by value, so this writes into the caller's document. It only
    // appends: a second call on the same element would double its contents.
    element.append_attribute("is_open") = m_isOpen;
    for (int value : m_values)
        element.append_child("progress").append_attribute("val") = value;
}

bool gLevelInfo::readStream(std::istream& in)
{
    int32_t count = 0;
    // The flag comes first, then the count. If either fails, the old values are still there, as
    // they are cleared only afterwards.
    if (!gProfileStream::readFlag(in, m_isOpen) || !gProfileStream::readCount(in, count))
        return false;
    m_values.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t value = 0;
        if (!gProfileStream::readInt(in, value))
            return false;
        m_values.push_back(value);
    }
    return true;
}

void gLevelInfo::writeStream(std::ostream& out) const
{
    gProfileStream::writeFlag(out, m_isOpen);
    // The count goes ahead of the values, because readStream relies on it to know where they end.
    gProfileStream::writeInt(out, static_cast<int32_t>(m_values.size()));
    for (int value : m_values)
        gProfileStream::writeInt(out, value);
}
